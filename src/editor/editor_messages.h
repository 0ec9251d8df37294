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

}  // namespace kd52l
