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

// The connection check: the steps' titles ...
inline constexpr int kMsgCheckStepPort = 7100;
inline constexpr int kMsgCheckStepPermission = 7101;
inline constexpr int kMsgCheckStepHolder = 7102;
inline constexpr int kMsgCheckStepOthers = 7103;
inline constexpr int kMsgCheckStepAdapter = 7104;
inline constexpr int kMsgCheckStepEcho = 7105;
inline constexpr int kMsgCheckStepRadio = 7106;
// ... the port ...
inline constexpr int kMsgCheckPortFound = 7107;
inline constexpr int kMsgCheckPortUsbFound = 7108;
inline constexpr int kMsgCheckNoPortChosen = 7109;
inline constexpr int kMsgCheckPortMissing = 7111;
inline constexpr int kMsgCheckPlugIn = 7112;
inline constexpr int kMsgCheckNotSerial = 7113;
inline constexpr int kMsgCheckUnboundAdapter = 7114;
// ... the permission ...
inline constexpr int kMsgCheckMayOpen = 7115;
inline constexpr int kMsgCheckMayNotOpen = 7116;
inline constexpr int kMsgCheckAddToGroup = 7117;
inline constexpr int kMsgCheckLogInAgain = 7118;
inline constexpr int kMsgCheckAskAdministrator = 7119;
// ... who holds it ...
inline constexpr int kMsgCheckNotHeld = 7120;
inline constexpr int kMsgCheckHeldBy = 7121;
inline constexpr int kMsgCheckHeldByUnknown = 7122;
inline constexpr int kMsgCheckCloseHolder = 7123;
inline constexpr int kMsgCheckOpenHere = 7124;
// ... other programs on the system ...
inline constexpr int kMsgCheckNoOthers = 7125;
inline constexpr int kMsgCheckModemManager = 7126;
inline constexpr int kMsgCheckModemManagerAdvice = 7127;
inline constexpr int kMsgCheckBraille = 7128;
inline constexpr int kMsgCheckBrailleAdvice = 7129;
// ... the adapter ...
inline constexpr int kMsgCheckNotUsb = 7130;
inline constexpr int kMsgCheckAdapterFine = 7131;
inline constexpr int kMsgCheckCounterfeit = 7132;
inline constexpr int kMsgCheckOtherCable = 7133;
inline constexpr int kMsgCheckLatency = 7134;
inline constexpr int kMsgCheckLatencyAdvice = 7135;
// ... the echo ...
inline constexpr int kMsgCheckEchoGood = 7136;
inline constexpr int kMsgCheckNothingBack = 7137;
inline constexpr int kMsgCheckNothingBackAdvice = 7138;
inline constexpr int kMsgCheckEchoGarbled = 7139;
inline constexpr int kMsgCheckEchoGarbledAdvice = 7140;
inline constexpr int kMsgCheckCannotOpen = 7141;
// ... the radio ...
inline constexpr int kMsgCheckRadioSilent = 7142;
inline constexpr int kMsgCheckRadioSilentAdvice = 7143;
inline constexpr int kMsgCheckRadioStrange = 7144;
inline constexpr int kMsgCheckRadioFound = 7145;
inline constexpr int kMsgCheckReadTime = 7146;
inline constexpr int kMsgCheckWrongModel = 7147;
inline constexpr int kMsgCheckWrongModelAdvice = 7148;
inline constexpr int kMsgCheckWrongVersion = 7149;
inline constexpr int kMsgCheckWrongVersionAdvice = 7150;
inline constexpr int kMsgCheckWrongBand = 7151;
inline constexpr int kMsgCheckWrongBandAdvice = 7152;
inline constexpr int kMsgCheckPasswordSet = 7153;
inline constexpr int kMsgCheckNoPassword = 7154;
// ... and why a step was not run.
inline constexpr int kMsgCheckSkipped = 7155;
inline constexpr int kMsgCheckCancelled = 7156;
// The window and its menu entry.
inline constexpr int kMsgCheckConnectionMenu = 7157;
inline constexpr int kMsgCheckAgain = 7158;
inline constexpr int kMsgCheckConnectionRunning = 7159;

// Help > "Save Connection Log…": the menu entry, the file dialog's title and
// filter, and what the save ends with.
inline constexpr int kMsgSaveConnectionLog = 7160;
inline constexpr int kMsgConnectionLogTitle = 7161;
inline constexpr int kMsgConnectionLogFilter = 7162;
inline constexpr int kMsgConnectionLogSaved = 7163;
inline constexpr int kMsgConnectionLogNotSaved = 7164;

// The radio-answer step of the check: the radio answers, but its block
// replies fail their checksum (%1 the reply).
inline constexpr int kMsgCheckBlocksDamaged = 7170;
inline constexpr int kMsgCheckBlocksDamagedAdvice = 7171;

// The port step for a number no port has (%1 "COM99"), what to do about a
// port that is missing or wrong (%1 how the port is chosen here: the
// program's menu path, the command line's option) ...
inline constexpr int kMsgCheckNoSuchPort = 7752;
inline constexpr int kMsgCheckChooseThePort = 7753;
// ... every other program that has the port open (%1 the device, %2 the
// programs, each "%1 (process %2)") ...
inline constexpr int kMsgCheckOpenElsewhere = 7750;
inline constexpr int kMsgCheckProcess = 7751;
// ... and the other edition's radio, where the check can be run for it (%1
// the command line's option).
inline constexpr int kMsgCheckOtherEdition = 7754;

// Added lines in the boxes of a transfer that went wrong: the radio asked
// for the block again and again (%1 its address), a write stopped part-way,
// and a write whose blocks do not read back as written: what those blocks
// hold (%1 the list of the areas below), and what to do.
inline constexpr int kMsgRadioKeptAskingResend = 7755;
inline constexpr int kMsgWritePartWay = 7756;
inline constexpr int kMsgBlocksHold = 7757;
inline constexpr int kMsgBlocksHoldInUseList = 7758;
inline constexpr int kMsgBlocksHoldScanList = 7759;
inline constexpr int kMsgBlocksHoldOther = 7760;
inline constexpr int kMsgWriteAgain = 7761;
inline constexpr int kMsgBlocksHoldJoin = 7762;  // "%1; %2": two items of that list

}  // namespace kd52l
