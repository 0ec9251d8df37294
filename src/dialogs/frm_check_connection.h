#pragma once
// Program > Check Connection...: the connection check's steps, one row each
// with its mark (✔ passed, ✘ failed, – skipped), what was found and what to
// do. The check starts when the window opens and runs on the event loop, so
// the window stays usable: Cancel stops it, Check Again runs it anew, Close
// (Escape) closes the window.

#include <QDialog>
#include <memory>
#include <optional>

#include "link/connection_check.h"

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace kd52l {

class MessageTable;
class QtSerialLink;

class FrmCheckConnection : public QDialog {
 public:
  FrmCheckConnection(const MessageTable& messages, ConnectionCheckSetup setup,
                     QWidget* parent = nullptr);
  ~FrmCheckConnection() override;

  // Starts (or restarts) the check.
  void StartCheck();
  ConnectionCheck& check() { return *check_; }

  QLabel* LabelPort = nullptr;
  QProgressBar* BarBusy = nullptr;
  QListWidget* ListSteps = nullptr;
  QPushButton* CommandAgain = nullptr;
  QPushButton* CommandCancel = nullptr;
  QPushButton* CommandClose = nullptr;

 protected:
  void reject() override;

 private:
  void ShowStep(int index);
  void ShowRunning(bool running);
  // The result as a screen reader hears it when the check ends: on Close,
  // which takes the focus then, the failed steps first.
  void TellResult();

  const MessageTable& messages_;
  QString portName_;
  std::unique_ptr<QtSerialLink> link_;
  std::unique_ptr<ConnectionCheck> check_;
};

}  // namespace kd52l
