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

#include "files/csv_reason.h"
#include "files/csv_text.h"
#include "model/channel_table.h"
#include "model/radio_data.h"

namespace kd52l {

// Larger than any channel list (199 rows of a few hundred bytes); a file
// beyond it is something else.
inline constexpr size_t kMaxChannelCsvSize = 2 * 1024 * 1024;

// The header row, standard columns then this program's own.
extern const std::vector<std::string_view> kChannelCsvColumns;

// ---- Export ----------------------------------------------------------------

// The CSV text of the memory channels in use (CRLF line ends, UTF-8). A name
// byte no radio shows (a control byte, one beyond ASCII: only a damaged file
// holds one) would reach a spreadsheet or a terminal as it is; it is written
// as "?" and its channel added to `replaced` (in channel order), for a note.
std::string ExportChannelCsv(const RadioData& data, std::vector<int>* replaced = nullptr);

// ---- Import ----------------------------------------------------------------

// A row the import cannot use, or a value it had to change.
struct CsvRowNote {
  int line = 0;
  CsvReason reason;
  // Refused for its Location alone (not a number, outside 1-199, given
  // twice): placing the rows in file order takes it, and the reason shown
  // says so.
  bool location = false;
};

struct CsvImportRow {
  int line = 0;
  // The channel number the file gives (1..199), after the move of a list
  // numbered from 0; 0 when the Location cannot be used (see CsvRowNote).
  int location = 0;
  ChannelRecord record;                // the channel as the grid's rules made it
  std::vector<CsvReason> adjustments;  // "frequency 145.503000 -> 145.502500", ...
  // What the user should know although nothing was changed ("transmit
  // frequency ... is outside the transmit band", kept as the grid keeps it).
  std::vector<CsvReason> notes;
};

struct ChannelCsvImport {
  std::string error;  // the whole file cannot be used; nothing else is set
  // Every row whose values the radio can hold, in file order, including
  // those whose Location alone was refused (location 0).
  std::vector<CsvImportRow> rows;
  std::vector<CsvRowNote> refused;
  std::vector<int> skipped;  // lines of blank rows and rows with no value but a Location
  int rowsRead = 0;          // data rows below the header, skipped ones included
  // The list numbers its channels from 0: every Location was moved up by one.
  bool numberedFromZero = false;
  char separator = ',';
  bool ok() const { return error.empty(); }
};

// Reads a channel list for `data`'s edition and band. `data` is not changed:
// each row is built on a private copy.
ChannelCsvImport ReadChannelCsv(std::string_view text, const RadioData& data);

// How many rows of a channel list one band takes.
struct BandFit {
  int variant = 0;
  int rows = 0;      // rows whose values the band can hold
  int adjusted = 0;  // of those, rows with an adjusted value
  int noted = 0;     // ...and rows with a note (a transmit frequency outside the band)
};
// Every band of `data`'s edition, in variant order; empty when the file is
// no channel list. `data` is not changed.
std::vector<BandFit> RowsPerBand(std::string_view text, const RadioData& data);
// The band that takes the most rows; of equals, the one with the fewest
// adjusted rows, then with the fewest noted rows, then `currentVariant`, then
// the lowest variant.
int BestBand(const std::vector<BandFit>& fits, int currentVariant);

enum class ImportPlacement {
  ReplaceAtLocation,  // each row goes to the channel its Location names
  AppendIntoFree,     // rows fill the channels not in use, in file order
  WholeList,          // the file is the whole list: every other channel is emptied
  WholeListInOrder,   // the same, rows numbered from channel 1 in file order
};

constexpr bool PlacesInFileOrder(ImportPlacement p) {
  return p == ImportPlacement::AppendIntoFree || p == ImportPlacement::WholeListInOrder;
}

// What became of one data row of the file.
enum class ImportOutcome { Imported, Refused, Skipped };

struct ImportRowResult {
  int line = 0;
  ImportOutcome outcome = ImportOutcome::Imported;
  int channel = 0;                     // imported: the channel it lands in
  std::vector<CsvReason> adjustments;  // imported
  std::vector<CsvReason> notes;        // imported
  CsvReason reason;                    // refused
  bool locationReason = false;         // refused for its Location alone
  bool noPlace = false;                // refused: no free channel was left
};

struct ChannelImportPlan {
  ImportPlacement placement = ImportPlacement::ReplaceAtLocation;
  ChannelTable channels;                 // the table once applied
  std::vector<int> placedChannels;       // per read row (import.rows order): its channel, 0 none
  std::vector<int> replacedChannels;     // channels in use whose contents are replaced
  std::vector<CsvRowNote> unplaced;      // rows that found no channel (append: list full)
  std::vector<ImportRowResult> results;  // every data row, in file order
  int accepted = 0;                      // rows that land in a channel
  int adjusted = 0;                      // of those, rows with adjusted values
  int refused = 0;                       // rows that land nowhere (unplaced included)
  int skipped = 0;                       // blank rows
  int rowsRead = 0;                      // accepted + refused + skipped
  int firstUnplacedLine = 0;             // the first row no free channel was left for
  bool locationsMoved = false;           // placed at Location + 1 (a list numbered from 0)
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
