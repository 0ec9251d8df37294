#pragma once
// File > Backups...: the backups the program keeps after every read from the
// radio, newest first (model, date and time), with Open (the backup's data
// file becomes the document as it stood after that read) and Open Folder
// (the folder in the desktop's file manager) and Compare with Current.

#include <QDialog>
#include <functional>

#include "core/radio_backup.h"

class QLabel;
class QPushButton;
class QTreeWidget;

namespace kd52l {

class MessageTable;
class Ui;

// Message numbers of the window's texts.
enum BackupWindowMessage : int {
  kMsgBackupsMenu = 6410,
  kMsgBackupsTitle = 6411,
  kMsgBackupModel = 6412,
  kMsgBackupTime = 6413,
  kMsgBackupOpen = 6414,
  kMsgBackupOpenFolder = 6415,
  kMsgBackupsNone = 6417,
  kMsgBackupFolderNotShown = 6418,
  kMsgBackupsKept = 6419,
  kMsgBackupsClose = 6420,
  kMsgBackupsList = 6809,  // the list's name for a screen reader
};

class FrmBackups : public QDialog {
 public:
  // `open` opens a backup's data file as the document (FileCommands::
  // OpenBackup, with the question about unsaved changes) and returns true
  // when it did; the window then closes. `openFolder` shows a folder on the desktop
  // (QDesktopServices when not given); false when it could not.
  FrmBackups(QString folder, const MessageTable& messages, Ui& ui,
             std::function<bool(const QString&)> open,
             std::function<bool(const QString&)> openFolder = {}, QWidget* parent = nullptr);

  // Shows "Compare with Current": `compare` compares the open data with the
  // selected backup (given with its time as the list shows it).
  void SetCompare(std::function<void(const BackupEntry&, const QString& time)> compare);

  // The backups listed, in the order shown.
  const QList<BackupEntry>& Entries() const { return entries_; }
  void Refresh();
  // Lists only the backups of `model` (the edition's own model text): both
  // editions keep their backups in the one per-user folder, and a program
  // cannot open the other's data. The note under the list counts the others.
  void ShowOnlyModel(const QString& model);
  // How many backups of other models were left out.
  int OtherModels() const { return otherModels_; }

  QTreeWidget* ListBackups = nullptr;
  QLabel* LabelKept = nullptr;
  QPushButton* CommandOpen = nullptr;
  QPushButton* CommandOpenFolder = nullptr;
  QPushButton* CommandCompare = nullptr;
  QPushButton* CommandClose = nullptr;

 private:
  void OpenSelected();
  void ShowFolder();
  void CompareSelected();

  QString folder_;
  const MessageTable& messages_;
  Ui& ui_;
  std::function<bool(const QString&)> open_;
  std::function<bool(const QString&)> openFolder_;
  std::function<void(const BackupEntry&, const QString&)> compare_;
  QList<BackupEntry> entries_;
  QString model_;  // empty: every model
  int otherModels_ = 0;
};

}  // namespace kd52l
