#include "app/program_style.h"

#include <QApplication>
#include <QStyleFactory>

#include "app/main_window_icons.h"

namespace kd52l {

ProgramStyle::ProgramStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

QIcon ProgramStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option,
                                 const QWidget* widget) const {
  // The menu bar and the toolbar each make a button for the entries that do
  // not fit as they are built.
  if (standardIcon == SP_ToolBarHorizontalExtensionButton ||
      standardIcon == SP_ToolBarVerticalExtensionButton)
    return MoreButtonsIcon();
  return QProxyStyle::standardIcon(standardIcon, option, widget);
}

}  // namespace kd52l
