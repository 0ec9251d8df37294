#pragma once
// Conversions between the three forms a radio value takes: the text the user
// sees and types, the number the records hold and the bytes of the radio image.
// Number text always uses "." whatever the locale. Nothing here shows a
// message: a check that must warn the user (message 2001) returns that fact and
// the caller shows it.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/band_plan.h"

namespace kd52l {

// ---- Numbers and text -------------------------------------------------------

// Nearest integer, a half going to the even neighbour (2.5 -> 2, 3.5 -> 4).
double RoundHalfEven(double x);

// Numeric text is plain decimal: an optional "+" or "-", digits with at most
// one "." and at least one digit. No blanks, thousands separators, exponents or
// hexadecimal forms.
bool IsNumericText(std::string_view text);
// The value of numeric text (the nearest double); nullopt for any other text.
std::optional<double> ParseDecimal(std::string_view text);

// `value` with exactly `decimals` decimals and at least `minIntDigits`
// integer digits, "." as separator whatever the locale; never "-0.000".
std::string DecimalText(double value, int decimals, size_t minIntDigits = 1);

// ---- Frequencies ------------------------------------------------------------

// A checked frequency and whether the user must be warned (message 2001).
struct FreResult {
  double value = 0;
  bool warn = false;
};

// "000.00000": at least three integer digits and exactly five decimals.
std::string FormatRxFre(double fre);
// The transmit frequency as "#0.00000": shift 0 the receive frequency, 1
// receive + offset, 2 receive - offset; any other shift gives empty text.
std::string FormatTxFre(int shiftDir, double offset, double rxFre);

// Text to receive / transmit frequency: non-numeric text or a value below the
// lower limit gives the lower limit with a warning, a value above the upper
// limit the upper limit with a warning, anything else is pulled onto the
// channel raster from the lower limit. The limits come back unsnapped.
FreResult ParseRxFre(std::string_view text, const BandState& band);
FreResult ParseTxFre(std::string_view text, const BandState& band);

// Pulls a frequency onto the nearer of the 2.5 kHz and 6.25 kHz rasters that
// start at `base` (a tie goes to 6.25 kHz).
double SnapFre(double fre, double base);

// Compares two frequencies rounded to `decimals` places (halves to even):
// 0 equal, 1 a is larger, -1 a is smaller.
int CompareFre(double a, double b, int decimals);

// Offset and warnings after a new transmit frequency was entered as an offset
// text from the receive frequency in shift direction `shiftDir`.
struct OffsetResult {
  double offset = 0;
  int warnings = 0;  // times message 2001 must be shown (0 or 1)
};
OffsetResult OffsetFromTx(std::string_view offsetText, double rxFre, int shiftDir,
                          const BandState& band);

// Frequency to 8 packed decimal digits of 10 Hz, most significant first. The
// product with 100000 is rounded to the nearest integer (halves to even);
// nullopt when it does not fit 8 digits (negative, 1000 MHz or more, NaN).
std::optional<std::array<uint8_t, 4>> PackFre(double fre);
// 4 packed bytes back to MHz (the digits times 0.00001); NaN when a nibble is
// not a decimal digit, as in never-written memory (all 0xFF).
double UnpackFre(std::span<const uint8_t, 4> bytes);

// ---- Tones ------------------------------------------------------------------

inline constexpr int kCtcssCount = 51;
inline constexpr int16_t kDefaultCtcss = 9;  // 88.5 Hz
inline constexpr int16_t kDefaultDcs = 19;   // octal 023

// The CTCSS tones in Hz as the radio indexes them (one byte in the image).
inline constexpr std::array<std::string_view, kCtcssCount> kCtcssTable = {
    "62.5",  "67.0",  "69.3",  "71.9",  "74.4",  "77.0",  "79.7",  "82.5",  "85.4",
    "88.5",  "91.5",  "94.8",  "97.4",  "100.0", "103.5", "107.2", "110.9", "114.8",
    "118.8", "123.0", "127.3", "131.8", "136.5", "141.3", "146.2", "151.4", "156.7",
    "159.8", "162.2", "165.5", "167.9", "171.3", "173.8", "177.3", "179.9", "183.5",
    "186.2", "189.9", "192.8", "196.6", "199.5", "203.5", "206.5", "210.7", "218.1",
    "225.7", "229.1", "233.6", "241.8", "250.3", "254.1"};

// The value in octal, padded on the left with "0" to at least `width` digits.
// A negative value (only a damaged data file carries one) is shown as its
// 16-bit pattern, as the record holds it.
std::string OctalCode(int value, int width);

// Tone type 1: the CTCSS text of the index (empty text for an index outside
// the table); type 2: "D", three octal digits and "N" (polarity 0) or "I";
// any other type: `noneText` (message 1755 of the current language).
std::string ToneText(int codeType, int ctcssIndex, int dcsCode, int dcsInv,
                     std::string_view noneText);

// ---- Text and bytes ---------------------------------------------------------

// Two upper-case hexadecimal digits.
std::string HexByte(uint8_t value);
// Trailing spaces removed, then cut before the first NUL.
std::string TrimName(std::string_view text);
// The characters the radio can show in a name: "0".."9", "A".."Z" and "-".
bool NameCharAllowed(uint8_t code);
// Numeric text as a 32-bit integer (rounded, halves to even); `fallback` when
// the text is empty, not numeric or outside the 32-bit range.
int32_t ValOrDefault(std::string_view text, int32_t fallback);
// The file name part of a path: after the last "\" or "/", else the whole text.
std::string FileNameOfPath(std::string_view path);
// `text` cut or padded with spaces on the right to exactly `width` bytes.
std::string PadRight(std::string_view text, size_t width);

// Characters to the byte string the model holds: each code 0..255 becomes that
// byte; nullopt when a character does not fit a byte (for text taken from a
// widget, before it enters a record).
std::optional<std::string> Latin1Text(std::u32string_view text);

// Six name bytes as the radio stores them: the trimmed name's character codes
// padded with 0x20, or six 0x00 for an empty name. Only the first six
// characters are stored.
std::array<uint8_t, 6> NameToBytes(std::string_view name);
// The name from six stored bytes: the leading allowed characters, trimmed; a
// blank or any other character ends the name.
std::string NameFromBytes(std::span<const uint8_t, 6> bytes);

// ---- Combo-box helpers ------------------------------------------------------
// A combo box is seen as the list of its item texts; comparisons are exact.

using ComboItems = std::vector<std::string>;

// The item equal to `text`; the first item when none is; empty on an empty list.
std::string ComboFindText(const ComboItems& combo, std::string_view text);
// What a combo shows after its text was set: the index and text of
// ComboFindText's item, or index -1 and empty text on an empty list.
struct ComboChoice {
  int index = -1;
  std::string text;
};
ComboChoice ComboSetText(const ComboItems& combo, std::string_view text);
// Index of the item equal to `text`; 0 when none is; -1 on an empty list.
int ComboSelectText(const ComboItems& combo, std::string_view text);
// The item at `index`; the first item when the index is outside the list;
// empty on an empty list.
std::string ComboItemAt(const ComboItems& combo, int index);
// Appends `text` unless an equal item exists; returns whether it was added.
bool ComboAddUnique(ComboItems& combo, std::string_view text);
// Index of the item equal to `text`; `fallback` when the list or the text is
// empty; 0 when no item is equal.
int ComboIndexOf(const ComboItems& combo, std::string_view text, int fallback);

}  // namespace kd52l
