#pragma once
// Message numbers of the radio link's own texts beyond the message table's
// classic ones (both language files hold each).

namespace kd52l {

// Help > "Save Connection Log…": the menu entry, the file dialog's title and
// filter, and what the save ends with.
inline constexpr int kMsgSaveConnectionLog = 7160;
inline constexpr int kMsgConnectionLogTitle = 7161;
inline constexpr int kMsgConnectionLogFilter = 7162;
inline constexpr int kMsgConnectionLogSaved = 7163;
inline constexpr int kMsgConnectionLogNotSaved = 7164;

}  // namespace kd52l
