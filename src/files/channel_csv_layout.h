#pragma once
// The words and numbers of the shared channel-list layout, both ways: tone
// modes, CTCSS and DCS texts, power in watts, the channel step, yes/no
// columns. Export writes them and import reads them with these alone, so the
// two cannot drift apart.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "model/ascii_text.h"
#include "model/channel_edit.h"
#include "model/edition_profile.h"

namespace kd52l::csv_layout {

inline std::string_view Trim(std::string_view text) {
  return TrimBlanks(text);
}
inline std::string Lower(std::string_view text) {
  return LowerAscii(text);
}
inline std::string Upper(std::string_view text) {
  return UpperAscii(text);
}

// Which tone each side uses, as the Tone and CrossMode columns say it.
struct ToneChoice {
  int txType = kToneNone;
  int rxType = kToneNone;
  bool txFromTsql = false;  // the transmit CTCSS is cToneFreq (TSQL)
};

// The CrossMode column's words with the transmit and receive tone types.
extern const std::array<std::pair<std::string_view, std::pair<int, int>>, 7> kCrossModes;

std::string_view CrossModeOf(int tx, int rx);
std::string CtcssText(int index);
std::string DcsText(int code);
// CTCSS table index of a tone given in Hz; nullopt when the radio has no such tone.
std::optional<int> CtcssIndexOf(std::string_view text);
// Three octal digits (fewer are padded, "23" is 023).
std::optional<int> DcsCodeOf(std::string_view text);
std::string WattsText(double watts);
// 10 Hz units, for the raster checks of the step column.
int64_t Units(double mhz);
// The channel step of the shared layout that the frequency sits on.
std::string StepText(double rx);
bool YesText(std::string_view text);

}  // namespace kd52l::csv_layout
