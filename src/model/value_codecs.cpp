#include "model/value_codecs.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace kd52l {

// ---- Numbers and text -------------------------------------------------------

double RoundHalfEven(double x) {
  double r = std::floor(x);
  const double frac = x - r;  // exact for every finite double
  if (frac > 0.5) {
    r += 1;
  } else if (frac == 0.5 && std::fmod(r, 2.0) != 0) {
    r += 1;
  }
  return r;
}

bool IsNumericText(std::string_view text) {
  size_t i = 0;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  bool digit = false, dot = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      digit = true;
    } else if (c == '.' && !dot) {
      dot = true;
    } else {
      return false;
    }
  }
  return digit;
}

std::optional<double> ParseDecimal(std::string_view text) {
  if (!IsNumericText(text)) return std::nullopt;
  bool negative = false;
  if (text.front() == '+' || text.front() == '-') {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  double value = 0;
  const auto [ptr, ec] =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  if (ec != std::errc() || ptr != text.data() + text.size()) return std::nullopt;
  return negative ? -value : value;
}

std::string DecimalText(double value, int decimals, size_t minIntDigits) {
  char buf[400];
  if (!std::isfinite(value)) {
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
  }
  const auto r =
      std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed, decimals);
  std::string text(buf, r.ptr);
  const size_t dot = std::min(text.find('.'), text.size());
  if (dot < minIntDigits) text.insert(0, minIntDigits - dot, '0');
  if (value < 0 && text.find_first_not_of("0.") != std::string::npos) text.insert(0, 1, '-');
  return text;
}

// ---- Frequencies ------------------------------------------------------------

namespace {

// The common part of the receive and transmit checks: limit check, then the
// raster from the lower limit.
FreResult CheckFre(double f, double low, double high) {
  if (f < low) return {low, true};
  if (f <= high) {
    // A value just below the upper limit can snap to a raster point above it
    // (145.9999 in a band ending at 145.9975 would become 146.0); the radio
    // must never get a frequency outside its band, so the limit is used then.
    const double snapped = SnapFre(f, low);
    return {snapped > high ? high : snapped, false};
  }
  return {high, true};
}

FreResult ParseFre(std::string_view text, double low, double high) {
  const auto f = ParseDecimal(text);
  if (!f) return {low, true};
  return CheckFre(*f, low, high);
}

}  // namespace

std::string FormatRxFre(double fre) {
  return DecimalText(fre, 5, 3);
}

std::string FormatTxFre(int shiftDir, double offset, double rxFre) {
  switch (shiftDir) {
    case 0:
      return DecimalText(rxFre, 5);
    case 1:
      return DecimalText(rxFre + offset, 5);
    case 2:
      return DecimalText(rxFre - offset, 5);
    default:
      return {};
  }
}

FreResult ParseRxFre(std::string_view text, const BandState& band) {
  return ParseFre(text, band.rxMin, band.rxMax);
}

FreResult ParseTxFre(std::string_view text, const BandState& band) {
  return ParseFre(text, band.txMin, band.txMax);
}

double SnapFre(double fre, double base) {
  // Everything in whole units of 10 Hz.
  const auto u = static_cast<int64_t>(RoundHalfEven(fre * 100000));
  const auto b = static_cast<int64_t>(RoundHalfEven(base * 100000));
  const int64_t d = u - b;
  const int64_t r1 = d % 250;
  const int64_t r2 = d % 625;
  if (r1 == 0 || r2 == 0) return static_cast<double>(u) / 100000;
  const int64_t a1 = r1 < 125 ? -r1 : 250 - r1;  // 125 rounds up
  const int64_t a2 = r2 < 313 ? -r2 : 625 - r2;  // 312 rounds down, 313 up
  const int64_t a = std::llabs(a2) > std::llabs(a1) ? a1 : a2;
  return static_cast<double>(u + a) / 100000;
}

int CompareFre(double a, double b, int decimals) {
  double scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  const double ra = RoundHalfEven(a * scale);
  const double rb = RoundHalfEven(b * scale);
  if (ra == rb) return 0;
  return ra > rb ? 1 : -1;
}

OffsetResult OffsetFromTx(std::string_view offsetText, double rxFre, int shiftDir,
                          const BandState& band) {
  const auto offset = ParseDecimal(offsetText);
  if (!offset) return {};
  const bool up = shiftDir == 0 || shiftDir == 1;
  const FreResult t = CheckFre(up ? rxFre + *offset : rxFre - *offset, band.txMin, band.txMax);
  // Keep exactly the five decimals the grid shows.
  const double shown = ParseDecimal(FormatRxFre(t.value)).value_or(t.value);
  return {up ? shown - rxFre : rxFre - shown, t.warn ? 1 : 0};
}

std::optional<std::array<uint8_t, 4>> PackFre(double fre) {
  const double units = RoundHalfEven(fre * 100000);
  if (!(units >= 0 && units <= 99999999)) return std::nullopt;
  auto n = static_cast<uint32_t>(units);
  std::array<uint8_t, 4> bytes{};
  for (int k = 3; k >= 0; --k) {
    const uint32_t low = n % 10;
    n /= 10;
    const uint32_t high = n % 10;
    n /= 10;
    bytes[static_cast<size_t>(k)] = static_cast<uint8_t>(high << 4 | low);
  }
  return bytes;
}

