#include "core/csv_reason_text.h"

#include "core/message_table.h"

namespace kd52l {

QString CsvReasonText(const MessageTable& messages, const CsvReason& reason) {
  const QString pattern = reason.message ? messages.Message(reason.message) : QString();
  if (pattern.isEmpty()) return QString::fromStdString(reason.text);
  return QString::fromStdString(FillReason(pattern.toStdString(), reason.args));
}

}  // namespace kd52l
