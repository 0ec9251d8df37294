#pragma once
// Record texts (one byte per character) as the windows and the command line
// show them.

#include <QString>
#include <string>
#include <string_view>

namespace kd52l {

// The records hold one byte per character; they are shown as Latin-1.
QString FromRecordText(std::string_view text);
// Text the model keeps as UTF-8 (file names, model strings, formatted values).
QString FromStd(const std::string& text);
// A record text cleaned for display: trailing spaces removed, cut before the
// first NUL.
QString CleanRecordText(std::string_view text);

}  // namespace kd52l
