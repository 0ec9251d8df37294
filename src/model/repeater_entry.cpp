#include "model/repeater_entry.h"

#include <algorithm>

namespace kd52l {

bool RepeaterDirectory::HasCoordinates() const {
  return std::any_of(entries.begin(), entries.end(),
                     [](const RepeaterEntry& e) { return e.position.has_value(); });
}

std::string KnownDirectoryLayouts() {
  return "the repeater directory's short CSV export (Output Freq, Input Freq, Offset, Uplink "
         "Tone, Downlink Tone, Call, Location, ...), its wide CSV export (... Lat, Long, Use, Op "
         "Status, Mode, ...), its JSON export ({\"count\", \"results\"}), a JSON array "
         "(outputFrequency, inputFrequency, ctcssTx, latitude, longitude, ...), the UK list's "
         "CSV (CALL, txMHz, rxMHz, CTCSS, QTHR, ...; callsign, TX, RX, modes, ctcss/cc, lat, "
         "lon; LAT, LON, STATUS, ANALG), a memory group list (Group No, Name, Repeater Call "
         "Sign, Frequency, Dup, Offset, Mode, TONE, Repeater Tone, Latitude, Longitude) and "
         "this program's channel CSV with Latitude and Longitude columns";
}

}  // namespace kd52l
