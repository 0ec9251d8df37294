#include "files/channel_csv_layout.h"

#include <cmath>

#include "files/channel_csv.h"
#include "model/channel_record.h"
#include "model/value_codecs.h"

namespace kd52l {

namespace csv_layout {
const std::array<std::pair<std::string_view, std::pair<int, int>>, 7> kCrossModes = {{
    {"Tone->Tone", {kToneCtcss, kToneCtcss}},
    {"Tone->DTCS", {kToneCtcss, kToneDcs}},
    {"DTCS->Tone", {kToneDcs, kToneCtcss}},
    {"->Tone", {kToneNone, kToneCtcss}},
    {"->DTCS", {kToneNone, kToneDcs}},
    {"DTCS->", {kToneDcs, kToneNone}},
    {"DTCS->DTCS", {kToneDcs, kToneDcs}},
}};

std::string_view CrossModeOf(int tx, int rx) {
  for (const auto& [name, types] : kCrossModes)
    if (types.first == tx && types.second == rx) return name;
  return "Tone->Tone";
}

std::string CtcssText(int index) {
  if (index < 0 || index >= kCtcssCount) index = kDefaultCtcss;
  return std::string(kCtcssTable[static_cast<size_t>(index)]);
}

std::string DcsText(int code) {
  if (code < 0 || code > 511) code = kDefaultDcs;
  return OctalCode(code, 3);
}

// CTCSS table index of a tone given in Hz; nullopt when the radio has no such tone.
std::optional<int> CtcssIndexOf(std::string_view text) {
  const auto hz = ParseDecimal(Trim(text));
  if (!hz) return std::nullopt;
  // Every row asks twice: the table's texts are read as numbers once.
  static const std::array<double, kCtcssCount> kHz = [] {
    std::array<double, kCtcssCount> out{};
    for (size_t i = 0; i < out.size(); ++i) out[i] = ParseDecimal(kCtcssTable[i]).value_or(0);
    return out;
  }();
  for (int i = 0; i < kCtcssCount; ++i)
    if (std::fabs(kHz[static_cast<size_t>(i)] - *hz) < 0.05) return i;
  return std::nullopt;
}

// Three octal digits (fewer are padded, "23" is 023).
std::optional<int> DcsCodeOf(std::string_view text) {
  text = Trim(text);
  if (text.empty() || text.size() > 3) return std::nullopt;
  int code = 0;
  for (char c : text) {
    if (c < '0' || c > '7') return std::nullopt;
    code = code * 8 + (c - '0');
  }
  return code;
}

std::string WattsText(double watts) {
  return DecimalText(watts, 1) + "W";
}

// 10 Hz units, for the raster checks of the step column.
int64_t Units(double mhz) {
  return static_cast<int64_t>(RoundHalfEven(mhz * 100000));
}

// The channel step of the shared layout that the frequency sits on.
std::string StepText(double rx) {
  const int64_t u = Units(rx);
  if (u % 500 == 0) return "5.00";
  if (u % 625 == 0) return "6.25";
  return "2.50";
}

bool YesText(std::string_view text) {
  const std::string t = Lower(Trim(text));
  return t == "y" || t == "yes" || t == "on" || t == "1" || t == "true";
}

}  // namespace csv_layout

int PowerLevelOfWatts(const EditionProfile& profile, double watts) {
  int best = 0;
  for (int i = 1; i < 3; ++i) {
    if (std::fabs(profile.powerWatts[static_cast<size_t>(i)] - watts) <
        std::fabs(profile.powerWatts[static_cast<size_t>(best)] - watts))
      best = i;
  }
  return best;
}

}  // namespace kd52l
