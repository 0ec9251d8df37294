#pragma once
// Where the program finds its files.
//
// The program folder holds what the program and its user write: the language
// files (a user may edit their texts), the settings file
// language/mysetup.ini, and the factory marker TestData.ini. The data folder
// holds what is only read: the initial data files in Init/ and the start
// pictures. In the build tree and in a portable copy both are the
// executable's folder; an installed program cannot write beside itself, so
// it keeps a per-user program folder that starts with a copy of the installed
// language files and reads Init/ and the pictures from the installed share folder.

#include <QString>
#include <QStringList>

namespace kd52l {

enum class FolderSource {
  Environment,  // $KD52L_HOME
  Executable,   // the executable's folder holds language/ (build tree, portable copy)
  PerUser,      // an installed program: the per-user folder, defaults from share/kd52l
};

struct ProgramFolders {
  QString folder;      // language/ (texts, settings file), TestData.ini
  QString dataFolder;  // Init/ and the start pictures
  FolderSource source = FolderSource::Executable;
  QString defaultsFolder;  // PerUser: the installed share folder the defaults come from
  // PerUser: files copied from the defaults on this start (relative paths).
  QStringList copied;
  // Empty, or why the per-user folder could not be made complete.
  QString problem;
};

// The rule, in this order: $KD52L_HOME when set; else the executable's folder
// when it holds language/; else the per-user folder (see PerUserFolder),
// created or completed from the installed share folder on the way. When the
// per-user folder cannot be made, the program folder is the installed share
// folder (texts, but no settings kept) and `problem` says why.
ProgramFolders FindProgramFolders();
// The same rule for the given executable folder, KD52L_HOME value (empty:
// not set) and per-user folder.
ProgramFolders FindProgramFolders(const QString& executableFolder, const QString& home,
                                  const QString& perUserFolder);

// The pieces of the rule, for the rule itself and its tests.
// The installed share folder of an executable in `executableFolder`
// (<prefix>/bin -> <prefix>/share/kd52l): found relative to the executable,
// so an installation moved to another prefix still finds it.
QString InstalledShareFolder(const QString& executableFolder);
// The folder whose language/ holds the message texts for a tool that runs
// from `executableFolder`: the program folder when it has its own, else the
// installed share folder, else the executable's folder. A KD52L_HOME
// without language files still gets the program's texts.
QString MessagesFolder(const QString& programFolder, const QString& executableFolder);
// The per-user program folder of an installed program: "KD52L" in the
// user's data location ($XDG_DATA_HOME, normally ~/.local/share).
QString PerUserFolder();
// Copies into `target` every file of `defaults` (recursively) that `target`
// lacks. Files already there are never touched, so a user's edits survive an
// upgrade. The per-user folder takes the language files this way; the
// settings file is written by start-up itself. Returns the relative paths copied; `problem` (when
// given) receives a message for a folder or file that could not be made.
QStringList CopyMissingDefaults(const QString& defaults, const QString& target,
                                QString* problem = nullptr);

}  // namespace kd52l
