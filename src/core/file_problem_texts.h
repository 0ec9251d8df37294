#pragma once
// What the program and the command line say when a file cannot be used or a
// data set holds damaged values: the cause in the user's language, after the
// described first line ("file error."), and the damaged channels and fields.

#include <QString>
#include <vector>

#include "files/data_file.h"
#include "files/safe_file.h"
#include "model/data_check.h"

namespace kd52l {

class MessageTable;

// Message numbers of the file-problem texts.
enum FileProblemMessage : int {
  kMsgFileMissing = 6000,
  kMsgFileIsFolder = 6001,
  kMsgFileNoPermission = 6002,
  kMsgFileTooShort = 6003,
  kMsgFileNotRegular = 6004,
  kMsgDiskFull = 6005,
  kMsgFileOther = 6006,
  kMsgFileIsOwnInput = 6007,
  kMsgDamagedOnOpen = 6010,
  kMsgDamagedOnWrite = 6011,
  kMsgChannelWord = 6012,
  kMsgMoreProblems = 6013,
  kMsgFirstFieldName = 6020,  // 6020.. in DataField order, the channel fields
  kMsgLanguageFallback = 6050,
  kMsgPasswordLatin1 = 6060,
  kMsgOptionsWord = 6069,
  kMsgFirstOptionName = 6070,  // 6070.. in DataField order from kFirstOptionField
  kMsgOldContentsLost = 7000,
  kMsgUnlistedOnOpen = 7001,
  kMsgUnlistedOnWrite = 7002,
  kMsgWriteUnlisted = 7003,
  kMsgCannotEncodeValue = 7004,
  kMsgScanWord = 7005,
  kMsgFirstLaterFieldName = 7020,  // 7020.. in DataField order from kFirstLaterField
  kMsgFileTooLarge = 7040,
  kMsgLanguageFileUnusable = 7041,   // %1 the file, %2 the cause
  kMsgSettingsFileUnusable = 7042,   // %1 the file, %2 the cause
  kMsgSettingsFileRewritten = 7043,  // %1 the file, %2 the copy of what it held
  kMsgPortNotKept = 7044,            // %1 the file, %2 the cause
};

// The command-line tools' line (always English) for a data file that `data`'s
// edition cannot open: the model, the version, or not a data file at all.
QString DataFileRefusal(DataFileResult result, const QString& path, const RadioData& data);

// What the command-line tools say when a data file does not open: the
// described text ("File Model Error", "File Versuion Error") or the file
// error with its cause, the system's own words, then the tools' line naming
// the file (always English). A file that is not there is that line alone.
struct DataFileOpenFailure {
  QString lines;       // printed as the tool prints messages; may be empty
  QString systemText;  // the system's words for a file error; may be empty
  QString note;        // the line naming the file
};
// The tools' one line for an input file that is not there.
QString MissingInputText(const QString& path);
// Opens `path` into `data` as the Open command does (model and version
// checked); false with `why` filled when it cannot.
bool LoadDataFile(RadioData& data, const QString& path, const MessageTable& messages,
                  DataFileOpenFailure* why);

// The message number of a cause (0 for FileCause::None).
int FileCauseMessage(FileCause cause);

// The cause alone (empty for FileCause::None).
QString FileCauseText(const MessageTable& messages, FileCause cause);
// "file error." and, on the next line, the cause; a save that could not keep
// the old contents says so on a line of its own.
QString FileErrorText(const MessageTable& messages, const FileFailure& failure);

// The field's name as the user reads it ("receive frequency").
QString DataFieldName(const MessageTable& messages, DataField field);
// "Channel 5: receive frequency 300.00000" (the VFO by its name; the function
// options as "Function settings: step 12").
QString DataProblemLine(const MessageTable& messages, const DataProblem& problem);
// Open's message on a data file with problems: the refusals under 6010, the
// settings a radio can hold under 7001. Empty when there is nothing to say.
QString OpenProblemsText(const MessageTable& messages, const std::vector<DataProblem>& problems);
// `introduction` and one line per problem, at most `maxLines` of them
// followed by how many more there are.
QString DataProblemsText(const MessageTable& messages, int introduction,
                         const std::vector<DataProblem>& problems, int maxLines = 12);

}  // namespace kd52l
