#pragma once
// A radio memory with a few channels, options and dealer texts, so a read
// from the simulated radio shows something.

#include "model/radio_image.h"

namespace kd52l {

// Fills `memory` as a radio of edition 'A' (149 MHz service channels) or 'B'
// (2 m amateur channels) would hold it, with the model text `model` and band
// variant `band` in its information block.
void FillDemoMemory(RadioImage& memory, char edition, const char* model, int band);

}  // namespace kd52l
