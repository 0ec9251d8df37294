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

// The menus and their entries, by the objectName of what they caption (the
// toolbar's buttons share their menu entry's text), and the undo step titles.
inline constexpr int kMsgMnuFileNew = 1001;                // "&New"
inline constexpr int kMsgMnuFileOpen = 1002;               // "&Open"
inline constexpr int kMsgMnuFileSave = 1003;               // "&Save"
inline constexpr int kMsgMnuFileSaveAs = 1004;             // "Save &As"
inline constexpr int kMsgMnuFilePrint = 1005;              // "&Print"
inline constexpr int kMsgMnuFileExit = 1006;               // "E&xit"
inline constexpr int kMsgMnuEdit = 1010;                   // "&Edit"
inline constexpr int kMsgMnuEditCH = 1011;                 // "&Channel Data"
inline constexpr int kMsgMnuView = 1020;                   // "&View"
inline constexpr int kMsgMnuViewSetMode = 1021;            // "&Function Settings"
inline constexpr int kMsgMnuViewRadio = 1022;              // "FM &Radio"
inline constexpr int kMsgMnuViewDTMF = 1023;               // "&DTMF"
inline constexpr int kMsgMnuView2Tone = 1024;              // "&2-Tone"
inline constexpr int kMsgMnuView5Tone = 1025;              // "&5-Tone"
inline constexpr int kMsgMnuViewToolBar = 1026;            // "&Toolbar"
inline constexpr int kMsgMnuViewStatusBar = 1027;          // "&Status Bar"
inline constexpr int kMsgMnuEMg = 1028;                    // "&Embedded Message"
inline constexpr int kMsgMnuSet = 1030;                    // "&Setup"
inline constexpr int kMsgMnuSetCom = 1031;                 // "Serial &Port"
inline constexpr int kMsgMnuSetLanguage = 1032;            // "&Language"
inline constexpr int kMsgMnuSetInit = 1033;                // "&Initialize Data"
inline constexpr int kMsgMnuPro = 1040;                    // "&Program"
inline constexpr int kMsgMnuProRead = 1041;                // "&Read from Radio"
inline constexpr int kMsgMnuProWrite = 1042;               // "&Write to Radio"
inline constexpr int kMsgMnuProPassWord = 1043;            // "&Password"
inline constexpr int kMsgMnuHelp = 1050;                   // "&Help"
inline constexpr int kMsgMnuHelpContent = 1051;            // "&Contents"
inline constexpr int kMsgMnuHelpAbout = 1052;              // "&About KD52L"
inline constexpr int kMsgMnuHelpAutoTest = 1053;           // "Factory &Test"
inline constexpr int kMsgMnuModel = 1060;                  // "&Model"
inline constexpr int kMsgMnuModelInfo = 1061;              // "&Model and Band"
inline constexpr int kMsgMnuCHEdit = 1070;                 // "&Channel"
inline constexpr int kMsgMnuCHCut = 1071;                  // "Cu&t"
inline constexpr int kMsgMnuCHCopy = 1072;                 // "&Copy"
inline constexpr int kMsgMnuCHPaste = 1073;                // "&Paste"
inline constexpr int kMsgMnuCHDelete = 1074;               // "&Delete"
inline constexpr int kMsgMnuCommBook = 1804;               // "Phone &Book"
inline constexpr int kMsgMnuViewScan = 2401;               // "&Scan Settings"
inline constexpr int kMsgMnuViewAlert = 2601;              // "Emergency &Alarm"
inline constexpr int kMsgMnuFileImport = 6101;             // "I&mport Channel List…"
inline constexpr int kMsgMnuFileExport = 6102;             // "Expor&t Channel List…"
inline constexpr int kMsgMnuEditUndo = 6502;               // "&Undo"
inline constexpr int kMsgMnuEditRedo = 6503;               // "&Redo"
inline constexpr int kMsgMnuCHMoveUp = 6504;               // "Move Channels &Up"
inline constexpr int kMsgMnuCHMoveDown = 6505;             // "Move Channels Do&wn"
inline constexpr int kMsgMnuCHInsert = 6506;               // "&Insert Empty Channel"
inline constexpr int kMsgMnuCHDeleteCloseGap = 6507;       // "Delete and C&lose Gap"
inline constexpr int kMsgMnuCHSortFrequency = 6508;        // "Sort by RX &Frequency"
inline constexpr int kMsgMnuCHSortName = 6509;             // "Sort by &Name"
inline constexpr int kMsgStepFunctionSettings = 6521;      // "Function settings"
inline constexpr int kMsgStepScanSettings = 6522;          // "Scan settings"
inline constexpr int kMsgStepImportChannelList = 6523;     // "Import channel list"
inline constexpr int kMsgStepReadModelInformation = 6524;  // "Read model information"
inline constexpr int kMsgStepChangeModelAndBand = 6525;    // "Change model and band"
inline constexpr int kMsgStepReadFromRadio = 6526;         // "Read from radio"
inline constexpr int kMsgMnuTestData = 8001;               // "&Test Data"

}  // namespace kd52l
