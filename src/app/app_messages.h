#pragma once
// The message numbers of the main window.
// Texts in resources/language/english.ini and chinese.ini.

namespace kd52l {

inline constexpr int kMsgFileMenu = 1000;     // "&File"
inline constexpr int kMsgCaptionFile = 2012;  // "File"

inline constexpr int kMsgShowUnsavedInTitle = 6900;
// "Restore the changes you had not saved on %1?" (the recovery copy of the last run).
inline constexpr int kMsgRestoreUnsaved = 7700;
// File > "Recent Files", and the note for a file of the list that is gone.
inline constexpr int kMsgRecentFilesMenu = 1009;
inline constexpr int kMsgRecentFileGone = 7710;
// Names a screen reader hears in the main window.
inline constexpr int kMsgDatePanel = 6806;
inline constexpr int kMsgTimePanel = 6807;
inline constexpr int kMsgToolbarName = 6811;
inline constexpr int kMsgToolbarMore = 6812;

}  // namespace kd52l
