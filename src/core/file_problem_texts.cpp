#include "core/file_problem_texts.h"

#include <QFile>
#include <cmath>

#include "core/message_table.h"
#include "model/edition_profile.h"
#include "model/radio_data.h"
#include "model/value_codecs.h"

namespace kd52l {

QString DataFileRefusal(DataFileResult result, const QString& path, const RadioData& data) {
  switch (result) {
    case DataFileResult::ModelError:
      return QStringLiteral(
                 "%1 is not a data file of the %2 (edition %3); --edition chooses the edition")
          .arg(path, QString::fromLatin1(data.profile->modelString),
               QString(QChar::fromLatin1(data.profile->edition)));
    case DataFileResult::VersionError:
      return QStringLiteral("%1 is not a data file of version V100").arg(path);
    case DataFileResult::Ok:
    case DataFileResult::FileError:
      break;
  }
  return QStringLiteral("cannot read %1 as a data file (%2 bytes)")
      .arg(path, QString::number(kDataFileSize));
}

int FileCauseMessage(FileCause cause) {
  switch (cause) {
    case FileCause::None:
      return 0;
    case FileCause::Missing:
      return kMsgFileMissing;
    case FileCause::Folder:
      return kMsgFileIsFolder;
    case FileCause::NoPermission:
      return kMsgFileNoPermission;
    case FileCause::TooShort:
      return kMsgFileTooShort;
    case FileCause::TooLarge:
      return kMsgFileTooLarge;
    case FileCause::NotRegular:
      return kMsgFileNotRegular;
    case FileCause::DiskFull:
      return kMsgDiskFull;
    case FileCause::Other:
      break;
  }
  return kMsgFileOther;
}

QString FileCauseText(const MessageTable& messages, FileCause cause) {
  const int n = FileCauseMessage(cause);
  return n == 0 ? QString() : messages.Message(n);
}

QString MissingInputText(const QString& path) {
  return QStringLiteral("cannot read %1: the file or its folder does not exist").arg(path);
}

bool LoadDataFile(RadioData& data, const QString& path, const MessageTable& messages,
                  DataFileOpenFailure* why) {
  FileFailure failure;
  const DataFileResult result = OpenDataFile(data, QFile::encodeName(path).toStdString(), &failure);
  if (result == DataFileResult::Ok) return true;
  DataFileOpenFailure said;
  switch (result) {
    case DataFileResult::Ok:
      break;
    case DataFileResult::ModelError:
      said.lines = QStringLiteral("File Model Error");
      break;
    case DataFileResult::VersionError:
      said.lines = QStringLiteral("File Versuion Error");
      break;
    case DataFileResult::FileError:
      if (failure.cause == FileCause::Missing) {
        said.note = MissingInputText(path);
        break;
      }
      said.lines = FileErrorText(messages, failure);
      said.systemText = QString::fromLocal8Bit(failure.text.c_str());
      break;
  }
  if (said.note.isEmpty()) said.note = DataFileRefusal(result, path, data);
  if (why) *why = said;
  return false;
}

QString FileErrorText(const MessageTable& messages, const FileFailure& failure) {
  const QString first = messages.Builtin(BuiltinText::FileError);
  const QString cause = FileCauseText(messages, failure.cause);
  // Message boxes of this program break lines the Windows way.
  QString text = cause.isEmpty() ? first : first + QStringLiteral("\r\n") + cause;
  if (failure.oldContentsLost)
    text += QStringLiteral("\r\n") + messages.Message(kMsgOldContentsLost);
  return text;
}

QString DataFieldName(const MessageTable& messages, DataField field) {
  const int index = static_cast<int>(field);
  const int firstOption = static_cast<int>(kFirstOptionField);
  const int firstLater = static_cast<int>(kFirstLaterField);
  if (index >= firstLater) return messages.Message(kMsgFirstLaterFieldName + index - firstLater);
  if (index >= firstOption) return messages.Message(kMsgFirstOptionName + index - firstOption);
  return messages.Message(kMsgFirstFieldName + index);
}

QString DataProblemLine(const MessageTable& messages, const DataProblem& problem) {
  QString value =
      IsFrequencyField(problem.field)
          ? QString::fromStdString(std::isfinite(problem.value) ? FormatRxFre(problem.value)
                                                                : std::string("NaN"))
          : QString::number(static_cast<long long>(problem.value));
  // A printable character of a text the radio cannot show is named as itself.
  const bool text =
      problem.field == DataField::ChannelName || problem.field == DataField::OptionPowerOnText;
  if (text && problem.value >= 0x20 && problem.value < 0x7F)
    value = QStringLiteral("\"%1\"").arg(QChar(static_cast<char16_t>(problem.value)));
  QString channel;
  const bool scan = problem.field >= DataField::ScanOn && problem.field <= DataField::ScanTxResume;
  if (problem.channel == kOptionsProblem) {
    channel = messages.Message(scan ? kMsgScanWord : kMsgOptionsWord);
  } else if (problem.channel == 0) {
    channel = QStringLiteral("VFO");
  } else {
    channel =
        messages.Message(kMsgChannelWord) + QLatin1Char(' ') + QString::number(problem.channel);
  }
  return channel + QStringLiteral(": ") + DataFieldName(messages, problem.field) +
         QLatin1Char(' ') + value;
}

QString OpenProblemsText(const MessageTable& messages, const std::vector<DataProblem>& problems) {
  const std::vector<DataProblem> refused = Refusals(problems);
  const std::vector<DataProblem> warned = Warnings(problems);
  QString text;
  if (!refused.empty()) text = DataProblemsText(messages, kMsgDamagedOnOpen, refused);
  if (!warned.empty()) {
    if (!text.isEmpty()) text += QStringLiteral("\r\n");
    text += DataProblemsText(messages, kMsgUnlistedOnOpen, warned);
  }
  return text;
}

QString DataProblemsText(const MessageTable& messages, int introduction,
                         const std::vector<DataProblem>& problems, int maxLines) {
  QString text = messages.Message(introduction);
  int shown = 0;
  for (const DataProblem& p : problems) {
    if (shown == maxLines) break;
    text += QStringLiteral("\r\n") + DataProblemLine(messages, p);
    ++shown;
  }
  const auto rest = static_cast<long long>(problems.size()) - shown;
  if (rest > 0) text += QStringLiteral("\r\n") + messages.Message(kMsgMoreProblems).arg(rest);
  return text;
}

}  // namespace kd52l
