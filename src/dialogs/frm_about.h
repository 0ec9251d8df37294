#pragma once
// The About box: program title and version, and a way to the system's own
// information program where the desktop has one.

#include <QDialog>
#include <QString>
#include <functional>
#include "dialogs/dialog_messages.h"

class QLabel;
class QPushButton;

namespace kd52l {

class MessageTable;
struct EditionProfile;

// The system-information programs looked for on PATH, in this order.
QStringList SystemInfoPrograms();
// The full path of the first of them found on PATH; empty when none is.
QString FindSystemInfoProgram();

class FrmAbout : public QDialog {
  Q_OBJECT
 public:
  // Starts a program detached, without arguments; returns whether it started.
  using Launcher = std::function<bool(const QString& program)>;

  // `systemInfoProgram`: the program the system-information button starts
  // (FindSystemInfoProgram() in the programs); empty hides the button.
  // `launch` defaults to QProcess::startDetached.
  FrmAbout(const MessageTable& messages, const EditionProfile& profile, QString systemInfoProgram,
           QWidget* parent = nullptr, Launcher launch = {});
  // With the system-information program found on PATH.
  FrmAbout(const MessageTable& messages, const EditionProfile& profile, QWidget* parent = nullptr);

  // "major.minor.revision" of the edition's file version.
  static QString VersionText(const EditionProfile& profile);
  // The build line: the program's own version and the Qt version it runs on.
  static QString BuildText(const MessageTable& messages);

  QLabel* lblTitle = nullptr;
  QLabel* lblVersion = nullptr;
  QLabel* lblBuild = nullptr;
  QLabel* picIcon = nullptr;
  QPushButton* CommandOK = nullptr;
  QPushButton* CommandSysInfo = nullptr;

 private:
  void CommandSysInfo_Click();

  QString systemInfoProgram_;
  Launcher launch_;
};

}  // namespace kd52l
