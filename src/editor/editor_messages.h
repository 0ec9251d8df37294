#pragma once
// The message numbers of the channel grid's editing.
// Texts in resources/language/english.ini and chinese.ini.

namespace kd52l {

inline constexpr int kMsgFrequencyInvalid =
    2001;  // "The frequency is out of range or is not a valid..."
inline constexpr int kMsgInsertNoRoom =
    6560;  // "Channel 199 is in use: an empty channel cannot ..."

// Texts a screen reader hears from the grid.
inline constexpr int kMsgGridName = 6800;          // the table's name
inline constexpr int kMsgEditorName = 6801;        // "%1, channel %2"
inline constexpr int kMsgEditorNameVfo = 6802;     // "%1, VFO"
inline constexpr int kMsgDamagedCell = 6803;       // a damaged cell's description
inline constexpr int kMsgGridDescription = 6804;   // the keys of the grid
inline constexpr int kMsgChannelNotInUse = 7800;   // "channel %1, not in use"
inline constexpr int kMsgChannelsSelected = 7802;  // "%1 channels selected"

// The Edit menu's captions with an undo step's name ("&Undo %1"), and the
// names of a cell edit's steps ("Edit channel %1 %2", "Edit %2 of %1 channels").
inline constexpr int kMsgUndoCaption = 6500;
inline constexpr int kMsgRedoCaption = 6501;
inline constexpr int kMsgStepEditOne = 6510;
inline constexpr int kMsgStepEditMany = 6511;

// Undo step titles ("%1" a channel or a count).
inline constexpr int kMsgStepCutChannels = 6512;     // "Cut %1 channels"
inline constexpr int kMsgStepPasteChannels = 6513;   // "Paste %1 channels"
inline constexpr int kMsgStepDeleteChannels = 6514;  // "Delete %1 channels"
inline constexpr int kMsgStepMoveUp = 6515;          // "Move %1 channels up"
inline constexpr int kMsgStepMoveDown = 6516;        // "Move %1 channels down"
inline constexpr int kMsgStepInsert = 6517;          // "Insert channel %1"
inline constexpr int kMsgStepDeleteCloseGap = 6518;  // "Delete %1 channels and close the gap"
inline constexpr int kMsgStepSortFrequency = 6519;   // "Sort channels by RX frequency"
inline constexpr int kMsgStepSortName = 6520;        // "Sort channels by name"
inline constexpr int kMsgStepPasteTextRows = 6527;   // "Paste %1 rows of text"
inline constexpr int kMsgStepCutChannel = 6528;      // "Cut channel %1"
inline constexpr int kMsgStepPasteChannel = 6529;    // "Paste channel %1"
inline constexpr int kMsgStepDeleteChannel = 6530;   // "Delete channel %1"
inline constexpr int kMsgFirstStepField = 6540;      // the fields' names in step titles, by column
inline constexpr int kMsgStepPasteTextRow = 7744;    // "Paste %1 row of text"

}  // namespace kd52l
