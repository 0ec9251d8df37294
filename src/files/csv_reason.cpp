#include "files/csv_reason.h"

#include <algorithm>
#include <iterator>

#include "files/files_messages.h"

namespace kd52l {

namespace {

constexpr CsvReasonTemplate kTemplates[] = {
    {kMsgCsvModeNotFm, "mode %1 cannot be used by this radio (FM or NFM only)"},
    {kMsgCsvNoFrequency, "no frequency"},
    {kMsgCsvFrequencyNotNumber, "frequency \"%1\" is not a number"},
    {kMsgCsvNotFreeNetChannel, "frequency %1 MHz is not one of the 149 MHz service's channels"},
    {kMsgCsvOutsideReceiveBand, "frequency %1 MHz is outside the receive band %2"},
    {kMsgCsvFrequencyUnusable, "frequency %1 MHz cannot be used"},
    {kMsgCsvSplitWithoutOffset,
     "duplex split needs the transmit frequency in the Offset column, which is empty"},
    {kMsgCsvOffsetNotNumber, "offset \"%1\" is not a number"},
    {kMsgCsvDuplexUnknown, "duplex \"%1\" is not one of +, -, split, off"},
    {kMsgCsvCrossModeUnknown, "cross mode \"%1\" is not known"},
    {kMsgCsvToneModeUnknown, "tone mode \"%1\" is not known"},
    {kMsgCsvDcsPolarity, "DCS polarity \"%1\" is not two of N and R"},
    {kMsgCsvCtcssUnknown, "CTCSS tone \"%1\" is not one the radio has"},
    {kMsgCsvDcsCode, "DCS code \"%1\" is not three octal digits"},
    {kMsgCsvLocationNotNumber, "location \"%1\" is not a channel number"},
    {kMsgCsvLocationOutside, "location %1 is outside the channels 1-%2"},
    {kMsgCsvLocationTwice, "location %1 is already given on line %2"},
    {kMsgCsvFieldCount, "%1 fields where the header has %2"},
    {kMsgCsvNoFreeChannel, "no free channel left"},
    {kMsgCsvFrequencyMoved, "frequency %1 -> %2"},
    {kMsgCsvNameChanged, "name \"%1\" -> \"%2\""},
    {kMsgCsvBandwidthUnknown, "bandwidth \"%1\" not understood"},
    {kMsgCsvBandwidth20To25, "bandwidth 20 kHz -> 25 kHz"},
    {kMsgCsvPowerChanged, "power %1 -> %2"},
    {kMsgCsvPowerUnknown, "power \"%1\" not understood"},
    {kMsgCsvTransmitToBandEdge,
     "transmit frequency %1 -> %2: outside the transmit band %3, set to its nearest limit as "
     "the grid does"},
    {kMsgCsvTransmitMoved, "transmit frequency %1 -> %2"},
    {kMsgCsvFreeNetNoShift,
     "transmit shift left out: the 149 MHz service transmits on the receive frequency"},
    {kMsgCsvLockoutOff, "lockout Repeater left off: it needs a receive tone"},
    {kMsgCsvReverseOff, "reverse left off: it excludes the net flag"},
    {kMsgCsvSquelchOff, "squelch condition CTCSS/DCS left off: it needs a receive tone"},
    {kMsgCsvTransmitOutsideKept,
     "transmit frequency %1 MHz is outside the transmit band %2: kept equal to the receive "
     "frequency, as for a channel made in the grid"},
    {kMsgCsvReceiveOnly, "transmit %1 MHz is outside the transmit band: receive only"},
};

}  // namespace

std::span<const CsvReasonTemplate> CsvReasonTemplates() {
  return kTemplates;
}

std::string FillReason(std::string_view pattern, const std::vector<std::string>& args) {
  std::string out;
  out.reserve(pattern.size() + 16);
  for (size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c == '%' && i + 1 < pattern.size() && pattern[i + 1] >= '1' && pattern[i + 1] <= '9') {
      const size_t n = static_cast<size_t>(pattern[i + 1] - '1');
      if (n < args.size()) {
        out += args[n];
        ++i;
        continue;
      }
    }
    out.push_back(c);
  }
  return out;
}

CsvReason MakeCsvReason(int message, std::vector<std::string> args) {
  CsvReason reason;
  reason.message = message;
  const auto found = std::find_if(std::begin(kTemplates), std::end(kTemplates),
                                  [&](const CsvReasonTemplate& t) { return t.message == message; });
  reason.text = found != std::end(kTemplates) ? FillReason(found->english, args) : std::string();
  reason.args = std::move(args);
  return reason;
}

std::vector<std::string> CsvReasonTexts(const std::vector<CsvReason>& reasons) {
  std::vector<std::string> out;
  out.reserve(reasons.size());
  for (const CsvReason& r : reasons) out.push_back(r.text);
  return out;
}

}  // namespace kd52l
