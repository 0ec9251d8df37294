#pragma once
// The numbered texts of the current language file, and the built-in texts the
// program needs even without a language file.

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

namespace kd52l {

struct LoadedIni;

enum class BuiltinText {
  ReadTitle,
  WriteTitle,
  ProgressLabel,
  ReadConfirm,
  WriteConfirm,
  ModelWrong,
  VersionWrong,
  BandWrong,
  NewConfirm,
  FileError,
  OverwriteQuestion,
  ModifiedQuestion,
  DataFileFilterName,
  BandChangeWarning,
  BandChangeTitle,
  CloseCaption,
  HelpCaption,
};

// Built-in text in the given language (1 English, 2 Chinese).
QString Builtin(BuiltinText id, int languageNumber);

class MessageTable {
 public:
  explicit MessageTable(QString programFolder, int languageNumber = 1);
  ~MessageTable();
  MessageTable(const MessageTable&) = delete;
  MessageTable& operator=(const MessageTable&) = delete;

  int LanguageNumber() const { return languageNumber_; }
  // Sets the number and the language path ("/language/english.ini" or "chinese.ini").
  void SetLanguageNumber(int number);
  QString LanguagePath() const;      // "/language/<file>"
  QString LanguageFilePath() const;  // program folder + language path

  // Section "OTHER", key n. Empty when the file, section or key is missing.
  QString Message(int n) const;
  // Section "MSG", key n (the New command's question lives there).
  QString MsgSection(int n) const;
  QString Builtin(BuiltinText id) const { return kd52l::Builtin(id, languageNumber_); }

  // When the language file is missing or empty, the texts come from the copy
  // of the shipped file compiled into the program, so no window is ever left
  // without menus or captions. The first time that happens for a file, this
  // returns the warning that names it (message 6050); afterwards, and while
  // the file is usable, it returns empty text.
  QString TakeFallbackWarning() const;
  // True while the texts come from the compiled-in copy.
  bool UsesShippedTexts() const;

 private:
  QString Lookup(const char* section, int n) const;
  void Refresh() const;

  QString folder_;
  int languageNumber_ = 1;
  // The file is re-read whenever it changed on disk (or the language changed),
  // so an edited language file shows on the next look-up without a restart.
  mutable std::unique_ptr<LoadedIni> ini_;
  // What the file looked like when it was read: one stat() per look-up tells
  // whether it has to be read again.
  struct FileStamp {
    bool exists = false;
    long long size = -1, mtimeSec = 0, mtimeNsec = 0, inode = 0;
    bool operator==(const FileStamp&) const = default;
  };
  QByteArray filePath_;  // the current language file, as the system names it
  mutable QByteArray loadedPath_;
  mutable FileStamp loadedStamp_;
  mutable bool shipped_ = false;           // the loaded texts are the compiled-in copy
  mutable QList<QByteArray> warnedPaths_;  // files already warned about
  mutable QString pendingWarning_;
};

}  // namespace kd52l
