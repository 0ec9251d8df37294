/*
 * Looks up the band string and short name of a band variant in the edition profile's table, and
 * parses the receive and transmit limits out of such a string into a BandState. ParseBandLimits
 * finds the "Rx(" and "Tx(" parts with RangeText and splits each with RangeLimits, writing to the
 * BandState only after all four numbers have parsed. SetBand stores the variant and the string
 * before parsing, so a string without limits is still kept for display while the earlier limits
 * stay.
 */
#include "model/band_plan.h"

#include <cmath>

#include "model/radio_data.h"
#include "model/value_codecs.h"

namespace kd52l {

std::string BandPlan::BandString(int variant) const {
  if (variant >= 0 && variant < profile_->bandCount) {
    return std::string(profile_->bands[static_cast<size_t>(variant)].bandString);
  }
  // A variant outside the table, such as -1 or bandCount, takes the unknown-band row when the
  // edition has one, otherwise the row at fallbackVariant.
  if (profile_->hasUnknownBand) return std::string(profile_->unknownBand.bandString);
  return std::string(profile_->bands[static_cast<size_t>(profile_->fallbackVariant)].bandString);
}

std::string BandPlan::BandName(int variant) const {
  if (!profile_->hasBandNames) return {};
  if (variant >= 0 && variant < profile_->bandCount) {
    return std::string(profile_->bands[static_cast<size_t>(variant)].name);
  }
  return std::string(profile_->unknownBand.name);
}

std::vector<std::string> BandPlan::BandStrings() const {
  std::vector<std::string> list;
  for (int i = 0; i < profile_->bandCount; ++i) {
    list.emplace_back(profile_->bands[static_cast<size_t>(i)].bandString);
  }
  return list;
}

namespace {

// The text after `opener` up to the next ")".
bool RangeText(std::string_view s, std::string_view opener, std::string& out) {
  const size_t start = s.find(opener);
  if (start == std::string_view::npos) return false;
  const size_t from = start + opener.size();
  const size_t end = s.find(')', from);
  if (end == std::string_view::npos) return false;
  out = std::string(s.substr(from, end - from));
  return true;
}

// "136 - 173.9975 MHz": the lower limit is the text before the first space, the
// upper the text between the second and the third space.
bool RangeLimits(std::string_view range, double& low, double& high) {
  // Worked on "136 - 173.9975 MHz": s1 = 3, s2 = 5 and s3 = 14, so low is read from "136" and high
  // from "173.9975". The text needs at least three spaces, or the call fails.
  const size_t s1 = range.find(' ');
  if (s1 == std::string_view::npos) return false;
  const size_t s2 = range.find(' ', s1 + 1);
  if (s2 == std::string_view::npos) return false;
  const size_t s3 = range.find(' ', s2 + 1);
  if (s3 == std::string_view::npos) return false;
  const auto lo = ParseDecimal(range.substr(0, s1));
  const auto hi = ParseDecimal(range.substr(s2 + 1, s3 - s2 - 1));
  if (!lo || !hi) return false;
  low = *lo;
  high = *hi;
  return true;
}

}  // namespace

bool ParseBandLimits(BandState& band) {
  std::string rx, tx;
  double rxMin = 0, rxMax = 0, txMin = 0, txMax = 0;
  // All four limits are parsed into locals first, so a failure in any of them leaves every field
  // of `band` untouched.
  if (!RangeText(band.bandString, "Rx(", rx) || !RangeText(band.bandString, "Tx(", tx) ||
      !RangeLimits(rx, rxMin, rxMax) || !RangeLimits(tx, txMin, txMax)) {
    return false;
  }
  band.rxRangeText = std::move(rx);
  band.txRangeText = std::move(tx);
  band.rxMin = rxMin;
  band.rxMax = rxMax;
  band.txMin = txMin;
  band.txMax = txMax;
  return true;
}

bool SetBand(BandState& band, int16_t variant, std::string_view bandString) {
  // The variant and string are stored even when parsing fails.
  band.variant = variant;
  band.bandString = std::string(bandString);
  return ParseBandLimits(band);
}

bool SetBand(RadioData& data, int16_t variant) {
  return SetBand(data.band, variant, BandPlan(*data.profile).BandString(variant));
}

double DefaultChannelFrequency(const BandState& band) {
  // With rxMin 136 and rxMax 173.9975, nearbyint gives 174 in the default rounding mode, so the
  // result is (174 + 136) / 2 = 155.
  return (std::nearbyint(band.rxMax) + band.rxMin) / 2;
}

}  // namespace kd52l
