#pragma once
// Channel lists as CSV text, in the column layout radio users already share
// between programs and copy from repeater directories, so a list kept
// elsewhere need not be retyped channel by channel.
//
// Export writes every memory channel in use, one row each, with the shared
// columns first and this program's own columns after them (what the shared
// layout cannot say: the 20 kHz bandwidth, the lockout, reverse, net, the
// squelch condition and the shift of a channel whose transmitter is off), so
// export then import gives back the same channels.
//
// Import reads columns by their header name in any order; every value goes
// through the same edit functions as typing in the grid (model/channel_edit.h),
// so an imported channel is always one the grid could have made. Nothing
// changes until a plan computed on a copy of the table is applied in one step.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "model/channel_table.h"
#include "model/radio_data.h"

namespace kd52l {

// Larger than any channel list (199 rows of a few hundred bytes); a file
// beyond it is something else.
inline constexpr size_t kMaxChannelCsvSize = 2 * 1024 * 1024;

// The header row, standard columns then this program's own.
extern const std::vector<std::string_view> kChannelCsvColumns;

// ---- RFC 4180 text ---------------------------------------------------------

struct CsvRecord {
  int line = 0;  // line of the file the record starts on (1 = first line)
  std::vector<std::string> fields;
};

struct CsvText {
  std::vector<CsvRecord> records;  // blank lines left out
  std::string error;               // set when the text is no CSV: "line N: ..."
  bool ok() const { return error.empty(); }
};

// Splits CSV text: comma-separated fields, double-quoted fields may hold
// commas, doubled quotes and line breaks; CRLF, LF or CR end a record; a
// leading UTF-8 byte-order mark is skipped. Binary data (NUL and other
// control bytes outside quotes) and an unclosed quote make the text unusable.
CsvText ParseCsv(std::string_view text);

// One field as written: quoted when it holds a comma, a quote, a line break
// or leading/trailing blanks.
std::string CsvField(std::string_view value);

// ---- Export ----------------------------------------------------------------

// The CSV text of the memory channels in use (CRLF line ends, UTF-8).
std::string ExportChannelCsv(const RadioData& data);

// ---- Import ----------------------------------------------------------------

// A row the import cannot use, or a value it had to change.
struct CsvRowNote {
  int line = 0;
  std::string text;
};

struct CsvImportRow {
  int line = 0;
  int location = 0;        // the channel number the file gives (1..199)
  ChannelRecord record;    // the channel as the grid's rules made it
  std::vector<std::string> adjustments;  // "frequency 145.503000 -> 145.502500", ...
};

struct ChannelCsvImport {
  std::string error;  // the whole file cannot be used; nothing else is set
  std::vector<CsvImportRow> rows;  // accepted, in file order
  std::vector<CsvRowNote> refused;
  bool ok() const { return error.empty(); }
};

// Reads a channel list for `data`'s edition and band. `data` is not changed:
// each row is built on a private copy.
ChannelCsvImport ReadChannelCsv(std::string_view text, const RadioData& data);

enum class ImportPlacement {
  ReplaceAtLocation,  // each row goes to the channel its Location names
  AppendIntoFree,     // rows fill the channels not in use, in file order
  WholeList,          // the file is the whole list: every other channel is emptied
};

struct ChannelImportPlan {
  ImportPlacement placement = ImportPlacement::ReplaceAtLocation;
  ChannelTable channels;              // the table once applied
  std::vector<int> placedChannels;    // per accepted row (same order): its channel, 0 none
  std::vector<int> replacedChannels;  // channels in use whose contents are replaced
  std::vector<CsvRowNote> unplaced;   // rows that found no channel (append: list full)
  int accepted = 0;                   // rows that land in a channel
  int adjusted = 0;                   // of those, rows with adjusted values
  bool changes() const { return accepted > 0; }
};

// What applying would do, computed on a copy of the table.
ChannelImportPlan PlanChannelImport(const RadioData& data, const ChannelCsvImport& import,
                                    ImportPlacement placement);
// The plan's table becomes the working table in one step; the option
// references to channels follow, as after any channel edit. Returns false and
// changes nothing when the plan places no row.
bool ApplyChannelImport(RadioData& data, const ChannelImportPlan& plan);

// Power level (0 low, 1 middle, 2 high) nearest to `watts` for the edition.
int PowerLevelOfWatts(const EditionProfile& profile, double watts);

}  // namespace kd52l
