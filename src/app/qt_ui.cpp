#include "app/qt_ui.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

namespace kd52l {

QWidget* QtUi::Parent() const {
  if (QWidget* w = QApplication::activeModalWidget()) return w;
  if (QWidget* w = QApplication::activeWindow()) return w;
  return parent_;
}

UiAnswer QtUi::Show(const QString& text, UiButtons buttons, UiIcon icon, const QString& title) {
  QMessageBox box(Parent());
  box.setWindowTitle(title.isEmpty() ? defaultTitle_ : title);
  box.setText(text);
  switch (icon) {
    case UiIcon::None:
      box.setIcon(QMessageBox::NoIcon);
      break;
    case UiIcon::Information:
      box.setIcon(QMessageBox::Information);
      break;
    case UiIcon::Question:
      box.setIcon(QMessageBox::Question);
      break;
    case UiIcon::Warning:
      box.setIcon(QMessageBox::Warning);
      break;
    case UiIcon::Critical:
      box.setIcon(QMessageBox::Critical);
      break;
  }
  QMessageBox::StandardButtons set;
  QMessageBox::StandardButton escape = QMessageBox::Cancel;
  switch (buttons) {
    case UiButtons::Ok:
      set = QMessageBox::Ok;
      escape = QMessageBox::Ok;
      break;
    case UiButtons::OkCancel:
      set = QMessageBox::Ok | QMessageBox::Cancel;
      break;
    case UiButtons::YesNo:
      set = QMessageBox::Yes | QMessageBox::No;
      escape = QMessageBox::No;
      break;
    case UiButtons::YesNoCancel:
      set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
      break;
    case UiButtons::RetryCancel:
      set = QMessageBox::Retry | QMessageBox::Cancel;
      break;
  }
  box.setStandardButtons(set);
  box.setEscapeButton(escape);
  switch (box.exec()) {
    case QMessageBox::Ok:
      return UiAnswer::Ok;
    case QMessageBox::Yes:
      return UiAnswer::Yes;
    case QMessageBox::No:
      return UiAnswer::No;
    case QMessageBox::Retry:
      return UiAnswer::Retry;
    default:
      if (buttons == UiButtons::Ok) return UiAnswer::Ok;
      if (buttons == UiButtons::YesNo) return UiAnswer::No;
      return UiAnswer::Cancel;
  }
}

std::optional<QString> QtUi::ChooseOpenFile(const QString& title, const QString& filter,
                                            const QString& directory) {
  const QString path = QFileDialog::getOpenFileName(Parent(), title, directory, filter);
  if (path.isEmpty()) return std::nullopt;
  return path;
}

std::optional<QString> QtUi::ChooseSaveFile(const QString& title, const QString& filter,
                                            const QString& directory,
                                            const QString& suggestedName) {
  // Save As and the factory export write the chosen file at once: neither asks
  // a question of its own (the program's "file will be Overwrite" question
  // belongs to Save, on the file the data already have). So the dialog itself
  // asks before an existing file is replaced, and the save then keeps that
  // file's identity (links, owner, permissions).
  const QString start =
      suggestedName.isEmpty() ? directory : QDir(directory).filePath(suggestedName);
  const QString path = QFileDialog::getSaveFileName(Parent(), title, start, filter);
  if (path.isEmpty()) return std::nullopt;
  return path;
}

}  // namespace kd52l
