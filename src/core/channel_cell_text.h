#pragma once
// The text of one channel-grid cell and which rows and columns the grid
// shows. The grid's model and the printed channel table both render through
// these, so a printout always says what the screen says.

#include <QString>
#include <cstdint>

namespace kd52l {

struct ChannelGridTexts;
struct EditionProfile;
struct RadioData;

// Field text of record `tableIndex` (0 the VFO .. 199) in grid column
// `gridColumn` (1..13); empty for a record not in use or another column.
QString ChannelFieldText(const RadioData& data, const ChannelGridTexts& texts, int tableIndex,
                         int gridColumn);

// Text of grid cell (row 0..200, column 0..14): row 0 holds the captions,
// column 0 the row labels, the rest the fields.
QString ChannelCellText(const RadioData& data, const ChannelGridTexts& texts, int gridRow,
                        int gridColumn);

// Whether the grid shows field column `gridColumn` (1..14): the 149 MHz layout
// of an edition that hides them leaves out the columns that service does not
// use (transmit frequency, bandwidth, power, reverse, net).
bool IsGridColumnShown(const EditionProfile& profile, int16_t bandVariant, int gridColumn);

// Whether the grid shows the row of record `tableIndex`: the VFO row only in
// the editions that show it.
bool IsGridRecordShown(const EditionProfile& profile, int tableIndex);

}  // namespace kd52l
