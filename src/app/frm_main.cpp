#include "app/frm_main.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include "app/app_context.h"
#include "app/window_position.h"
#include "lang/apply_language.h"

namespace kd52l {

FrmMain::FrmMain(AppContext& app, QWidget* parent) : QMainWindow(parent), app_(app) {
  setObjectName("frmMain");
  setAttribute(Qt::WA_DeleteOnClose, false);
  auto* area = new QLabel(this);
  area->setObjectName("gridArea");
  setCentralWidget(area);
  Form_Load();
}

FrmMain::~FrmMain() { Form_Unload(); }

void FrmMain::Form_Load() {
  ApplyLanguage(this, app_.messages);

  // Position in twips, converted with the screen's logical dpi.
  QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  const double dpi = screen ? screen->logicalDotsPerInchX() : 96.0;
  const QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  auto store = OpenUserSettings();
  const TwipsRect pos = LoadWindowPosition(
      *store, {0, 0, PixelsToTwips(avail.width(), dpi), PixelsToTwips(avail.height(), dpi)});
  setGeometry(TwipsToPixels(pos.left, dpi), TwipsToPixels(pos.top, dpi),
              TwipsToPixels(pos.width, dpi), TwipsToPixels(pos.height, dpi));
  RefreshCaption();
}

void FrmMain::RefreshCaption() {
  setWindowTitle(QString::fromUtf8(app_.profile.programTitle.data(),
                                   static_cast<int>(app_.profile.programTitle.size())));
}

void FrmMain::SetLanguage(int languageNumber) {
  app_.messages.SetLanguageNumber(languageNumber);
  ApplyLanguage(this, app_.messages);
  RefreshCaption();
}

void FrmMain::closeEvent(QCloseEvent* event) {
  Form_Unload();
  event->accept();
}

void FrmMain::Form_Unload() {
  if (unloaded_) return;
  unloaded_ = true;
  // Close the other windows first, the most recently opened first.
  const auto tops = QApplication::topLevelWidgets();
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    if (*it != this && (*it)->isVisible()) (*it)->close();
  }
  if (!isMinimized()) {
    const double dpi = screen() ? screen()->logicalDotsPerInchX() : 96.0;
    const QRect g = normalGeometry().isValid() ? normalGeometry() : geometry();
    auto store = OpenUserSettings();
    SaveWindowPosition(*store, {PixelsToTwips(g.x(), dpi), PixelsToTwips(g.y(), dpi),
                                PixelsToTwips(g.width(), dpi), PixelsToTwips(g.height(), dpi)});
  }
}

}  // namespace kd52l