double UnpackFre(std::span<const uint8_t, 4> bytes) {
  uint32_t n = 0;
  for (uint8_t b : bytes) {
    const uint32_t high = b >> 4, low = b & 0x0F;
    if (high > 9 || low > 9) return std::numeric_limits<double>::quiet_NaN();
    n = n * 100 + high * 10 + low;
  }
  // The radio's digits are scaled exactly like this, so that a read followed
  // by a save stores the same doubles every time.
  return static_cast<double>(n) * 0.00001;
}

// ---- Tones ------------------------------------------------------------------

std::string OctalCode(int value, int width) {
  auto v = static_cast<unsigned>(value < 0 ? static_cast<uint16_t>(value) : value);
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + (v & 7)));
    v >>= 3;
  } while (v != 0);
  if (static_cast<int>(digits.size()) < width) {
    digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
  }
  return digits;
}

std::string ToneText(int codeType, int ctcssIndex, int dcsCode, int dcsInv,
                     std::string_view noneText) {
  switch (codeType) {
    case 1:
      if (ctcssIndex < 0 || ctcssIndex >= kCtcssCount) return {};
      return std::string(kCtcssTable[static_cast<size_t>(ctcssIndex)]);
    case 2:
      return "D" + OctalCode(dcsCode, 3) + (dcsInv == 0 ? "N" : "I");
    default:
      return std::string(noneText);
  }
}

// ---- Text and bytes ---------------------------------------------------------

std::string HexByte(uint8_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  return {kDigits[value >> 4], kDigits[value & 0x0F]};
}

std::string TrimName(std::string_view text) {
  const size_t last = text.find_last_not_of(' ');
  text = last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
  const size_t nul = text.find('\0');
  if (nul != std::string_view::npos) text = text.substr(0, nul);
  return std::string(text);
}

bool NameCharAllowed(uint8_t code) {
  return (code >= '0' && code <= '9') || (code >= 'A' && code <= 'Z') || code == '-';
}

int32_t ValOrDefault(std::string_view text, int32_t fallback) {
  const auto value = ParseDecimal(text);
  if (!value) return fallback;
  const double rounded = RoundHalfEven(*value);
  if (rounded < std::numeric_limits<int32_t>::min() ||
      rounded > std::numeric_limits<int32_t>::max()) {
    return fallback;
  }
  return static_cast<int32_t>(rounded);
}

std::string FileNameOfPath(std::string_view path) {
  const size_t sep = path.find_last_of("\\/");
  return std::string(sep == std::string_view::npos ? path : path.substr(sep + 1));
}

std::string PadRight(std::string_view text, size_t width) {
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

std::optional<std::string> Latin1Text(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) {
    if (c > 0xFF) return std::nullopt;
    out.push_back(static_cast<char>(static_cast<unsigned char>(c)));
  }
  return out;
}

std::array<uint8_t, 6> NameToBytes(std::string_view name) {
  const std::string t = TrimName(name);
  std::array<uint8_t, 6> bytes{};
  if (t.empty()) return bytes;
  for (size_t i = 0; i < bytes.size(); ++i) {
    bytes[i] = i < t.size() ? static_cast<uint8_t>(t[i]) : uint8_t{0x20};
  }
  return bytes;
}

std::string NameFromBytes(std::span<const uint8_t, 6> bytes) {
  std::string text;
  for (uint8_t b : bytes) {
    if (!NameCharAllowed(b)) break;
    text.push_back(static_cast<char>(b));
  }
  return TrimName(text);
}

// ---- Combo-box helpers ------------------------------------------------------

namespace {
int FindItem(const ComboItems& combo, std::string_view text) {
  for (size_t i = 0; i < combo.size(); ++i) {
    if (combo[i] == text) return static_cast<int>(i);
  }
  return -1;
}
}  // namespace

std::string ComboFindText(const ComboItems& combo, std::string_view text) {
  if (combo.empty()) return {};
  const int i = FindItem(combo, text);
  return combo[static_cast<size_t>(i < 0 ? 0 : i)];
}

ComboChoice ComboSetText(const ComboItems& combo, std::string_view text) {
  if (combo.empty()) return {};
  const int i = std::max(FindItem(combo, text), 0);
  return {i, combo[static_cast<size_t>(i)]};
}

int ComboSelectText(const ComboItems& combo, std::string_view text) {
  if (combo.empty()) return -1;
  return std::max(FindItem(combo, text), 0);
}

std::string ComboItemAt(const ComboItems& combo, int index) {
  if (combo.empty()) return {};
  if (index < 0 || index >= static_cast<int>(combo.size())) return combo.front();
  return combo[static_cast<size_t>(index)];
}

bool ComboAddUnique(ComboItems& combo, std::string_view text) {
  if (FindItem(combo, text) >= 0) return false;
  combo.emplace_back(text);
  return true;
}

int ComboIndexOf(const ComboItems& combo, std::string_view text, int fallback) {
  if (combo.empty() || text.empty()) return fallback;
  return std::max(FindItem(combo, text), 0);
}

}  // namespace kd52l
