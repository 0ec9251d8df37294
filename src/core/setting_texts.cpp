#include "core/setting_texts.h"

#include <algorithm>
#include <string>

#include "core/channel_grid_texts.h"
#include "core/core_messages.h"
#include "core/message_table.h"
#include "core/model_information_text.h"
#include "core/record_text.h"
#include "model/channel_table.h"
#include "model/edition_profile.h"
#include "model/model_information_record.h"
#include "model/option_record.h"
#include "model/radio_data.h"
#include "model/value_codecs.h"

namespace kd52l {

namespace {

void Numbers(int from, int to, QStringList& out) {
  for (int i = from; i <= to; ++i) out << QString::number(i);
}

// Seconds with one decimal, i tenths.
QString Tenths(int i) {
  return QString::number(i / 10) + QLatin1Char('.') + QString::number(i % 10);
}

// What a list shows for a stored position: that item, or its first item when
// the position is outside it (the value itself is kept untouched).
QString ShownAt(const QStringList& list, int position) {
  return ListItemAt(list, position);
}

// What a list shows for a stored number that it lists by text.
QString ShownByText(const QStringList& list, int value) {
  const int at = list.indexOf(QString::number(value));
  return ListItemAt(list, at);
}

}  // namespace

// ---- Function options --------------------------------------------------------

OptionChoiceLists OptionChoices(const MessageTable& m, const ChannelTable& channels) {
  OptionChoiceLists c;
  auto& l = c.lists;
  const QString none = m.Message(kMsgNone);
  const QString minutes = m.Message(kMsgMinutes);
  const QString hours = m.Message(kMsgHours);

  for (const ChannelRecord& r : channels.records) {
    if (r.ChID != 0 && r.Valid == 1) l[0] << QString::number(r.ChID);
  }
  l[1] = {"2.5K", "5K", "6.25K", "10K", "12.5K", "20K", "25K", "30K", "50K"};
  l[2] = {none};
  for (int i = 1; i <= 30; ++i) l[2] << QString::number(i) + minutes;
  c.shortTimeout = {QString::number(1) + minutes, QString::number(2) + minutes,
                    QString::number(3) + minutes};
  Numbers(1, 16, l[3]);
  l[4] = {none, QStringLiteral("30 ") + minutes, QStringLiteral("1 ") + hours,
          QStringLiteral("2 ") + hours};
  Numbers(0, 9, l[5]);
  Numbers(1, 30, l[6]);
  l[7] = {m.Message(kMsgScanResumeTimeOperated), m.Message(kMsgScanResumeCarrierOperated),
          m.Message(kMsgScanResumeSearch)};
  l[8] = {m.Message(kMsgShowChannel), m.Message(kMsgShowFrequency), m.Message(kMsgShowName)};
  l[9] = {none, m.Message(kMsgTailTone), m.Message(kMsgPhase120), m.Message(kMsgPhase180),
          m.Message(kMsgPhase240)};
  l[10] = {none, QStringLiteral("55.2Hz"), QStringLiteral("259.2Hz")};
  l[11] = {m.Message(kMsgMonitor), m.Message(kMsgSquelchOff)};
  l[12] = {m.Message(kMsgScanRangeFullBand), m.Message(kMsgScanRangeMemory)};
  l[13] = {m.Message(kMsgSwitchOff), m.Message(kMsgSwitchOn)};
  l[14] = {none, m.Message(kMsgOptionOn)};
  l[15] = {m.Message(kMsgPowerOnShowsText), m.Message(kMsgPowerOnShowsVoltage)};
  return c;
}

std::vector<SettingGroup> OptionSettingTexts(const RadioData& data, const MessageTable& m) {
  const EditionProfile& profile = *data.profile;
  const OptionRecord& o = data.header.Option;
  const OptionChoiceLists c = OptionChoices(m, data.channels);
  const auto& l = c.lists;
  auto caption = [&](int list) { return m.Message(kMsgFirstOptionCaption + list); };

  // Edition A's 149 MHz band offers the short time-out list in place of the
  // long one; it shows the long list's choice when it has it.
  QString timeout = ShownAt(l[2], o.Tot);
  if (profile.shortTimeoutListFreeNet && data.band.variant == 0 &&
      !c.shortTimeout.contains(timeout))
    timeout = c.shortTimeout.front();
  const bool editionBLists = !profile.hideFreeNetOptionLists;
  const bool channelDisplay = ShownAt(l[8], o.DisplayMode) == l[8].front();

  std::vector<SettingGroup> groups(6);
  for (int f = 0; f < 6; ++f)
    groups[static_cast<size_t>(f)].title = m.Message(kMsgFirstOptionGroup + f);
  auto add = [&](int frame, int list, const QString& value) {
    groups[static_cast<size_t>(frame)].settings.push_back({caption(list), value});
  };
  add(0, 0, ShownByText(l[0], o.MemChannel + 1));
  add(0, 8, ShownAt(l[8], o.DisplayMode));
  // The channel memory choice only shows beside the channel display mode.
  if (editionBLists && channelDisplay) add(0, 13, ShownAt(l[13], o.BandMemoryB));
  if (editionBLists) add(0, 12, ShownAt(l[12], o.BandMemoryA));
  QString text = FromRecordText(PadRight(TrimName(o.PowerOnText), kPowerOnTextLength));
  groups[1].settings.push_back({m.Message(kMsgPowerOnText), text.trimmed()});
  add(2, 3, ShownByText(l[3], o.MicGain));
  add(2, 6, ShownByText(l[6], o.Volume));
  add(2, 14, ShownAt(l[14], o.KeyTone));
  add(3, 4, ShownAt(l[4], o.AutoPowerOff));
  add(3, 15, ShownAt(l[15], o.PowerOnMode));
  add(4, 9, ShownAt(l[9], o.TailMode));
  add(4, 10, ShownAt(l[10], o.TailFreq));
  add(5, 2, timeout);
  add(5, 11, ShownAt(l[11], o.SqlKey));
  add(5, 5, ShownAt(l[5], o.SqlLevel));
  add(5, 1, ShownAt(l[1], o.StepIndex));
  if (editionBLists) add(5, 7, ShownAt(l[7], o.ScanMethod));

  // The check boxes; "Disable initialization" is ticked while the radio's
  // initialisation is not enabled.
  SettingGroup checks;
  const QString on = m.Message(kMsgCellOn);
  const QString off = m.Message(kMsgCellOff);
  const bool ticked[4] = {o.RealtimeSave != 0, o.ChannelMenuOff != 0, o.InitEnable == 0,
                          o.FunctionLock != 0};
  for (int i = 0; i < 4; ++i)
    checks.settings.push_back({m.Message(kMsgFirstOptionCheck + i), ticked[i] ? on : off});
  groups.push_back(std::move(checks));
  return groups;
}

// ---- Scan settings -----------------------------------------------------------

ScanChoiceLists ScanChoices(const MessageTable& m, const ChannelTable& channels) {
  ScanChoiceLists c;
  auto& l = c.lists;
  const QString p = m.Message(kMsgPriorityChannel);
  l[0] = {m.Message(kMsgScanOff), m.Message(kMsgScanOn)};
  l[1] = {m.Message(kMsgScanOff), p + QStringLiteral("1"), p + QStringLiteral("2"),
          p + QStringLiteral("1") + QStringLiteral(" + ") + p + QStringLiteral("2")};

  // Priority channels: the memory channels in use, by number.
  std::vector<int> numbers;
  for (int n = 1; n < kChannelCount; ++n) {
    const ChannelRecord& r = channels[n];
    if (r.Valid > 0 && std::find(numbers.begin(), numbers.end(), r.ChID) == numbers.end())
      numbers.push_back(r.ChID);
  }
  std::stable_sort(numbers.begin(), numbers.end());
  for (int n : numbers) l[2] << QString::number(n);
  l[4] = l[2];

  for (int i = 5; i <= 50; ++i) l[7] << Tenths(i);
  l[8] = l[7];
  for (int i = 1; i <= 50; ++i) l[9] << Tenths(i);
  l[10] = l[9];
  l[11] = {m.Message(kMsgScanTypeTimeOperated), m.Message(kMsgScanTypeCarrierOperated),
           m.Message(kMsgScanTypeSearch), m.Message(kMsgScanTypePriority)};
  for (int i = 2; i <= 255; ++i) l[12] << QString::number(i * 25);

  const QString talkback = QStringLiteral(" + ") + m.Message(kMsgRevertTalkback);
  c.revertChoices = {m.Message(kMsgRevertSelected),
                     m.Message(kMsgRevertSelected) + talkback,
                     p + QStringLiteral("1"),
                     p + QStringLiteral("2"),
                     m.Message(kMsgRevertLastCalled),
                     m.Message(kMsgRevertLastUsed),
                     p + QStringLiteral("1") + talkback,
                     p + QStringLiteral("2") + talkback};
  return c;
}

std::array<bool, kRevertChoiceCount> RevertChoicesFor(int priorityMode) {
  // The choices that name a priority channel only make sense when that
  // channel is in the priority mode.
  switch (priorityMode) {
    case 1:
      return {true, true, true, false, true, true, true, false};
    case 2:
      return {true, true, false, true, true, true, false, true};
    case 3:
      return {true, true, true, true, true, true, true, true};
    default:
      return {true, true, false, false, true, true, false, false};
  }
}

std::vector<SettingText> ScanSettingTexts(const RadioData& data, const MessageTable& m) {
  const auto& s = data.header.Option.ScanSettings;
  const ScanChoiceLists c = ScanChoices(m, data.channels);
  const auto& l = c.lists;
  auto channel = [&](int list, int stored) { return ShownByText(l[list], stored + 1); };
  // The revert list offers what the priority mode allows; a stored choice it
  // does not offer shows as its first entry.
  const int mode = s[kPriorityMode] < l[1].size() ? s[kPriorityMode] : 0;
  const auto offered = RevertChoicesFor(mode);
  const int wanted = s[kRevertChannel] < kRevertChoiceCount ? s[kRevertChannel] : 0;
  const QString revert = c.revertChoices[offered[static_cast<size_t>(wanted)] ? wanted : 0];

  return {
      {m.Message(kMsgScanMode), ShownAt(l[0], s[kScanOn])},
      {m.Message(kMsgPriorityChannel), ShownAt(l[1], s[kPriorityMode])},
      {m.Message(kMsgPriorityChannel1), channel(2, s[kPriorityCh1])},
      {m.Message(kMsgPriorityChannel2), channel(4, s[kPriorityCh2])},
      {m.Message(kMsgRevertChannel), revert},
      {m.Message(kMsgScanBackTimeA), ShownAt(l[7], s[kScanBackA])},
      {m.Message(kMsgScanBackTimeB), ShownAt(l[8], s[kScanBackB])},
      {m.Message(kMsgRxResumeDelay), ShownAt(l[9], s[kRxResume])},
      {m.Message(kMsgTxResumeDelay), ShownAt(l[10], s[kTxResume])},
  };
}

// ---- Model information -------------------------------------------------------

std::vector<SettingText> ModelInfoTexts(const ModelInformationRecord& info,
                                        const EditionProfile& profile, int languageNumber) {
  std::vector<SettingText> rows;
  for (const InfoField& f : ModelInformationFields(info, profile, languageNumber)) {
    QString value = f.value;
    value.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    rows.push_back({f.caption, value});
  }
  return rows;
}

}  // namespace kd52l
