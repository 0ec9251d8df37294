#include "core/file_commands.h"

#include <QFileInfo>

#include "core/app_context.h"
#include "core/file_problem_texts.h"
#include "core/radio_backup.h"
#include "core/ui.h"
#include "files/data_file.h"
#include "files/snapshot.h"
#include "model/value_codecs.h"

namespace kd52l {

namespace {
QString FromModel(const std::string& text) {
  return QString::fromLocal8Bit(text);
}
std::string ToModel(const QString& text) {
  return text.toLocal8Bit().toStdString();
}
}  // namespace

FileCommands::FileCommands(AppContext& app, FileCommandHooks hooks)
    : app_(app), hooks_(std::move(hooks)) {}

void FileCommands::Commit() {
  if (hooks_.commitGridEdit) hooks_.commitGridEdit();
}

QString FileCommands::DataFileFilter() const {
  return app_.messages.Builtin(BuiltinText::DataFileFilterName) + QStringLiteral(" (*.dat)");
}

void FileCommands::ResetData() {
  NewData(app_.data, ToModel(app_.dataFolder));
  if (hooks_.showListByData) hooks_.showListByData();
}

void FileCommands::mnuFileNew_Click() {
  Commit();
  const QString question = app_.messages.MsgSection(9001);
  if (IsDataModified(app_.data)) {
    if (app_.ui.Show(question, UiButtons::YesNoCancel, UiIcon::Warning) == UiAnswer::Yes) {
      mnuFileSave_Click();
    }
  }
  if (!initialData_) {
    const UiAnswer a = app_.ui.Show(app_.messages.Builtin(BuiltinText::NewConfirm),
                                    UiButtons::OkCancel, UiIcon::Warning);
    if (a != UiAnswer::Ok) return;
  }
  ResetData();
}

void FileCommands::MnuSetInit_Click() {
  initialData_ = true;
  mnuFileNew_Click();
  initialData_ = false;
}

bool FileCommands::KeepOrDropChanges() {
  Commit();
  if (IsDataModified(app_.data)) {
    const UiAnswer a = app_.ui.Show(app_.messages.Builtin(BuiltinText::ModifiedQuestion),
                                    UiButtons::YesNoCancel, UiIcon::Warning);
    if (a == UiAnswer::Cancel) return false;
    if (a == UiAnswer::Yes) mnuFileSave_Click();
  }
  return true;
}

bool FileCommands::OpenBackup(const QString& path) {
  if (!KeepOrDropChanges()) return false;
  // The backups window says in the user's language why a backup cannot be
  // opened, and a refused backup leaves the document exactly as it was.
  const std::string previousName = app_.data.dataFileName;
  const RadioHeaderRecord previousSaved = app_.data.savedHeader;
  FileFailure failure;
  const DataFileResult result = OpenDataFile(app_.data, ToModel(path), &failure);
  if (result != DataFileResult::Ok) {
    app_.data.dataFileName = previousName;
    app_.data.savedHeader = previousSaved;
    QString reason;
    switch (result) {
      case DataFileResult::ModelError:
        reason = app_.messages.Message(kMsgBackupOtherModel)
                     .arg(FromModel(std::string(app_.profile.modelString)));
        break;
      case DataFileResult::VersionError:
        reason = app_.messages.Message(kMsgBackupOtherVersion);
        break;
      default:
        reason = FileErrorText(app_.messages, failure);
        break;
    }
    app_.ui.Show(reason, UiButtons::Ok, UiIcon::Warning);
    return false;
  }
  Opened();
  app_.data.untitled = true;
  app_.data.dataFileName = "new.dat";
  if (hooks_.showListByData) hooks_.showListByData();  // the caption names the file
  return true;
}

void FileCommands::mnuFileOpen_Click() {
  if (!KeepOrDropChanges()) return;
  const QString current = FromModel(app_.data.dataFileName);
  const QString folder = app_.data.untitled ? QString() : QFileInfo(current).absolutePath();
  const auto path = app_.ui.ChooseOpenFile(QString(), DataFileFilter(), folder);
  if (!path || path->isEmpty()) return;  // a cancelled dialog ends the command
  OpenFile(*path);
}

bool FileCommands::OpenFile(const QString& path) {
  FileFailure failure;
  // A refused file never becomes the document's name: Save would write this
  // edition's data over the other edition's file.
  const std::string openName = app_.data.dataFileName;
  switch (OpenDataFile(app_.data, ToModel(path), &failure)) {
    case DataFileResult::Ok:
      if (hooks_.fileUsed) hooks_.fileUsed(path);
      Opened();
      return true;
    case DataFileResult::ModelError:
      app_.data.dataFileName = openName;
      app_.ui.Show(QStringLiteral("File Model Error"));
      break;
    case DataFileResult::VersionError:
      app_.data.dataFileName = openName;
      app_.ui.Show(QStringLiteral("File Versuion Error"));
      break;
    case DataFileResult::FileError:
      // The data, the file name and the snapshot are as they were.
      app_.ui.Show(FileErrorText(app_.messages, failure));
      break;
  }
  return false;
}

void FileCommands::Opened() {
  if (hooks_.showListByData) hooks_.showListByData();
  // A damaged file still opens (the user may mend it in the grid), but
  // says at once which channels and fields the radio cannot take.
  const QString problems = OpenProblemsText(app_.messages, CheckData(app_.data));
  if (!problems.isEmpty()) app_.ui.Show(problems, UiButtons::Ok, UiIcon::Warning);
}

void FileCommands::WriteAndReport() {
  FileFailure failure;
  if (WriteDataFile(app_.data, {}, &failure) != DataFileResult::Ok) {
    app_.ui.Show(FileErrorText(app_.messages, failure));
  } else if (hooks_.fileUsed) {
    hooks_.fileUsed(FromModel(app_.data.dataFileName));
  }
}

bool FileCommands::OpenRecent(const QString& path) {
  if (!KeepOrDropChanges()) return false;
  return OpenFile(path);
}

void FileCommands::mnuFileSave_Click() {
  Commit();
  if (app_.data.untitled) {
    mnuFileSaveAs_Click();
    return;
  }
  const QString name = FromModel(FileNameOfPath(app_.data.dataFileName));
  const QString text = QStringLiteral("\"") + name + QStringLiteral("\"") +
                       app_.messages.Builtin(BuiltinText::OverwriteQuestion);
  if (app_.ui.Show(text, UiButtons::OkCancel, UiIcon::Question) == UiAnswer::Ok) {
    WriteAndReport();
  }
}

void FileCommands::mnuFileSaveAs_Click() {
  Commit();
  const QString current = FromModel(app_.data.dataFileName);
  const QFileInfo info(current);
  const QString folder = info.isAbsolute() ? info.absolutePath() : QString();
  const auto path = app_.ui.ChooseSaveFile(QString(), DataFileFilter(), folder, info.fileName());
  if (!path || path->isEmpty()) return;
  app_.data.dataFileName = ToModel(*path);
  WriteAndReport();
}

}  // namespace kd52l
