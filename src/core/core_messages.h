#pragma once
// The message numbers the texts of the core layer use (the channel
// grid's headers and cells, the settings printout and comparison).
// Texts in resources/language/english.ini and chinese.ini.

namespace kd52l {

// The font the language file names for the windows, and its size in points.
inline constexpr int kMsgFontName = 20;
inline constexpr int kMsgFontSize = 21;

inline constexpr int kMsgRxFrequency = 1101;                // "RX Frequency"
inline constexpr int kMsgChannelName = 1103;                // "Name"
inline constexpr int kMsgTxInhibit = 1105;                  // "TX Inhibit"
inline constexpr int kMsgWidth = 1106;                      // "Width"
inline constexpr int kMsgToneHeading = 1107;                // "CTCSS/DCS"
inline constexpr int kMsgPower = 1109;                      // "Power"
inline constexpr int kMsgScanColumn = 1111;                 // "Scan"
inline constexpr int kMsgDecode = 1112;                     // "Decode"
inline constexpr int kMsgEncode = 1113;                     // "Encode"
inline constexpr int kMsgNet = 1114;                        // "Net"
inline constexpr int kMsgTxFrequency = 1140;                // "TX Frequency"
inline constexpr int kMsgPowerHigh = 1204;                  // "High"
inline constexpr int kMsgPowerLow = 1205;                   // "Low"
inline constexpr int kMsgReverse = 1207;                    // "Reverse"
inline constexpr int kMsgCellOff = 1208;                    // "Off"
inline constexpr int kMsgCellOn = 1209;                     // "On"
inline constexpr int kMsgPowerMiddle = 1221;                // "Middle"
inline constexpr int kMsgCellNo = 1222;                     // "No"
inline constexpr int kMsgCellYes = 1223;                    // "Yes"
inline constexpr int kMsgLockout = 1725;                    // "Lockout"
inline constexpr int kMsgPowerOnText = 1739;                // "Power-on Text"
inline constexpr int kMsgSqlMode = 1745;                    // "SQL Mode"
inline constexpr int kMsgScanResumeTimeOperated = 1747;     // "Time Operated"
inline constexpr int kMsgScanResumeCarrierOperated = 1748;  // "Carrier Operated"
inline constexpr int kMsgScanResumeSearch = 1749;           // "Search"
inline constexpr int kMsgShowFrequency = 1750;              // "Frequency"
inline constexpr int kMsgShowChannel = 1751;                // "Channel"
inline constexpr int kMsgShowName = 1752;                   // "Name"
inline constexpr int kMsgScanRangeMemory = 1753;            // "Memory"
inline constexpr int kMsgScanRangeFullBand = 1754;          // "Full Band"
inline constexpr int kMsgNone = 1755;                       // "Off"
inline constexpr int kMsgOptionOn = 1756;                   // "On"
inline constexpr int kMsgMinutes = 1782;                    // "min"
inline constexpr int kMsgHours = 1783;                      // "h"
inline constexpr int kMsgSqlCarrier = 1784;                 // "Carrier"
inline constexpr int kMsgSqlTone = 1785;                    // "CTCSS/DCS"
inline constexpr int kMsgMonitor = 1794;                    // "Monitor"
inline constexpr int kMsgSquelchOff = 1795;                 // "Squelch Off"
inline constexpr int kMsgSwitchOff = 1796;                  // "Off"
inline constexpr int kMsgSwitchOn = 1797;                   // "On"
inline constexpr int kMsgScanMode = 2402;                   // "Scan Mode"
inline constexpr int kMsgPriorityChannel = 2403;            // "Priority CH"
inline constexpr int kMsgPriorityChannel1 = 2404;           // "Priority Channel 1"
inline constexpr int kMsgPriorityChannel2 = 2405;           // "Priority Channel 2"
inline constexpr int kMsgRevertChannel = 2406;              // "Revert Channel"
inline constexpr int kMsgScanBackTimeA = 2407;              // "Scan-back Time A (s)"
inline constexpr int kMsgScanBackTimeB = 2408;              // "Scan-back Time B (s)"
inline constexpr int kMsgRxResumeDelay = 2409;              // "RX Resume Delay (s)"
inline constexpr int kMsgTxResumeDelay = 2410;              // "TX Resume Delay (s)"
inline constexpr int kMsgScanOff = 2430;                    // "Off"
inline constexpr int kMsgScanOn = 2431;                     // "On"
inline constexpr int kMsgRevertSelected = 2432;             // "Selected"
inline constexpr int kMsgRevertTalkback = 2433;             // "Talkback"
inline constexpr int kMsgRevertLastCalled = 2434;           // "Last Called"
inline constexpr int kMsgRevertLastUsed = 2435;             // "Last Used"
inline constexpr int kMsgScanTypeTimeOperated = 2436;       // "Time Operated"
inline constexpr int kMsgScanTypeCarrierOperated = 2437;    // "Carrier Operated"
inline constexpr int kMsgScanTypeSearch = 2438;             // "Search"
inline constexpr int kMsgScanTypePriority = 2439;           // "Priority Scan"
inline constexpr int kMsgChannelColumn = 3006;              // "CH"
inline constexpr int kMsgPhase120 = 3010;                   // "120° Phase"
inline constexpr int kMsgPhase180 = 3011;                   // "180° Phase"
inline constexpr int kMsgPhase240 = 3012;                   // "240° Phase"
inline constexpr int kMsgPowerOnShowsText = 5300;           // "Text"
inline constexpr int kMsgPowerOnShowsVoltage = 5301;        // "Voltage"
inline constexpr int kMsgTailTone = 5302;                   // "Tail Tone"

// Messages of the backups window about the other edition's backups, which
// share the per-user folder, and about a backup that cannot be opened.
inline constexpr int kMsgBackupsOtherModels = 6901;
inline constexpr int kMsgBackupOtherModel = 6902;
inline constexpr int kMsgBackupOtherVersion = 6903;

// The Function Settings window's texts, shared with the printout and the
// comparison: its title, the list captions (first + list), the check boxes
// (first + box), the group frames (first + group), and the Scan Settings'.
inline constexpr int kMsgOptionsTitle = 1701;         // "Function Settings"
inline constexpr int kMsgFirstOptionCaption = 1702;   // "Memory Channel", ...
inline constexpr int kMsgFirstOptionCheck = 1730;     // "Save channel changes immediately", ...
inline constexpr int kMsgPowerOnPassword = 1737;      // "Power-on Password"
inline constexpr int kMsgPowerOnPasswordText = 1738;  // "Password"
inline constexpr int kMsgFirstOptionGroup = 5400;     // "Work Mode", ...
inline constexpr int kMsgScanTitle = 2400;            // "Scan Settings"
inline constexpr int kMsgFirstScanSetting = 2402;     // "Scan Mode", ...
inline constexpr int kMsgScanEntryTone = 2413;        // "Scan Entry Tone"

// Repeaters Near: the window's texts, the card's headings and the command
// line's card title (7471-7499).
enum : int {
  kMsgNearMenu = 7471,
  kMsgNearTitle = 7472,
  kMsgNearFile = 7473,
  kMsgNearBrowse = 7474,
  kMsgNearPlace = 7475,
  kMsgNearRadius = 7476,
  kMsgNearClosed = 7477,
  kMsgNearOffAir = 7478,
  kMsgNearSquelch = 7479,
  kMsgNearReceiveOnly = 7480,
  kMsgNearSearch = 7481,
  kMsgNearAdd = 7482,
  kMsgNearReplace = 7483,
  kMsgNearDistance = 7484,
  kMsgNearBearing = 7485,
  kMsgNearCall = 7486,
  kMsgNearTown = 7487,
  kMsgNearOutput = 7488,
  kMsgNearOffset = 7489,
  kMsgNearTones = 7490,
  kMsgNearFilter = 7491,
  kMsgNearTotals = 7492,
  kMsgNearCannotUse = 7493,
  kMsgNearStep = 7494,
  kMsgNearNoRoom = 7495,
  kMsgNearBadPlace = 7496,
  kMsgNearBadRadius = 7497,
  kMsgNearNoCoordinates = 7498,
  kMsgNearSimplex = 7499,
};

}  // namespace kd52l
