#include "model/receive_only.h"

#include <cmath>

#include "model/channel_edit.h"
#include "model/radio_data.h"
#include "model/value_codecs.h"

namespace kd52l {

bool TransmitInBand(const BandState& band, double tx) {
  return std::isfinite(tx) && CompareFre(tx, band.txMin, 6) >= 0 &&
         CompareFre(tx, band.txMax, 6) <= 0;
}

std::string MegahertzText(double mhz) {
  std::string text = DecimalText(mhz, 5);
  const size_t point = text.find('.');
  if (point == std::string::npos) return text;
  size_t keep = text.size();
  while (keep > point + 4 && text[keep - 1] == '0') --keep;
  return text.substr(0, keep);
}

ReceiveOnlyResult MakeReceiveOnly(RadioData& data, int channel, double tx) {
  ReceiveOnlyResult result;
  if (channel < 0 || channel >= kChannelCount) return result;
  ChannelRecord& r = data.channels[channel];
  if (r.Valid != 1) return result;
  SetListField(data, channel, ChannelField::TxBan, 1);
  // The record stores the offset in 10 Hz steps, eight digits.
  const double offset =
      std::isfinite(tx) ? RoundHalfEven(std::fabs(tx - r.RxFre) * 100000) / 100000 : -1;
  const int cmp = std::isfinite(tx) ? CompareFre(tx, r.RxFre, 5) : 0;
  if (offset >= 0 && offset < 1000 && tx > 0) {
    r.ShiftDir = static_cast<int16_t>(cmp == 0 ? 0 : cmp > 0 ? 1 : 2);
    r.OffsetFre = cmp == 0 ? 0 : offset;
    result.shiftKept = true;
  } else {
    r.ShiftDir = 0;
    r.OffsetFre = 0;
  }
  result.changed = true;
  return result;
}

}  // namespace kd52l
