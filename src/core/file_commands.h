#pragma once
// The user's file commands: New, Init, Open, Save and Save As, with their
// questions through the Ui seam.

#include <QString>
#include <functional>

namespace kd52l {

class AppContext;

struct FileCommandHooks {
  // Commits a pending in-cell edit of the grid before the command reads the data.
  std::function<void()> commitGridEdit;
  // The full refresh of the grid and caption after the data changed as a whole.
  std::function<void()> showListByData;
  // A data file was opened or saved under `path` (File > Recent Files).
  std::function<void(const QString& path)> fileUsed;
};

class FileCommands {
 public:
  explicit FileCommands(AppContext& app, FileCommandHooks hooks = {});

  void mnuFileNew_Click();
  void MnuSetInit_Click();
  void mnuFileOpen_Click();
  // Opens `path` as the Open command does once a file is chosen (a data file
  // given on the command line, e.g. by the desktop's "Open with"). True
  // when the data now come from the file.
  bool OpenFile(const QString& path);
  // File > Recent Files: the question about unsaved changes as Open asks it
  // (Cancel opens nothing), then the file as Open opens it.
  bool OpenRecent(const QString& path);
  // Opens a backup of a read (File > Backups...): the question about unsaved
  // changes as Open asks it (Cancel opens nothing), then the file as Open
  // does. The data then stand as right after that read, untitled, so Save
  // asks for a name instead of changing the backup. A backup that cannot be
  // opened is explained in the current language (another model, another
  // version, a file problem) and changes nothing.
  bool OpenBackup(const QString& path);
  void mnuFileSave_Click();
  void mnuFileSaveAs_Click();

  // New data and a full refresh (New, and a band change in the model dialog).
  void ResetData();

  // The filter of the data-file dialogs in the current language.
  QString DataFileFilter() const;

 private:
  void Commit();
  void WriteAndReport();
  // The refresh and the damaged-data report once a file has been opened.
  void Opened();
  // The unsaved-changes question of Open: false on Cancel.
  bool KeepOrDropChanges();
  AppContext& app_;
  FileCommandHooks hooks_;
  bool initialData_ = false;  // Init runs New without the clearing question
};

}  // namespace kd52l
