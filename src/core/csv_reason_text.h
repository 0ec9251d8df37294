#pragma once
// A channel list's refusal or adjustment reason in the program's current
// language, made when it is shown.

#include <QString>

#include "files/csv_reason.h"

namespace kd52l {

class MessageTable;

// The reason's text from the language file with its values filled in; the
// built-in English text when the file has no text for it.
QString CsvReasonText(const MessageTable& messages, const CsvReason& reason);

}  // namespace kd52l
