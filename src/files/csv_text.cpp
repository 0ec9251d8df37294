#include "files/csv_text.h"

#include <string>

#include "model/ascii_text.h"

namespace kd52l {

namespace {

bool IsBinaryByte(unsigned char c) {
  return (c < 0x20 && c != '\t' && c != '\r' && c != '\n') || c == 0x7F;
}

std::string_view Trim(std::string_view text) {
  return TrimBlanks(text);
}

std::string Lower(std::string_view text) {
  return LowerAscii(text);
}

}  // namespace

std::string LineText(int line) {
  return "line " + std::to_string(line);
}

CsvText ParseCsv(std::string_view text, char separator) {
  const char sep = separator;
  CsvText out;
  if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  int line = 1;
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    CsvRecord record;
    record.line = line;
    bool endOfRecord = false;
    while (!endOfRecord) {
      std::string field;
      if (i < n && text[i] == '"') {
        const int quoteLine = line;
        ++i;
        bool closed = false;
        while (i < n) {
          const char c = text[i];
          if (c == '"') {
            if (i + 1 < n && text[i + 1] == '"') {
              field.push_back('"');
              i += 2;
              continue;
            }
            ++i;
            closed = true;
            break;
          }
          if (c == '\n' || (c == '\r' && !(i + 1 < n && text[i + 1] == '\n'))) ++line;
          if (c != '\r' && c != '\n' && IsBinaryByte(static_cast<unsigned char>(c))) {
            out.error = LineText(line) + ": binary data, not a CSV text";
            return out;
          }
          field.push_back(c);
          ++i;
        }
        if (!closed) {
          out.error = LineText(quoteLine) + ": a quoted field is not closed";
          return out;
        }
        // Text between the closing quote and the next separator is kept, as
        // spreadsheets write it.
        while (i < n && text[i] != sep && text[i] != '\r' && text[i] != '\n') {
          if (IsBinaryByte(static_cast<unsigned char>(text[i]))) {
            out.error = LineText(line) + ": binary data, not a CSV text";
            return out;
          }
          field.push_back(text[i++]);
        }
      } else {
        while (i < n && text[i] != sep && text[i] != '\r' && text[i] != '\n') {
          if (IsBinaryByte(static_cast<unsigned char>(text[i]))) {
            out.error = LineText(line) + ": binary data, not a CSV text";
            return out;
          }
          field.push_back(text[i++]);
        }
      }
      record.fields.push_back(std::move(field));
      if (i >= n) {
        endOfRecord = true;
      } else if (text[i] == sep) {
        // A separator at the very end leaves one empty field, which the
        // next turn of the loop adds.
        ++i;
      } else {
        // CRLF, LF or CR.
        if (text[i] == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
        ++i;
        ++line;
        endOfRecord = true;
      }
    }
    const bool blank = record.fields.size() == 1 && Trim(record.fields[0]).empty();
    if (blank)
      out.blankLines.push_back(record.line);
    else
      out.records.push_back(std::move(record));
  }
  return out;
}

char DetectCsvSeparator(std::string_view text) {
  if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  // The header row: the first line that is not blank, up to its unquoted end.
  size_t i = 0;
  const size_t n = text.size();
  while (i < n) {
    size_t eol = text.find_first_of("\r\n", i);
    if (eol == std::string_view::npos) eol = n;
    if (!Trim(text.substr(i, eol - i)).empty()) break;
    i = eol + 1;
  }
  std::string header;
  bool quoted = false;
  for (; i < n; ++i) {
    const char c = text[i];
    if (c == '"') quoted = !quoted;
    if (!quoted && (c == '\r' || c == '\n')) break;
    header.push_back(c);
  }
  constexpr char kSeparators[] = {',', ';', '\t'};
  char most = ',';
  size_t mostCount = 0;
  for (char sep : kSeparators) {
    const CsvText row = ParseCsv(header, sep);
    if (!row.ok() || row.records.empty()) continue;
    for (const std::string& name : row.records.front().fields)
      if (Lower(Trim(name)) == "frequency") return sep;
    if (row.records.front().fields.size() - 1 > mostCount) {
      mostCount = row.records.front().fields.size() - 1;
      most = sep;
    }
  }
  return most;
}

// A spreadsheet runs a cell starting with these as a formula; only a damaged
// data file gives a name such a start. It is written with the apostrophe
// spreadsheets take as "text", which the import removes again.
bool StartsLikeAFormula(std::string_view text) {
  return !text.empty() && std::string_view("=+@\t\r").find(text.front()) != std::string_view::npos;
}

std::string CsvField(std::string_view value) {
  const bool quote = value.find_first_of(",\"\r\n") != std::string_view::npos ||
                     (!value.empty() && (value.front() == ' ' || value.back() == ' '));
  if (!quote) return std::string(value);
  std::string out = "\"";
  for (char c : value) {
    if (c == '"') out.push_back('"');
    out.push_back(c);
  }
  out.push_back('"');
  return out;
}

}  // namespace kd52l
