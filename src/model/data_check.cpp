#include "model/data_check.h"

#include <cmath>
#include <string_view>

#include "model/channel_table.h"
#include "model/option_record.h"
#include "model/value_codecs.h"

namespace kd52l {

namespace {

// Sizes of the lists the grid offers for each field: a value beyond them has
// no text and no meaning for the radio.
constexpr int kBandwidthCount = 3;  // 12.5, 20, 25 kHz
constexpr int kPowerCount = 3;      // low, middle, high
constexpr int kLockModeCount = 3;   // off, repeater, busy
constexpr int kShiftCount = 3;      // simplex, +, -
constexpr int kToneTypeCount = 3;   // none, CTCSS, DCS
constexpr int kDcsCodeCount = 512;  // nine bits of octal code

bool InList(int value, int count) {
  return value >= 0 && value < count;
}

// A byte of text that decoding the radio's memory never gives: a control
// byte or one beyond ASCII (the radio shows letters, digits and "-", and
// blanks pad). A NUL ends the text and is no damage.
int FirstOddByte(std::string_view text) {
  for (const char c : text) {
    const auto b = static_cast<uint8_t>(c);
    if (b == 0) return -1;
    if (b < 0x20 || b >= 0x7F) return b;
  }
  return -1;
}

// A printable character the radio has no sign for (lower case, punctuation;
// a blank inside a name unless `blanksShown`): the radio's memory keeps it,
// but the radio and a read of it end the text there. The program's own
// windows never type one. Trailing blanks are padding.
int FirstUnshownChar(std::string_view text, bool blanksShown) {
  const std::string trimmed = TrimName(text);
  for (const char c : trimmed) {
    const auto b = static_cast<uint8_t>(c);
    if (NameCharAllowed(b) || (blanksShown && b == ' ')) continue;
    return b;
  }
  return -1;
}

bool ChannelInUse(const RadioData& data, int channel) {
  return channel >= 1 && channel < kChannelCount && data.channels[channel].Valid == 1;
}

// Within [low, high] to the 10 Hz the radio stores.
bool InBand(double fre, double low, double high) {
  return std::isfinite(fre) && CompareFre(fre, low, 5) >= 0 && CompareFre(fre, high, 5) <= 0;
}

}  // namespace

std::vector<DataProblem> Refusals(const std::vector<DataProblem>& problems) {
  std::vector<DataProblem> found;
  for (const DataProblem& p : problems)
    if (!p.warning) found.push_back(p);
  return found;
}

std::vector<DataProblem> Warnings(const std::vector<DataProblem>& problems) {
  std::vector<DataProblem> found;
  for (const DataProblem& p : problems)
    if (p.warning) found.push_back(p);
  return found;
}

bool BandUnknown(const RadioData& data) {
  const EditionProfile& p = *data.profile;
  return p.hasUnknownBand && (data.band.variant < 0 || data.band.variant >= p.bandCount);
}

bool IsFrequencyField(DataField field) {
  return field == DataField::RxFrequency || field == DataField::TxFrequency ||
         field == DataField::Offset;
}

std::vector<DataProblem> CheckData(const RadioData& data) {
  std::vector<DataProblem> problems;
  for (int n = 0; n < kChannelCount; ++n) {
    std::vector<DataProblem> found = CheckChannel(data, n);
    problems.insert(problems.end(), found.begin(), found.end());
    const ChannelRecord& r = data.channels[n];
    // An unused VFO goes to the radio as 0 MHz: the radio keeps it, the
    // windows never make it.
    if (n == 0 && r.Valid == 0) problems.push_back({0, DataField::InUse, 0, true});
    if (r.Valid != 1) continue;
    const int unshown = FirstOddByte(r.Name) < 0 ? FirstUnshownChar(r.Name, false) : -1;
    if (unshown >= 0)
      problems.push_back({n, DataField::ChannelName, static_cast<double>(unshown), true});
  }
  // The function options with a list of their own. A byte of the radio can
  // hold any value 0..255, so a value beyond the list there is a warning; a
  // value no byte can carry only comes from a damaged file.
  const OptionRecord& o = data.header.Option;
  const struct {
    DataField field;
    int16_t value;
    int count;
  } options[] = {
      {DataField::OptionStep, o.StepIndex, 9},  // 2.5 .. 50 kHz
      {DataField::OptionTot, o.Tot, 31},        // off, 1 .. 30 minutes
      {DataField::OptionAutoPowerOff, o.AutoPowerOff, 4},
      {DataField::OptionSqlLevel, o.SqlLevel, 10},  // 0 .. 9
      {DataField::OptionScanMethod, o.ScanMethod, 3},
      {DataField::OptionDisplayMode, o.DisplayMode, 3},
      {DataField::OptionTailMode, o.TailMode, 5},
      {DataField::OptionTailFreq, o.TailFreq, 3},
      {DataField::OptionSqlKey, o.SqlKey, 2},
      {DataField::OptionBandMemoryA, o.BandMemoryA, 2},
      {DataField::OptionBandMemoryB, o.BandMemoryB, 2},
      {DataField::OptionKeyTone, o.KeyTone, 2},
      {DataField::OptionPowerOnMode, o.PowerOnMode, 2},
      {DataField::OptionRealtimeSave, o.RealtimeSave, 2},
      {DataField::OptionChannelMenuOff, o.ChannelMenuOff, 2},
      {DataField::OptionInitEnable, o.InitEnable, 2},
      {DataField::OptionFunctionLock, o.FunctionLock, 2},
      // Chosen by number (1..16, 1..30); new data start at 0.
      {DataField::OptionMicGain, o.MicGain, 17},
      {DataField::OptionVolume, o.Volume, 31},
      // A memory channel number minus 1.
      {DataField::OptionMemChannel, o.MemChannel, kMemoryChannelCount},
  };
  // These share one byte of the radio bit by bit: only 0 and 1 can come from it.
  auto isFlag = [](DataField f) {
    return f == DataField::OptionBandMemoryB || f == DataField::OptionSqlKey ||
           f == DataField::OptionChannelMenuOff || f == DataField::OptionRealtimeSave ||
           f == DataField::OptionInitEnable || f == DataField::OptionFunctionLock;
  };
  for (const auto& option : options) {
    if (!InList(option.value, option.count)) {
      const bool radioCanHold = !isFlag(option.field) && InList(option.value, 256);
      problems.push_back(
          {kOptionsProblem, option.field, static_cast<double>(option.value), radioCanHold});
    }
  }
  if (const int odd = FirstOddByte(o.PowerOnText); odd >= 0) {
    problems.push_back({kOptionsProblem, DataField::OptionPowerOnText, static_cast<double>(odd)});
  } else if (const int unshown = FirstUnshownChar(o.PowerOnText, true); unshown >= 0) {
    problems.push_back(
        {kOptionsProblem, DataField::OptionPowerOnText, static_cast<double>(unshown), true});
  }
  // Within their lists but what the function settings window never sets: no
  // volume at all, and a memory channel that is not in use (named by its
  // number).
  if (o.Volume == 0) problems.push_back({kOptionsProblem, DataField::OptionVolume, 0, true});
  if (InList(o.MemChannel, kMemoryChannelCount) && !ChannelInUse(data, o.MemChannel + 1)) {
    problems.push_back({kOptionsProblem, DataField::OptionMemChannel,
                        static_cast<double>(o.MemChannel + 1), true});
  }
  // The scan settings are bytes as the radio keeps them: each beyond the list
  // of the scan dialog is a warning.
  const auto& scan = o.ScanSettings;
  const struct {
    DataField field;
    int at;
    int count;
  } scanSettings[] = {
      {DataField::ScanOn, kScanOn, 2},
      {DataField::ScanPriorityMode, kPriorityMode, 4},
      {DataField::ScanPriorityChannel1, kPriorityCh1, kMemoryChannelCount},
      {DataField::ScanPriorityChannel2, kPriorityCh2, kMemoryChannelCount},
      {DataField::ScanRevertChannel, kRevertChannel, 8},
      {DataField::ScanBackA, kScanBackA, 46},  // 0.5 .. 5.0 s
      {DataField::ScanBackB, kScanBackB, 46},
      {DataField::ScanRxResume, kRxResume, 50},  // 0.1 .. 5.0 s
      {DataField::ScanTxResume, kTxResume, 50},
  };
  for (const auto& setting : scanSettings) {
    const uint8_t value = scan[static_cast<size_t>(setting.at)];
    if (!InList(value, setting.count)) {
      problems.push_back({kOptionsProblem, setting.field, static_cast<double>(value), true});
    }
  }
  // The priority channels the priority mode uses (1: the first, 2: the
  // second, 3: both) must be channels in use; the scan window offers no
  // other. Unused while the mode is off.
  const int mode = scan[kPriorityMode];
  const struct {
    bool used;
    DataField field;
    int at;
  } priority[] = {
      {mode == 1 || mode == 3, DataField::ScanPriorityChannel1, kPriorityCh1},
      {mode == 2 || mode == 3, DataField::ScanPriorityChannel2, kPriorityCh2},
  };
  for (const auto& p : priority) {
    const int channel = scan[static_cast<size_t>(p.at)] + 1;
    if (p.used && channel <= kMemoryChannelCount && !ChannelInUse(data, channel))
      problems.push_back({kOptionsProblem, p.field, static_cast<double>(channel), true});
  }
  return problems;
}

std::vector<DataProblem> CheckChannel(const RadioData& data, int n) {
  std::vector<DataProblem> problems;
  if (n < 0 || n >= kChannelCount) return problems;
  const BandState& band = data.band;
  const ChannelRecord& r = data.channels[n];
  auto check = [&](bool ok, DataField field, double value) {
    if (!ok) problems.push_back({n, field, value});
  };
  check(r.ChID == n, DataField::ChannelNumber, r.ChID);
  check(InList(r.Valid, 2), DataField::InUse, r.Valid);
  // Only a channel in use reaches the radio: a VFO not in use is sent as
  // zeros (which CheckData warns of), a memory channel not at all.
  if (r.Valid != 1) return problems;
  check(InList(r.Scan, 2), DataField::Scan, r.Scan);
  check(InBand(r.RxFre, band.rxMin, band.rxMax), DataField::RxFrequency, r.RxFre);
  const bool offsetOk = std::isfinite(r.OffsetFre) && r.OffsetFre >= 0 && r.OffsetFre < 1000;
  check(offsetOk, DataField::Offset, r.OffsetFre);
  check(InList(r.ShiftDir, kShiftCount), DataField::ShiftDirection, r.ShiftDir);
  // A shifted transmit frequency must lie in the band the radio may transmit
  // in; a simplex channel transmits on its receive frequency, which the
  // radio itself limits.
  if (offsetOk && (r.ShiftDir == 1 || r.ShiftDir == 2) && r.TxBan == 0 &&
      InBand(r.RxFre, band.rxMin, band.rxMax)) {
    const double tx = r.ShiftDir == 1 ? r.RxFre + r.OffsetFre : r.RxFre - r.OffsetFre;
    check(InBand(tx, band.txMin, band.txMax), DataField::TxFrequency, tx);
  }
  check(InList(r.WN, kBandwidthCount), DataField::Bandwidth, r.WN);
  check(InList(r.Power, kPowerCount), DataField::Power, r.Power);
  check(InList(r.RepLock, kLockModeCount), DataField::LockMode, r.RepLock);
  check(InList(r.TxBan, 2), DataField::TxBan, r.TxBan);
  check(InList(r.Reverse, 2), DataField::Reverse, r.Reverse);
  check(InList(r.Net, 2), DataField::Net, r.Net);
  check(InList(r.SqlCon, 2), DataField::SqlCon, r.SqlCon);
  check(InList(r.RxCodeType, kToneTypeCount), DataField::RxToneType, r.RxCodeType);
  check(InList(r.TxCodeType, kToneTypeCount), DataField::TxToneType, r.TxCodeType);
  check(InList(r.RxCtcss, kCtcssCount), DataField::RxCtcss, r.RxCtcss);
  check(InList(r.TxCtcss, kCtcssCount), DataField::TxCtcss, r.TxCtcss);
  check(InList(r.RxDcs, kDcsCodeCount), DataField::RxDcs, r.RxDcs);
  check(InList(r.TxDcs, kDcsCodeCount), DataField::TxDcs, r.TxDcs);
  check(InList(r.RxDcsInv, 2), DataField::RxDcsPolarity, r.RxDcsInv);
  check(InList(r.TxDcsInv, 2), DataField::TxDcsPolarity, r.TxDcsInv);
  const int odd = FirstOddByte(r.Name);
  check(odd < 0, DataField::ChannelName, odd);
  return problems;
}

}  // namespace kd52l
