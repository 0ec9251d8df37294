#pragma once
// Whole-image conversions between the records of a RadioData and its image.

#include <string>

#include <vector>

#include "model/data_check.h"
#include "model/radio_data.h"

namespace kd52l {

struct EncodeResult {
  bool ok = true;
  // On failure the name of the encoder that failed followed by "Error":
  // "SetCommDataByFrequencyError" or "SetCommDataByOptionError".
  std::string error;
  // On failure, the values that stopped it as the damaged-data check names
  // them (channel or setting and field), for a message of their own.
  std::vector<DataProblem> values;
};

// Records to image: channels, then (if they succeeded) option and scan blocks;
// marks the written blocks with 1 in data.blocks and counts them. The caller
// clears the image and resets the block map for a write before the call, and
// sends nothing when the result is not ok.
EncodeResult SetCommData(RadioData& data);
// Image to records: channels, then option and scan blocks.
void GetCommData(RadioData& data);
// The information block (0x3D00..0x3DFF) into the model information record.
void GetModelInfo(RadioData& data);
// Sets the image to zero (and, while the factory test is active, its export state).
void ClearCommData(RadioData& data);

}  // namespace kd52l
