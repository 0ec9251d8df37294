#include "model/comm_data.h"

#include "model/channel_table.h"
#include "model/encode_observer.h"
#include "model/model_information_record.h"
#include "model/option_record.h"

namespace kd52l {

EncodeResult SetCommData(RadioData& data) {
  EncodeResult result;
  const bool channels = SetCommDataByFrequency(data);
  if (!channels) {
    result = {false, "SetCommDataByFrequencyError", {}};
  } else if (!SetCommDataByOption(data)) {
    result = {false, "SetCommDataByOptionError", {}};
  }
  if (!result.ok) {
    // The encoders stop at the first value that does not fit; the check
    // names every such value of the part that failed.
    for (const DataProblem& p : Refusals(CheckData(data))) {
      if ((p.channel == kOptionsProblem) != channels) continue;
      result.values.push_back(p);
    }
  }
  data.blocks.CountMarkedBlocks();
  return result;
}

void GetCommData(RadioData& data) {
  GetCommDataByFrequency(data);
  GetCommDataByOption(data);
}

void GetModelInfo(RadioData& data) {
  GetModelInfo(data.image, data.modelInfo);
  data.modelInfoRead = true;
}

void ClearCommData(RadioData& data) {
  data.image.Clear();
  if (data.encodeObserver) data.encodeObserver->ImageCleared();
}

}  // namespace kd52l
