#include "core/channel_cell_text.h"

#include "core/channel_grid_texts.h"
#include "model/channel_table.h"
#include "model/edition_profile.h"
#include "model/radio_data.h"
#include "model/value_codecs.h"

namespace kd52l {

namespace {

QString FromStd(const std::string& s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

QString ChannelFieldText(const RadioData& data, const ChannelGridTexts& texts, int tableIndex,
                         int col) {
  if (tableIndex < 0 || tableIndex >= kChannelCount) return {};
  const ChannelRecord& r = data.channels[tableIndex];
  if (r.Valid != 1) return {};
  switch (col) {
    case kColRxFre:
      return FromStd(FormatRxFre(r.RxFre));
    case kColTxFre:
      return FromStd(FormatTxFre(r.ShiftDir, r.OffsetFre, r.RxFre));
    case kColName:
      return QString::fromLatin1(TrimName(r.Name).c_str());
    case kColWN:
      return ListItemAt(texts.bandwidth, r.WN);
    case kColPower:
      return ListItemAt(texts.power, r.Power);
    case kColRepLock:
      return ListItemAt(texts.lockMode, r.RepLock);
    case kColTxBan:
      return ListItemAt(texts.txBan, r.TxBan);
    case kColScan:
      return ListItemAt(texts.scan, r.Scan);
    case kColReverse:
      return ListItemAt(texts.reverse, r.Reverse);
    case kColNet:
      return ListItemAt(texts.net, r.Net);
    case kColRxTone:
    case kColTxTone: {
      const bool rx = col == kColRxTone;
      const int type = rx ? r.RxCodeType : r.TxCodeType;
      if (type != 1 && type != 2) return texts.codeType.value(0);
      return FromStd(ToneText(type, rx ? r.RxCtcss : r.TxCtcss, rx ? r.RxDcs : r.TxDcs,
                              rx ? r.RxDcsInv : r.TxDcsInv, {}));
    }
    case kColSqlCon:
      return ListItemAt(texts.sqlCon, r.SqlCon);
    default:
      return {};
  }
}

QString ChannelCellText(const RadioData& data, const ChannelGridTexts& texts, int gridRow,
                        int gridColumn) {
  if (gridRow == 0) {
    if (gridColumn < 0 || gridColumn >= kGridColumns) return {};
    return texts.headers[static_cast<size_t>(gridColumn)];
  }
  const int index = ChannelOfRow(gridRow);
  if (index < 0 || index >= kChannelCount) return {};
  if (gridColumn == kColLabel) return QString::fromStdString(ChannelLabel(index));
  return ChannelFieldText(data, texts, index, gridColumn);
}

bool IsGridColumnShown(const EditionProfile& profile, int16_t bandVariant, int gridColumn) {
  if (!profile.freeNetColumnsHidden || !IsFreeNetLayout(profile, bandVariant)) return true;
  switch (gridColumn) {
    case kColTxFre:
    case kColWN:
    case kColPower:
    case kColReverse:
    case kColNet:
      return false;
    default:
      return true;
  }
}

bool IsGridRecordShown(const EditionProfile& profile, int tableIndex) {
  return tableIndex != 0 || profile.vfoRowVisible;
}

}  // namespace kd52l
