#pragma once
// A comparison of two documents as texts: the captions and values the grid
// and the settings dialogs show, side by side, for the Compare window, and
// the change lines and JSON of `kd52l-cli diff` and `write --plan`.

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <vector>

#include "model/document_compare.h"

namespace kd52l {

class MessageTable;
struct ChannelGridTexts;

// Message numbers of the comparison's texts.
enum CompareMessage : int {
  kMsgCompareMenu = 6700,
  kMsgCompareTitle = 6701,
  kMsgCompareWithFile = 6702,
  kMsgCompareWithRadio = 6703,
  kMsgCompareItem = 6704,
  kMsgCompareOpenData = 6705,
  kMsgCompareRadioSide = 6706,
  kMsgCompareOnlyDifferences = 6707,
  kMsgCompareTakeLeft = 6708,
  kMsgCompareTakeRight = 6709,
  kMsgCompareTakeAllLeft = 6710,
  kMsgCompareTakeAllRight = 6711,
  kMsgCompareSwap = 6712,
  kMsgCompareNext = 6713,
  kMsgComparePrevious = 6714,
  kMsgCompareClose = 6715,
  kMsgCompareAreaVfo = 6716,
  kMsgCompareAreaChannels = 6717,
  kMsgCompareAreaOptions = 6718,
  kMsgCompareAreaPowerOn = 6719,
  kMsgCompareAreaScan = 6720,
  kMsgCompareAreaModelInfo = 6721,
  kMsgCompareChannel = 6722,  // "Channel %1"
  kMsgCompareNotInUse = 6723,
  kMsgCompareSame = 6724,
  kMsgCompareDifferences = 6725,            // %1 differences, %2 blocks a write would change
  kMsgCompareOneDifference = 7740,          // ... for 1 difference
  kMsgCompareOneBlock = 7741,               // ... for 1 block
  kMsgCompareOneDifferenceOneBlock = 7742,  // ... for both
  kMsgCompareEditions = 6726,               // %1, %2 the two editions
  kMsgCompareBands = 6727,                  // %1, %2 the two band strings
  kMsgCompareHiddenBytes = 6728,            // %1 the blocks
  kMsgCompareDamaged = 6729,
  kMsgCompareTakeStep = 6730,     // the undo step's name
  kMsgCompareFileRefused = 6731,  // %1 the file, the reason on the next line
  kMsgCompareBackupSide = 6732,   // %1 the backup's date and time
  kMsgCompareWithCurrent = 6733,  // the Backups window's button
  kMsgCompareNothing = 6734,      // nothing compared yet
  kMsgCompareRefusedTake = 6735,
};

// One row the window lists: an area's heading (index -1), a channel or a
// setting, or a field of a channel (field > 0, a grid column).
struct CompareRowText {
  CompareArea area = CompareArea::Channel;
  int index = -1;
  int field = 0;
  QString item;
  QString left;
  QString right;
  bool differs = false;
};

// Every row of the two documents by area, differing or not: the VFO, the
// channels in use on either side (each followed by its shown fields), the
// function options, the power-on text, the scan settings and, when a side
// holds one read from a radio, the model information.
std::vector<CompareRowText> CompareRows(const DocumentComparison& comparison, const RadioData& left,
                                        const RadioData& right, const MessageTable& messages);

// The texts of one side in one row.
QString ChannelFieldCaption(const ChannelGridTexts& texts, ChannelField field);
QString OptionFieldCaption(const MessageTable& messages, OptionField field);
QString OptionFieldValue(const MessageTable& messages, const RadioData& data, OptionField field);
QString ScanSettingCaption(const MessageTable& messages, int setting);
QString ScanSettingValue(const MessageTable& messages, const RadioData& data, int setting);
QString PowerOnTextValue(const RadioData& data);

// The summary under the list: equal, how many differences and blocks, or
// why the two cannot be compared field by field.
QString CompareSummary(const DocumentComparison& comparison, const RadioData& left,
                       const RadioData& right, const MessageTable& messages);

// The change lines of the command line, one difference a line, with fixed
// English keys scripts can match and the values as the program shows them:
//   channel 12 name: "RPT1" -> "RPT2"
//   option volume: "3" -> "5"
// Empty when the documents are equal.
QStringList CompareLines(const DocumentComparison& comparison, const RadioData& left,
                         const RadioData& right, const MessageTable& messages);
// The same as JSON: {"equal": bool, "mismatch": ..., "differences": [{"area",
// "channel"|"key", "field", "left", "right"}...], "sameBytes", "blocks"}.
QJsonObject CompareJson(const DocumentComparison& comparison, const RadioData& left,
                        const RadioData& right, const MessageTable& messages);

}  // namespace kd52l
