#pragma once
// The modal progress window of a read or write. It keeps the user from
// starting anything else while the transfer runs; the transfer itself runs in
// the engine's handlers and unloads the window when it ends.

#include <QDialog>
#include <functional>

class QLabel;
class QProgressBar;

namespace kd52l {

class MessageTable;
class Ui;

class FrmProgress : public QDialog {
  Q_OBJECT
 public:
  // `sendProgram` starts the transfer; the window calls it once it is on screen
  // for a read or a write (transfer modes 1 and 2).
  FrmProgress(const MessageTable& messages, Ui& ui, int transferMode,
              std::function<void()> sendProgram, QWidget* parent = nullptr);

  // Shows `value` percent on the bar and in Label2. A value the bar cannot show
  // reports "SetProgressValueError" and returns false.
  bool SetProgressValue(int value);
  // Closes the window at the end of the transfer (the user cannot close it).
  void Unload();

  QProgressBar* ProgressBar1;
  QLabel* Label1;
  QLabel* Label2;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  void Form_Load();
  bool ChangeShowByLanguage();
  bool JustSize();

  const MessageTable& messages_;
  Ui& ui_;
  int transferMode_;
  std::function<void()> sendProgram_;
  bool loaded_ = false;
  bool unloading_ = false;
};

}  // namespace kd52l
