#pragma once
// The message numbers of the dialogs.
// Texts in resources/language/english.ini and chinese.ini.

namespace kd52l {

inline constexpr int kMsgOk = 101;                // "OK"
inline constexpr int kMsgCancel = 102;            // "Cancel"
inline constexpr int kMsgSerialPortTitle = 1401;  // "Serial Port"
inline constexpr int kMsgPortLabel = 1402;        // "Port"
inline constexpr int kMsgEnglish = 1501;          // "English"
inline constexpr int kMsgChinese = 1502;          // "Chinese (中文)"
inline constexpr int kMsgLanguage = 1503;         // "Language"
inline constexpr int kMsgVersion = 2101;          // "Version"
inline constexpr int kMsgPasswordTitle = 3100;    // "Programming Password"
inline constexpr int kMsgPasswordLabel = 3101;    // "Password"

// "%1, character %2": the name of one power-on text box.
inline constexpr int kMsgCharacterName = 6805;

// "%1: %2": a drop-down list's name followed by its chosen entry, as a
// screen reader hears it.
inline constexpr int kMsgNameWithValue = 7801;

// The port window's text for a port from the settings file's port map.
inline constexpr int kMsgPortMapEntry = 6917;

// The About box's build line (the program's own version, the Qt version).
inline constexpr int kMsgAboutBuild = 6918;

// Window titles and captions the dialogs set by number.
inline constexpr int kMsgAboutTitle = 2100;       // "About KD52L"
inline constexpr int kMsgSystemInfo = 2200;       // "&System Info..."
inline constexpr int kMsgModelTitle = 2300;       // "Model and Band"
inline constexpr int kMsgFirstModelLabel = 2301;  // "Model", then "Band"

}  // namespace kd52l
