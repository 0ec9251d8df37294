#include "model/data_check.h"

#include <cmath>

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

// Within [low, high] to the 10 Hz the radio stores.
bool InBand(double fre, double low, double high) {
  return std::isfinite(fre) && CompareFre(fre, low, 5) >= 0 && CompareFre(fre, high, 5) <= 0;
}

}  // namespace

bool IsFrequencyField(DataField field) {
  return field == DataField::RxFrequency || field == DataField::TxFrequency ||
         field == DataField::Offset;
}

std::vector<DataProblem> CheckData(const RadioData& data) {
  std::vector<DataProblem> problems;
  for (int n = 0; n < kChannelCount; ++n) {
    std::vector<DataProblem> found = CheckChannel(data, n);
    problems.insert(problems.end(), found.begin(), found.end());
  }
  // The function options with a list of their own. The microphone gain and
  // the volume are chosen by number and start at 0 in new data; the memory
  // channel follows the channels in use by itself.
  const OptionRecord& o = data.header.Option;
  const struct {
    DataField field;
    int16_t value;
    int count;
  } options[] = {
      {DataField::OptionStep, o.StepIndex, 9},         // 2.5 .. 50 kHz
      {DataField::OptionTot, o.Tot, 31},               // off, 1 .. 30 minutes
      {DataField::OptionAutoPowerOff, o.AutoPowerOff, 4},
      {DataField::OptionSqlLevel, o.SqlLevel, 10},     // 0 .. 9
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
  };
  for (const auto& option : options) {
    if (!InList(option.value, option.count)) {
      problems.push_back({kOptionsProblem, option.field, static_cast<double>(option.value)});
    }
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
  // The VFO is always sent; a memory channel only when in use.
  if (n != 0 && r.Valid != 1) return problems;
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
  return problems;
}

}  // namespace kd52l
