#pragma once
// CSV text as spreadsheets and other programs write it (RFC 4180 with the
// separators of other locales): splitting it into records and fields, and
// writing one field.

#include <string>
#include <string_view>
#include <vector>

namespace kd52l {

struct CsvRecord {
  int line = 0;  // line of the file the record starts on (1 = first line)
  std::vector<std::string> fields;
};

struct CsvText {
  std::vector<CsvRecord> records;  // blank lines left out
  std::vector<int> blankLines;     // the lines left out
  std::string error;               // set when the text is no CSV: "line N: ..."
  bool ok() const { return error.empty(); }
};

// Splits CSV text: fields separated by `separator`, double-quoted fields may
// hold separators, doubled quotes and line breaks; CRLF, LF or CR end a
// record; a leading UTF-8 byte-order mark is skipped. Binary data (NUL and
// other control bytes outside quotes) and an unclosed quote make the text
// unusable.
CsvText ParseCsv(std::string_view text, char separator = ',');

// The separator of a channel list: spreadsheets set to a language that writes
// decimal commas save with ';', others save with tabs. The header row decides:
// the separator under which it names a Frequency column, else the one it
// holds most often outside quotes; ',' when it holds none.
char DetectCsvSeparator(std::string_view text);

// One field as written: quoted when it holds a comma, a quote, a line break
// or leading/trailing blanks.
std::string CsvField(std::string_view value);

// A field a spreadsheet would run as a formula (=, +, @, a tab or CR first);
// export writes such a name after an apostrophe, which import removes again.
bool StartsLikeAFormula(std::string_view text);

// "line N", as every message about a place in a file starts.
std::string LineText(int line);

}  // namespace kd52l
