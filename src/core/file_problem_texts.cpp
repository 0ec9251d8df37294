#include "core/file_problem_texts.h"

#include <cmath>

#include "core/message_table.h"
#include "model/value_codecs.h"

namespace kd52l {

QString FileCauseText(const MessageTable& messages, FileCause cause) {
  switch (cause) {
    case FileCause::None:
      return QString();
    case FileCause::Missing:
      return messages.Message(kMsgFileMissing);
    case FileCause::Folder:
      return messages.Message(kMsgFileIsFolder);
    case FileCause::NoPermission:
      return messages.Message(kMsgFileNoPermission);
    case FileCause::TooShort:
      return messages.Message(kMsgFileTooShort);
    case FileCause::NotRegular:
      return messages.Message(kMsgFileNotRegular);
    case FileCause::DiskFull:
      return messages.Message(kMsgDiskFull);
    case FileCause::Other:
      break;
  }
  return messages.Message(kMsgFileOther);
}

QString FileErrorText(const MessageTable& messages, const FileFailure& failure) {
  const QString first = messages.Builtin(BuiltinText::FileError);
  const QString cause = FileCauseText(messages, failure.cause);
  // Message boxes of this program break lines the Windows way.
  return cause.isEmpty() ? first : first + QStringLiteral("\r\n") + cause;
}

QString DataFieldName(const MessageTable& messages, DataField field) {
  const int index = static_cast<int>(field);
  const int firstOption = static_cast<int>(kFirstOptionField);
  if (index >= firstOption) return messages.Message(kMsgFirstOptionName + index - firstOption);
  return messages.Message(kMsgFirstFieldName + index);
}

QString DataProblemLine(const MessageTable& messages, const DataProblem& problem) {
  const QString value =
      IsFrequencyField(problem.field)
          ? QString::fromStdString(std::isfinite(problem.value) ? FormatRxFre(problem.value)
                                                                : std::string("NaN"))
          : QString::number(static_cast<long long>(problem.value));
  QString channel;
  if (problem.channel == kOptionsProblem) {
    channel = messages.Message(kMsgOptionsWord);
  } else if (problem.channel == 0) {
    channel = QStringLiteral("VFO");
  } else {
    channel = messages.Message(kMsgChannelWord) + QLatin1Char(' ') + QString::number(problem.channel);
  }
  return channel + QStringLiteral(": ") + DataFieldName(messages, problem.field) +
         QLatin1Char(' ') + value;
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
