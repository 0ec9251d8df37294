#include "core/channel_grid_texts.h"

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
  headers[kColLabel] = m.Message(3006);
  headers[kColRxFre] = m.Message(1101);
  headers[kColTxFre] = m.Message(1140);
  headers[kColName] = m.Message(1103);
  headers[kColWN] = m.Message(1106);
  headers[kColPower] = m.Message(1109);
  headers[kColRepLock] = m.Message(1725);
  headers[kColTxBan] = m.Message(1105);
  headers[kColScan] = m.Message(1111);
  headers[kColReverse] = m.Message(1207);
  headers[kColNet] = m.Message(1114);
  // Two lines: "tone" above "decode" / "encode".
  headers[kColRxTone] = m.Message(1107) + QLatin1String("\r\n") + m.Message(1112);
  headers[kColTxTone] = m.Message(1107) + QLatin1String("\r\n") + m.Message(1113);
  headers[kColSqlCon] = m.Message(1745);
  headers[kColSpare].clear();

  power[0] = m.Message(1205);
  power[1] = m.Message(1221);
  power[2] = m.Message(1204);
  lockMode[0] = m.Message(1755);
  txBan[0] = m.Message(1208);
  txBan[1] = m.Message(1209);
  scan[0] = m.Message(1222);
  scan[1] = m.Message(1223);
  reverse[0] = m.Message(1208);
  reverse[1] = m.Message(1209);
  net[0] = m.Message(1208);
  net[1] = m.Message(1209);
  sqlCon[0] = m.Message(1784);
  sqlCon[1] = m.Message(1785);
  codeType[0] = m.Message(1755);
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
