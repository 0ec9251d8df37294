#include "core/compare_texts.h"

#include <QJsonArray>
#include <algorithm>
#include <array>

#include "core/address_text.h"
#include "core/channel_cell_text.h"
#include "core/channel_grid_texts.h"
#include "core/core_messages.h"
#include "core/message_table.h"
#include "core/record_text.h"
#include "core/setting_texts.h"
#include "model/band_plan.h"
#include "model/option_record.h"
#include "model/value_codecs.h"

namespace kd52l {

namespace {

// How an option's stored value turns into the text its dialog list shows.
enum class Shown { Position, Number, Channel, Check, CheckInverted };

struct OptionShown {
  Shown how;
  int list;  // the options dialog's list (caption 1702 + list), or the check box 0..3
  const char* key;
};

// In the order of OptionField.
constexpr std::array<OptionShown, kOptionFieldCount> kOptionShown = {{
    {Shown::Channel, 0, "mem-channel"},
    {Shown::Position, 8, "display-mode"},
    {Shown::Position, 13, "band-memory-b"},
    {Shown::Position, 12, "band-memory-a"},
    {Shown::Number, 3, "mic-gain"},
    {Shown::Number, 6, "volume"},
    {Shown::Position, 14, "key-tone"},
    {Shown::Position, 4, "auto-power-off"},
    {Shown::Position, 15, "power-on-mode"},
    {Shown::Position, 9, "tail-mode"},
    {Shown::Position, 10, "tail-freq"},
    {Shown::Position, 2, "tot"},
    {Shown::Position, 11, "sql-key"},
    {Shown::Position, 5, "sql-level"},
    {Shown::Position, 1, "step"},
    {Shown::Position, 7, "scan-method"},
    {Shown::Check, 0, "realtime-save"},
    {Shown::Check, 1, "channel-menu-off"},
    {Shown::CheckInverted, 2, "init-disabled"},
    {Shown::Check, 3, "function-lock"},
}};

constexpr std::array<const char*, kScanSettingsUsed> kScanKeys = {
    "scan-on",     "priority-mode", "priority-ch1", "priority-ch2", "revert-channel",
    "scan-back-a", "scan-back-b",   "rx-resume",    "tx-resume"};

// In grid column order (ChannelField 1..13).
constexpr std::array<const char*, 14> kFieldKeys = {
    "",           "rx frequency", "tx frequency", "name", "bandwidth", "power",   "lock",
    "tx inhibit", "scan",         "reverse",      "net",  "rx tone",   "tx tone", "squelch"};

const OptionShown& ShownOf(OptionField field) {
  return kOptionShown.at(static_cast<size_t>(field));
}

// A stored position as its list shows it; a position the list does not have
// shows as the number itself, so a comparison never hides a strange value.
QString ChoiceText(const QStringList& list, int position) {
  if (position >= 0 && position < list.size()) return list[position];
  return QString::number(position);
}

QString OneLine(QString text) {
  return text.replace(QLatin1Char('\r'), QString()).replace(QLatin1Char('\n'), QLatin1Char(' '));
}

int Column(ChannelField field) {
  return static_cast<int>(field);
}

QString ChannelItem(const MessageTable& m, int channel) {
  return channel == 0 ? m.Message(kMsgCompareAreaVfo) : m.Message(kMsgCompareChannel).arg(channel);
}

// What a channel row shows for one side: its receive frequency and name.
QString ChannelSummary(const RadioData& data, const ChannelGridTexts& texts, int channel,
                       const MessageTable& m) {
  if (data.channels[channel].Valid != 1) return m.Message(kMsgCompareNotInUse);
  const QString name = ChannelFieldText(data, texts, channel, kColName);
  const QString fre = ChannelFieldText(data, texts, channel, kColRxFre);
  return name.isEmpty() ? fre : fre + QStringLiteral("  ") + name;
}

QString BlockList(const std::vector<int>& blocks) {
  const AddressList list = ListAddresses(blocks);
  QStringList out = list.shown;
  if (list.more > 0) out << QStringLiteral("…");
  return out.join(QLatin1Char(' '));
}

QString BandText(const RadioData& data) {
  return QString::fromStdString(data.band.bandString);
}

}  // namespace

QString ChannelFieldCaption(const ChannelGridTexts& texts, ChannelField field) {
  return OneLine(texts.headers.at(static_cast<size_t>(Column(field)))).simplified();
}

QString OptionFieldCaption(const MessageTable& m, OptionField field) {
  const OptionShown& s = ShownOf(field);
  if (s.how == Shown::Check || s.how == Shown::CheckInverted)
    return m.Message(kMsgFirstOptionCheck + s.list);
  return m.Message(kMsgFirstOptionCaption + s.list);
}

QString OptionFieldValue(const MessageTable& m, const RadioData& data, OptionField field) {
  const OptionShown& s = ShownOf(field);
  const int value = OptionValue(data.header.Option, field);
  switch (s.how) {
    case Shown::Channel:
      return QString::number(value + 1);
    case Shown::Number:
      return QString::number(value);
    case Shown::Check:
      return m.Message(value != 0 ? kMsgCellOn : kMsgCellOff);
    case Shown::CheckInverted:
      return m.Message(value == 0 ? kMsgCellOn : kMsgCellOff);
    case Shown::Position:
      break;
  }
  const OptionChoiceLists lists = OptionChoices(m, data.channels);
  return ChoiceText(lists.lists.at(static_cast<size_t>(s.list)), value);
}

QString ScanSettingCaption(const MessageTable& m, int setting) {
  return m.Message(kMsgFirstScanSetting + setting);
}

QString ScanSettingValue(const MessageTable& m, const RadioData& data, int setting) {
  const int value = data.header.Option.ScanSettings.at(static_cast<size_t>(setting));
  switch (setting) {
    case kPriorityCh1:
    case kPriorityCh2:
      return QString::number(value + 1);
    default:
      break;
  }
  const ScanChoiceLists c = ScanChoices(m, data.channels);
  if (setting == kRevertChannel) return ChoiceText(c.revertChoices, value);
  static constexpr std::array<int, kScanSettingsUsed> kList = {0, 1, 2, 4, -1, 7, 8, 9, 10};
  return ChoiceText(c.lists.at(static_cast<size_t>(kList.at(static_cast<size_t>(setting)))), value);
}

QString PowerOnTextValue(const RadioData& data) {
  return FromRecordText(TrimName(data.header.Option.PowerOnText)).trimmed();
}

std::vector<CompareRowText> CompareRows(const DocumentComparison& cmp, const RadioData& left,
                                        const RadioData& right, const MessageTable& m) {
  std::vector<CompareRowText> rows;
  if (cmp.mismatch != CompareMismatch::None) return rows;
  ChannelGridTexts texts;
  texts.LoadLanguage(m);

  std::vector<ChannelField> shown;
  for (ChannelField f : kComparedChannelFields)
    if (IsChannelFieldCompared(*left.profile, left.band.variant, f)) shown.push_back(f);

  auto heading = [&](CompareArea area, int message) {
    rows.push_back({area, -1, 0, m.Message(message), {}, {}, false});
  };
  size_t next = 0;  // the next channel difference
  auto channelRows = [&](int ch) {
    const bool differs = next < cmp.channels.size() && cmp.channels[next].channel == ch;
    const ChannelDifference* d = differs ? &cmp.channels[next++] : nullptr;
    const CompareArea area = ch == 0 ? CompareArea::Vfo : CompareArea::Channel;
    rows.push_back({area, ch, 0, ChannelItem(m, ch), ChannelSummary(left, texts, ch, m),
                    ChannelSummary(right, texts, ch, m), differs});
    for (ChannelField f : shown) {
      const QString l = ChannelFieldText(left, texts, ch, Column(f));
      const QString r = ChannelFieldText(right, texts, ch, Column(f));
      // A channel in use on one side only lists all its fields, but an empty
      // name beside nothing is no difference to look at.
      const bool fieldDiffers =
          d && l != r && std::find(d->fields.begin(), d->fields.end(), f) != d->fields.end();
      rows.push_back({area, ch, Column(f), ChannelFieldCaption(texts, f), l, r, fieldDiffers});
    }
  };

  heading(CompareArea::Vfo, kMsgCompareAreaVfo);
  channelRows(0);
  heading(CompareArea::Channel, kMsgCompareAreaChannels);
  for (int ch = 1; ch < kChannelCount; ++ch) {
    if (left.channels[ch].Valid == 1 || right.channels[ch].Valid == 1) channelRows(ch);
  }

  heading(CompareArea::Options, kMsgCompareAreaOptions);
  for (int i = 0; i < kOptionFieldCount; ++i) {
    const auto f = static_cast<OptionField>(i);
    const bool differs = OptionValue(left.header.Option, f) != OptionValue(right.header.Option, f);
    rows.push_back({CompareArea::Options, i, 0, OptionFieldCaption(m, f),
                    OptionFieldValue(m, left, f), OptionFieldValue(m, right, f), differs});
  }
  heading(CompareArea::PowerOnText, kMsgCompareAreaPowerOn);
  rows.push_back({CompareArea::PowerOnText, 0, 0, m.Message(kMsgPowerOnText),
                  PowerOnTextValue(left), PowerOnTextValue(right), cmp.powerOnTextDiffers});
  heading(CompareArea::Scan, kMsgCompareAreaScan);
  for (int s = 0; s < kScanSettingsUsed; ++s) {
    const auto at = static_cast<size_t>(s);
    rows.push_back({CompareArea::Scan, s, 0, ScanSettingCaption(m, s), ScanSettingValue(m, left, s),
                    ScanSettingValue(m, right, s),
                    left.header.Option.ScanSettings[at] != right.header.Option.ScanSettings[at]});
  }

  if (left.modelInfoRead || right.modelInfoRead) {
    heading(CompareArea::ModelInfo, kMsgCompareAreaModelInfo);
    const auto infoL = ModelInfoTexts(left.modelInfo, *left.profile, m.LanguageNumber());
    const auto infoR = ModelInfoTexts(right.modelInfo, *right.profile, m.LanguageNumber());
    for (size_t i = 0; i < infoL.size() && i < infoR.size(); ++i) {
      const QString l = left.modelInfoRead ? infoL[i].value : QString();
      const QString r = right.modelInfoRead ? infoR[i].value : QString();
      rows.push_back(
          {CompareArea::ModelInfo, static_cast<int>(i), 0, infoL[i].caption, l, r, l != r});
    }
  }
  return rows;
}

QString CompareSummary(const DocumentComparison& cmp, const RadioData& left, const RadioData& right,
                       const MessageTable& m) {
  switch (cmp.mismatch) {
    case CompareMismatch::Edition:
      return m.Message(kMsgCompareEditions)
          .arg(QString::fromLatin1(left.profile->modelString.data(),
                                   static_cast<qsizetype>(left.profile->modelString.size())),
               QString::fromLatin1(right.profile->modelString.data(),
                                   static_cast<qsizetype>(right.profile->modelString.size())));
    case CompareMismatch::Band:
      return m.Message(kMsgCompareBands).arg(BandText(left), BandText(right));
    case CompareMismatch::None:
      break;
  }
  if (cmp.encodeFailed) return m.Message(kMsgCompareDamaged);
  const size_t count = cmp.Items().size();
  if (count == 0 && !cmp.sameBytes)
    return m.Message(kMsgCompareHiddenBytes).arg(BlockList(cmp.differingBlocks));
  if (count == 0) return m.Message(kMsgCompareSame);
  // "1 difference", "1 block": English counts in the singular too.
  const size_t blocks = cmp.differingBlocks.size();
  const int text = count == 1
                       ? (blocks == 1 ? kMsgCompareOneDifferenceOneBlock : kMsgCompareOneDifference)
                       : (blocks == 1 ? kMsgCompareOneBlock : kMsgCompareDifferences);
  return m.Message(text).arg(count).arg(blocks);
}

namespace {

struct Change {
  QString area;  // "channel", "vfo", "option", "scan", "power-on text", ...
  int channel = -1;
  QString key;  // the field or setting
  QString left, right;
};

std::vector<Change> Changes(const DocumentComparison& cmp, const RadioData& left,
                            const RadioData& right, const MessageTable& m) {
  std::vector<Change> out;
  switch (cmp.mismatch) {
    case CompareMismatch::Edition:
      out.push_back({QStringLiteral("edition"),
                     -1,
                     {},
                     QString(QLatin1Char(left.profile->edition)),
                     QString(QLatin1Char(right.profile->edition))});
      return out;
    case CompareMismatch::Band:
      out.push_back({QStringLiteral("band"), -1, {}, BandText(left), BandText(right)});
      return out;
    case CompareMismatch::None:
      break;
  }
  ChannelGridTexts texts;
  texts.LoadLanguage(m);
  for (const ChannelDifference& d : cmp.channels) {
    const QString area = d.channel == 0 ? QStringLiteral("vfo") : QStringLiteral("channel");
    if (d.inUseChanged) {
      const bool l = left.channels[d.channel].Valid == 1;
      out.push_back({area, d.channel, QStringLiteral("in use"),
                     l ? QStringLiteral("yes") : QStringLiteral("no"),
                     l ? QStringLiteral("no") : QStringLiteral("yes")});
    }
    for (ChannelField f : d.fields) {
      const QString l = ChannelFieldText(left, texts, d.channel, Column(f));
      const QString r = ChannelFieldText(right, texts, d.channel, Column(f));
      if (l == r) continue;
      out.push_back(
          {area, d.channel, QLatin1String(kFieldKeys.at(static_cast<size_t>(Column(f)))), l, r});
    }
  }
  for (const OptionDifference& o : cmp.options) {
    out.push_back({QStringLiteral("option"), -1, QLatin1String(ShownOf(o.field).key),
                   OptionFieldValue(m, left, o.field), OptionFieldValue(m, right, o.field)});
  }
  if (cmp.powerOnTextDiffers) {
    out.push_back(
        {QStringLiteral("power-on text"), -1, {}, PowerOnTextValue(left), PowerOnTextValue(right)});
  }
  for (const ScanDifference& s : cmp.scan) {
    out.push_back({QStringLiteral("scan"), -1,
                   QLatin1String(kScanKeys.at(static_cast<size_t>(s.setting))),
                   ScanSettingValue(m, left, s.setting), ScanSettingValue(m, right, s.setting)});
  }
  return out;
}

QString Quoted(const QString& text) {
  QString q = text;
  q.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
      .replace(QLatin1Char('"'), QStringLiteral("\\\""));
  return QLatin1Char('"') + q + QLatin1Char('"');
}

}  // namespace

QStringList CompareLines(const DocumentComparison& cmp, const RadioData& left,
                         const RadioData& right, const MessageTable& m) {
  QStringList lines;
  for (const Change& c : Changes(cmp, left, right, m)) {
    QString where = c.area;
    if (c.area == QLatin1String("channel")) where += QLatin1Char(' ') + QString::number(c.channel);
    if (!c.key.isEmpty()) where += QLatin1Char(' ') + c.key;
    lines << where + QStringLiteral(": ") + Quoted(c.left) + QStringLiteral(" -> ") +
                 Quoted(c.right);
  }
  if (cmp.mismatch == CompareMismatch::None) {
    if (cmp.encodeFailed) {
      lines << QStringLiteral("damaged values: one side cannot be written");
    } else if (lines.isEmpty() && !cmp.sameBytes) {
      lines << QStringLiteral("written bytes differ in blocks: ") + BlockList(cmp.differingBlocks);
    }
  }
  return lines;
}

QJsonObject CompareJson(const DocumentComparison& cmp, const RadioData& left,
                        const RadioData& right, const MessageTable& m) {
  QJsonObject root;
  root[QStringLiteral("equal")] = cmp.Equal();
  switch (cmp.mismatch) {
    case CompareMismatch::Edition:
      root[QStringLiteral("mismatch")] = QStringLiteral("edition");
      break;
    case CompareMismatch::Band:
      root[QStringLiteral("mismatch")] = QStringLiteral("band");
      break;
    case CompareMismatch::None:
      root[QStringLiteral("mismatch")] = QJsonValue();
      break;
  }
  QJsonArray list;
  for (const Change& c : Changes(cmp, left, right, m)) {
    QJsonObject d;
    d[QStringLiteral("area")] = c.area;
    if (c.channel >= 0) d[QStringLiteral("channel")] = c.channel;
    if (!c.key.isEmpty()) d[QStringLiteral("field")] = c.key;
    d[QStringLiteral("left")] = c.left;
    d[QStringLiteral("right")] = c.right;
    list.append(d);
  }
  root[QStringLiteral("differences")] = list;
  root[QStringLiteral("sameBytes")] = cmp.sameBytes;
  root[QStringLiteral("damaged")] = cmp.encodeFailed;
  QJsonArray blocks;
  for (int b : cmp.differingBlocks) blocks.append(b);
  root[QStringLiteral("blocks")] = blocks;
  return root;
}

}  // namespace kd52l
