#pragma once
// Band plans: the band variant a radio is built for, its band string and the
// frequency limits parsed out of that string.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "model/edition_profile.h"

namespace kd52l {

struct RadioData;

// The current band plan and the limits parsed from its text.
struct BandState {
  int16_t variant = 0;
  std::string bandString;
  std::string rxRangeText;
  std::string txRangeText;
  double rxMin = 0, rxMax = 0, txMin = 0, txMax = 0;

  bool operator==(const BandState&) const = default;
};

// The band table of one edition.
class BandPlan {
 public:
  explicit BandPlan(const EditionProfile& profile) : profile_(&profile) {}

  // The band string of a variant. A variant outside the table gives "Unknown
  // Band" in the edition with band names and the fallback row's string in the
  // other.
  std::string BandString(int variant) const;
  // The short name shown in the window caption ("FreeNet", "COM", "COMII",
  // "Unknown"); empty text in an edition without band names.
  std::string BandName(int variant) const;
  // Number of listed variants and their strings in variant order, as the band
  // choice lists them.
  int Count() const { return profile_->bandCount; }
  std::vector<std::string> BandStrings() const;

 private:
  const EditionProfile* profile_;
};

// Sets the two range texts and the four limits from band.bandString. Returns
// false, leaving range texts and limits exactly as they were, when the string
// does not follow the "Rx(a - b MHz) Tx(c - d MHz)" form (e.g. "Unknown Band").
bool ParseBandLimits(BandState& band);

// Sets the variant and the band string, then parses the limits. A radio that
// reports a variant the edition does not know gets the band string "Unknown
// Band": it is kept for display, but since it carries no limits the previous
// limits stay in force, so frequencies keep being checked against a real band.
// Returns what ParseBandLimits returned.
bool SetBand(BandState& band, int16_t variant, std::string_view bandString);
// The same with the band string of the edition's table for `variant`.
bool SetBand(RadioData& data, int16_t variant);

// Frequency of the VFO and channel 1 in new data: the upper receive limit
// rounded to a whole MHz (halves to even) plus the lower limit, halved.
double DefaultChannelFrequency(const BandState& band);

}  // namespace kd52l
