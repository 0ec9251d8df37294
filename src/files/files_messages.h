#pragma once
// Message numbers of the file layer's texts: why a row of a channel list was
// refused or changed. The texts live in the language files; the English ones
// are also built in (files/csv_reason.cpp) for the command line.

namespace kd52l {

// Refusals: the row lands nowhere.
inline constexpr int kMsgCsvModeNotFm = 6620;
inline constexpr int kMsgCsvNoFrequency = 6621;
inline constexpr int kMsgCsvFrequencyNotNumber = 6622;
inline constexpr int kMsgCsvNotFreeNetChannel = 6623;
inline constexpr int kMsgCsvOutsideReceiveBand = 6624;
inline constexpr int kMsgCsvFrequencyUnusable = 6625;
inline constexpr int kMsgCsvSplitWithoutOffset = 6626;
inline constexpr int kMsgCsvOffsetNotNumber = 6627;
inline constexpr int kMsgCsvDuplexUnknown = 6628;
inline constexpr int kMsgCsvCrossModeUnknown = 6629;
inline constexpr int kMsgCsvToneModeUnknown = 6630;
inline constexpr int kMsgCsvDcsPolarity = 6631;
inline constexpr int kMsgCsvCtcssUnknown = 6632;
inline constexpr int kMsgCsvDcsCode = 6633;
inline constexpr int kMsgCsvLocationNotNumber = 6634;
inline constexpr int kMsgCsvLocationOutside = 6635;
inline constexpr int kMsgCsvLocationTwice = 6636;
inline constexpr int kMsgCsvFieldCount = 6637;
inline constexpr int kMsgCsvNoFreeChannel = 6638;
// Adjustments: the channel holds another value than the row gave.
inline constexpr int kMsgCsvFrequencyMoved = 6640;
inline constexpr int kMsgCsvNameChanged = 6641;
inline constexpr int kMsgCsvBandwidthUnknown = 6642;
inline constexpr int kMsgCsvBandwidth20To25 = 6643;
inline constexpr int kMsgCsvPowerChanged = 6644;
inline constexpr int kMsgCsvPowerUnknown = 6645;
inline constexpr int kMsgCsvTransmitToBandEdge = 6646;
inline constexpr int kMsgCsvTransmitMoved = 6647;
inline constexpr int kMsgCsvFreeNetNoShift = 6648;
inline constexpr int kMsgCsvLockoutOff = 6649;
inline constexpr int kMsgCsvReverseOff = 6650;
inline constexpr int kMsgCsvSquelchOff = 6651;
// Notes: kept as given, but the user should know.
inline constexpr int kMsgCsvTransmitOutsideKept = 6652;
// A transmit frequency the band does not allow: the channel only listens.
inline constexpr int kMsgCsvReceiveOnly = 7470;

}  // namespace kd52l
