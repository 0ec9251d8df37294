#pragma once
// Channel rows as tab-separated text, the form spreadsheets put on the
// clipboard: a header line naming the columns, then one line per channel,
// the grid's shown field columns in the grid's order, each cell's text as
// the grid shows it. The header line lets a paste into another band or
// edition, whose grid shows other columns, put every cell in its own
// column. Pasting such text
// fills channels through the channel edit rules, as if each cell were typed
// or chosen in the grid.

#include <QString>
#include <QStringList>
#include <vector>

#include "core/channel_grid_texts.h"

namespace kd52l {

class MessageTable;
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
  kMsgPasteOneRowPasted = 7743,  // 6906 for one row
};

// Messages of the header line and of the rows a paste cannot map.
enum TsvMapMessage : int {
  kMsgPasteNoteTooManyCells = 7701,
  kMsgPasteNoteShifted = 7702,
  kMsgPasteNoteBeyondHeader = 7703,
  kMsgPasteColumnsNotInBand = 7705,
  kMsgPasteColumnsUnknown = 7706,
  kMsgPasteNoteKept = 7707,
  kMsgPasteKept = 7708,
  kMsgPasteHeadingLeftOut = 7709,
};

// The field columns (1..13) the grid shows for the document's band, in order.
std::vector<int> TsvColumns(const RadioData& data);

// The header line of copied rows: the captions of the grid's shown columns
// (a two-line caption on one line), tab-separated.
QString TsvHeaderLine(const RadioData& data, const ChannelGridTexts& texts);

// The header line, then the rows of `channels` (table indices, in the given
// order); a channel not in use gives a line of empty cells.
QString ChannelRowsTsv(const RadioData& data, const ChannelGridTexts& texts,
                       const std::vector<int>& channels);

// The grid's captions and list texts in every language of the program (from
// the language files of `programFolder`), so rows copied in a program that
// runs in the other language, or in the other edition, paste too.
std::vector<ChannelGridTexts> GridTextsOfAllLanguages(const QString& programFolder);

// Rows of text as a paste reads them.
struct ChannelText {
  // The first line named the columns (captions of the grid in any language):
  // `columns` gives the grid column of each cell position, 0 for a name no
  // grid column has (listed in `unknownColumns`). Without a header line the
  // cells stand in the order of the grid's shown columns.
  bool header = false;
  std::vector<int> columns;
  QStringList unknownColumns;
  // A first line that is no channel but names no known column either (a
  // spreadsheet's own headings): left out, and named in the summary.
  QString heading;
  std::vector<QStringList> rows;
  size_t size() const { return rows.size(); }
  bool empty() const { return rows.empty(); }
};

// Splits clipboard text into rows of cells (tabs, CR LF/LF/CR line ends; a
// last empty line is dropped) and reads its header line against the captions
// of `languages`. Empty when the text is not tabular: no tab and no line
// whose first cell is a frequency.
ChannelText ParseTsv(const QString& text, const std::vector<ChannelGridTexts>& languages);

// What a paste did that the user did not ask for exactly, row by row.
enum class TsvNoteKind {
  Adjusted,       // the channel holds another value than the text (band edge, name cut short)
  NotInList,      // the text is none of the column's values: the field was left as it was
  Refused,        // the edit rules refused it (the VFO or channel 1 taken out of use)
  NoFrequency,    // the row's first cell is no frequency: the row was skipped
  NoChannelLeft,  // the row would go past channel 199: skipped
  TooManyCells,   // no header line, more cells than the grid has columns: skipped
  Shifted,        // no header line, a frequency column holds no frequency: skipped
  BeyondHeader,   // more cells than the header line names: skipped
  Kept,           // a channel in use kept the fields the row gave no value for
};

struct TsvPasteNote {
  TsvNoteKind kind = TsvNoteKind::Adjusted;
  int row = 0;       // 1-based, among the pasted rows
  int channel = -1;  // table index; -1 for a row skipped past the last channel
  int column = 0;    // grid column; 0 for a whole row
  QString asked;     // the pasted text (Kept: the columns kept)
  QString now;       // the channel's text now (Adjusted)
  int cells = 0;     // TooManyCells, BeyondHeader: the row's cells
  int expected = 0;  // TooManyCells, BeyondHeader: the columns there are
};

struct TsvPasteResult {
  std::vector<int> channels;  // table indices the rows went to
  int warnings = 0;           // message 2001 due (values adjusted)
  int refused = 0;            // cells whose text no list of the column holds, or refused deletes
  int pasted = 0;             // rows that went into a channel
  int skipped = 0;            // rows left out (no frequency, no channel left, not mapped)
  std::vector<TsvPasteNote> notes;
  // Named columns of the header line left out: not in this band's grid, or
  // not known at all; and an unknown first line left out.
  QStringList columnsNotInBand;
  QStringList columnsUnknown;
  QString headingLeftOut;
};

// Pastes `text` into `first`, `first + 1`, ... up to channel 199: the receive
// frequency first (empty text takes the channel out of use, with the usual
// refusals; a frequency on an empty channel creates it with the defaults),
// then, for a channel in use, the other cells by their columns. An empty or
// missing cell leaves its field as it is (a channel that was in use says
// which fields it kept); a row whose receive frequency is not a number
// leaves its channel alone. A row whose cells cannot be put in columns (more
// cells than columns, or a frequency column holding other text where the
// header line is missing) is skipped whole: a channel is never built from
// shifted cells. Values are read as the grid shows them in any of
// `languages` (or `texts`), and as channel lists write them: decimal commas,
// power in watts or as Low/Mid/Middle/High, bandwidth in kHz or as FM/NFM,
// on/off as yes/no, tones in Hz or as DCS codes with or without "D". Names
// keep what the name editor allows (capitals, digits, "-").
TsvPasteResult PasteChannelTsv(RadioData& data, const ChannelGridTexts& texts, int first,
                               const ChannelText& text,
                               const std::vector<ChannelGridTexts>& languages = {});

// One summary of a paste, as the import gives one: the rows pasted, the
// values adjusted, the values not taken and the rows skipped with their
// reasons (at most `listed` lines per part, then how many more).
QString TsvPasteSummary(const MessageTable& messages, const ChannelGridTexts& texts,
                        const TsvPasteResult& result, int listed = 20);

}  // namespace kd52l
