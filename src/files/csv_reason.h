#pragma once
// Why a row of a channel list was refused or changed, kept as a message
// number with its values: the command line prints the English text, the
// program makes the text in its current language when it shows it.

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kd52l {

struct CsvReason {
  int message = 0;                // see files/files_messages.h
  std::vector<std::string> args;  // the values of %1, %2, ... in order
  std::string text;               // in English
  bool empty() const { return text.empty(); }
  bool operator==(const CsvReason&) const = default;
};

struct CsvReasonTemplate {
  int message;
  std::string_view english;  // as the English language file holds it
};
// Every reason's English text, with %1, %2, ... for its values.
std::span<const CsvReasonTemplate> CsvReasonTemplates();

// The reason `message` with its values; its text from the English template.
CsvReason MakeCsvReason(int message, std::vector<std::string> args = {});

// `pattern` with %1 .. %9 replaced by `args` in one pass, so a value that
// itself holds "%2" is shown as it is.
std::string FillReason(std::string_view pattern, const std::vector<std::string>& args);

// The English texts, for the command line and its JSON.
std::vector<std::string> CsvReasonTexts(const std::vector<CsvReason>& reasons);

}  // namespace kd52l
