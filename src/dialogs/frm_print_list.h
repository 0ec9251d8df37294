#pragma once
// The print selection form: the user ticks the parts of the radio data to
// print. Printing itself was never built behind it: the buttons do nothing and
// only the window's close box closes it.

#include <QDialog>
#include <array>

class QCheckBox;
class QPushButton;

namespace kd52l {

class MessageTable;

class FrmPrintList : public QDialog {
  Q_OBJECT
 public:
  // The captions are fixed; the current language gives only the font.
  explicit FrmPrintList(const MessageTable& messages, QWidget* parent = nullptr);

  // Element i is named "Check1(i)".
  std::array<QCheckBox*, 10> Check1{};
  QPushButton* CommandSelAll = nullptr;
  QPushButton* CommandClrAll = nullptr;
  QPushButton* Command1 = nullptr;
  QPushButton* Command2 = nullptr;
  QPushButton* CommandSet = nullptr;

 protected:
  // Escape would close the dialog like its cancel button, and that button does
  // nothing; only the close box closes the form.
  void keyPressEvent(QKeyEvent* event) override;
};

}  // namespace kd52l
