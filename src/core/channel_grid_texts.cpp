#include "core/channel_grid_texts.h"

#include "core/core_messages.h"
#include "core/message_table.h"
#include "model/value_codecs.h"

namespace kd52l {

ChannelGridTexts::ChannelGridTexts() {
  bandwidth = {QStringLiteral("12.5KHz"), QStringLiteral("20KHz"), QStringLiteral("25KHz")};
  power = {QString(), QString(), QString()};
  lockMode = {QString(), QStringLiteral("Repeater"), QStringLiteral("Busy")};
  txBan = {QString(), QString()};
  scan = {QString(), QString()};
  reverse = {QString(), QString()};
  net = {QString(), QString()};
  sqlCon = {QString(), QString()};
  codeType = {QString(), QStringLiteral("CTCSS"), QStringLiteral("DCS")};
  for (std::string_view tone : kCtcssTable)
    ctcss << QString::fromLatin1(tone.data(), static_cast<int>(tone.size()));
  dcs.reserve(1024);
  for (const char* polarity : {"N", "I"}) {
    for (int code = 0; code < 512; ++code)
      dcs << QString::fromStdString(OctalCode(code, 3)) + QLatin1String(polarity);
  }
}

void ChannelGridTexts::LoadLanguage(const MessageTable& m) {
  headers[kColLabel] = m.Message(kMsgChannelColumn);
  headers[kColRxFre] = m.Message(kMsgRxFrequency);
  headers[kColTxFre] = m.Message(kMsgTxFrequency);
  headers[kColName] = m.Message(kMsgChannelName);
  headers[kColWN] = m.Message(kMsgWidth);
  headers[kColPower] = m.Message(kMsgPower);
  headers[kColRepLock] = m.Message(kMsgLockout);
  headers[kColTxBan] = m.Message(kMsgTxInhibit);
  headers[kColScan] = m.Message(kMsgScanColumn);
  headers[kColReverse] = m.Message(kMsgReverse);
  headers[kColNet] = m.Message(kMsgNet);
  // Two lines: "tone" above "decode" / "encode".
  headers[kColRxTone] = m.Message(kMsgToneHeading) + QLatin1String("\r\n") + m.Message(kMsgDecode);
  headers[kColTxTone] = m.Message(kMsgToneHeading) + QLatin1String("\r\n") + m.Message(kMsgEncode);
  headers[kColSqlCon] = m.Message(kMsgSqlMode);
  headers[kColSpare].clear();

  power[0] = m.Message(kMsgPowerLow);
  power[1] = m.Message(kMsgPowerMiddle);
  power[2] = m.Message(kMsgPowerHigh);
  lockMode[0] = m.Message(kMsgNone);
  txBan[0] = m.Message(kMsgCellOff);
  txBan[1] = m.Message(kMsgCellOn);
  scan[0] = m.Message(kMsgCellNo);
  scan[1] = m.Message(kMsgCellYes);
  reverse[0] = m.Message(kMsgCellOff);
  reverse[1] = m.Message(kMsgCellOn);
  net[0] = m.Message(kMsgCellOff);
  net[1] = m.Message(kMsgCellOn);
  sqlCon[0] = m.Message(kMsgSqlCarrier);
  sqlCon[1] = m.Message(kMsgSqlTone);
  codeType[0] = m.Message(kMsgNone);
}

QString ListItemAt(const QStringList& list, int index) {
  if (list.isEmpty()) return {};
  if (index < 0 || index >= list.size()) return list.front();
  return list[index];
}

int ListFindText(const QStringList& list, const QString& text) {
  if (list.isEmpty()) return -1;
  const int i = list.indexOf(text);
  return i < 0 ? 0 : i;
}

const QStringList* ListOfColumn(const ChannelGridTexts& t, int column) {
  switch (column) {
    case kColWN:
      return &t.bandwidth;
    case kColPower:
      return &t.power;
    case kColRepLock:
      return &t.lockMode;
    case kColTxBan:
      return &t.txBan;
    case kColScan:
      return &t.scan;
    case kColReverse:
      return &t.reverse;
    case kColNet:
      return &t.net;
    case kColSqlCon:
      return &t.sqlCon;
    default:
      return nullptr;
  }
}

}  // namespace kd52l
