#pragma once
// A channel whose transmit frequency the open band does not allow: a list or
// a directory may name one (a satellite's cross-band uplink, a 2 m repeater
// whose input lies above this radio's transmit range). Pulling the transmit
// frequency to the band's edge, as the grid does for a typed value, would
// make the radio transmit where nobody listens; such a channel is kept for
// listening instead, with transmit off, and remembers the list's transmit
// frequency as its shift where the record can hold it.

#include <string>

#include "model/band_plan.h"

namespace kd52l {

struct RadioData;

// True when the radio may transmit on `tx` (MHz) in `band`, to the channel
// raster's precision.
bool TransmitInBand(const BandState& band, double tx);

struct ReceiveOnlyResult {
  bool changed = false;    // the channel was in use and is now receive-only
  bool shiftKept = false;  // shift and offset give `tx` back
};

// Channel `channel` (in use) becomes receive-only: transmit off, and the
// shift direction and offset that give `tx` from the receive frequency, when
// the record can hold that offset (10 Hz steps below 1000 MHz); otherwise
// simplex with no offset. Nothing else of the channel changes.
ReceiveOnlyResult MakeReceiveOnly(RadioData& data, int channel, double tx);

// A frequency in MHz with at least three decimals and as many more as it
// needs up to five ("435.160", "145.9975").
std::string MegahertzText(double mhz);

}  // namespace kd52l
