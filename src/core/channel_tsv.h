#pragma once
// Channel rows as tab-separated text, the form spreadsheets put on the
// clipboard: one line per channel, the grid's shown field columns in the
// grid's order, each cell's text as the grid shows it. Pasting such text
// fills channels through the channel edit rules, as if each cell were typed
// or chosen in the grid.

#include <QString>
#include <vector>

namespace kd52l {

struct ChannelGridTexts;
struct RadioData;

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

struct TsvPasteResult {
  std::vector<int> channels;  // table indices the rows went to
  int warnings = 0;           // message 2001 due (values adjusted)
  int refused = 0;            // cells whose text no list of the column holds, or refused deletes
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

}  // namespace kd52l
