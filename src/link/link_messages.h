#pragma once
// The message numbers of the transfers.
// Texts in resources/language/english.ini and chinese.ini.

namespace kd52l {

inline constexpr int kMsgPortCannotOpen =
    2002;  // "The serial port cannot be opened. Check the por..."
inline constexpr int kMsgRadioNoAnswer =
    2003;                                    // "The radio does not answer. Check the programmin..."
inline constexpr int kMsgReadDone = 2004;    // "The data were read from the radio successfully."
inline constexpr int kMsgWriteDone = 2005;   // "The data were written to the radio successfully."
inline constexpr int kMsgReadFailed = 2006;  // "Reading data from the radio failed."
inline constexpr int kMsgWriteFailed = 2007;  // "Writing data to the radio failed."
inline constexpr int kMsgInfoReadFailed =
    2008;  // "Reading the model information from the radio fa..."

// Help > "Save Connection Log…": the menu entry, the file dialog's title and
// filter, and what the save ends with.
inline constexpr int kMsgSaveConnectionLog = 7160;
inline constexpr int kMsgConnectionLogTitle = 7161;
inline constexpr int kMsgConnectionLogFilter = 7162;
inline constexpr int kMsgConnectionLogSaved = 7163;
inline constexpr int kMsgConnectionLogNotSaved = 7164;

}  // namespace kd52l
