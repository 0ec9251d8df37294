#include "model/comm_data.h"

#include "model/channel_table.h"
#include "model/encode_observer.h"
#include "model/model_information_record.h"
#include "model/option_record.h"

namespace kd52l {

EncodeResult SetCommData(RadioData& data) {
  EncodeResult result;
  if (!SetCommDataByFrequency(data)) {
    result = {false, "SetCommDataByFrequencyError"};
  } else if (!SetCommDataByOption(data)) {
    result = {false, "SetCommDataByOptionError"};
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
