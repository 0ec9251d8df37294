#pragma once
// Channel rows as tab-separated text, the form spreadsheets put on the
// clipboard: one line per channel, the grid's shown field columns in the
// grid's order, each cell's text as the grid shows it. Pasting such text
// fills channels through the channel edit rules, as if each cell were typed
// or chosen in the grid.

#include <QString>
#include <vector>

namespace kd52l {

class MessageTable;
struct ChannelGridTexts;
struct RadioData;

// Messages of the paste of text from other programs.
enum TsvPasteMessage : int {
  kMsgPasteFromOtherPrograms = 6904,
  kMsgPasteTitle = 6905,
  kMsgPasteRowsPasted = 6906,
  kMsgPasteAdjusted = 6907,
  kMsgPasteSkipped = 6908,
  kMsgPasteNoRows = 6909,
  kMsgPasteNoteAdjusted = 6910,
  kMsgPasteNoteNotInList = 6911,
  kMsgPasteNoteRefused = 6912,
  kMsgPasteNoteNoFrequency = 6913,
  kMsgPasteNoteNoChannel = 6914,
  kMsgPasteMore = 6915,
  kMsgPasteNotTaken = 6916,
};

// The field columns (1..13) the grid shows for the document's band, in order.
std::vector<int> TsvColumns(const RadioData& data);

// The rows of `channels` (table indices, in the given order); a channel not
// in use gives a line of empty cells.
QString ChannelRowsTsv(const RadioData& data, const ChannelGridTexts& texts,
                       const std::vector<int>& channels);

// Splits clipboard text into rows of cells (tabs, CR LF/LF/CR line ends; a
// last empty line is dropped, and so is a heading line: a first line whose
// first cell is not a frequency). Empty when the text is not tabular: no tab
// and no line whose first cell is a frequency.
std::vector<QStringList> ParseTsv(const QString& text);

// What a paste did that the user did not ask for exactly, row by row.
enum class TsvNoteKind {
  Adjusted,      // the channel holds another value than the text (band edge, name cut short)
  NotInList,     // the text is none of the column's values: the field was left as it was
  Refused,       // the edit rules refused it (the VFO or channel 1 taken out of use)
  NoFrequency,   // the row's first cell is no frequency: the row was skipped
  NoChannelLeft  // the row would go past channel 199: skipped
};

struct TsvPasteNote {
  TsvNoteKind kind = TsvNoteKind::Adjusted;
  int row = 0;       // 1-based, among the pasted rows
  int channel = -1;  // table index; -1 for a row skipped past the last channel
  int column = 0;    // grid column; 0 for a whole row
  QString asked;     // the pasted text
  QString now;       // the channel's text now (Adjusted)
};

struct TsvPasteResult {
  std::vector<int> channels;  // table indices the rows went to
  int warnings = 0;           // message 2001 due (values adjusted)
  int refused = 0;            // cells whose text no list of the column holds, or refused deletes
  int pasted = 0;             // rows that went into a channel
  int skipped = 0;            // rows left out (no frequency, no channel left)
  std::vector<TsvPasteNote> notes;
};

// Pastes `rows` into `first`, `first + 1`, ... up to channel 199: the receive
// frequency first (empty text takes the channel out of use, with the usual
// refusals; a frequency on an empty channel creates it with the defaults),
// then, for a channel in use, the other cells in the columns' order. An
// empty cell past the receive frequency leaves its field as it is; a row
// whose receive frequency is not a number leaves its channel alone. Names
// keep what the name editor allows (capitals, digits, "-").
TsvPasteResult PasteChannelTsv(RadioData& data, const ChannelGridTexts& texts, int first,
                               const std::vector<QStringList>& rows);

// One summary of a paste, as the import gives one: the rows pasted, the
// values adjusted, the values not taken and the rows skipped with their
// reasons (at most `listed` lines per part, then how many more).
QString TsvPasteSummary(const MessageTable& messages, const ChannelGridTexts& texts,
                        const TsvPasteResult& result, int listed = 20);

}  // namespace kd52l
