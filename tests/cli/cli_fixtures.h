#pragma once
// Data files and radio memories for the kd52l-cli tests, built in the test
// from the radio memories of the end-to-end tests.

#include <QString>

#include "files/data_file.h"
#include "model/band_plan.h"
#include "model/comm_data.h"
#include "model/edition_profile.h"
#include "model/radio_data.h"
#include "support/e2e_radio_memory.h"

namespace kd52l::cli::test {

// The records a read of `memory` gives for a radio of `band`, as a data file
// at `path`. `edit` may change the records before they are saved.
template <typename Edit>
bool WriteDataFileOf(const EditionProfile& profile, const RadioImage& memory, int16_t band,
                     const QString& path, Edit edit) {
  RadioData data(profile);
  data.image = memory;
  SetBand(data, band);
  GetCommData(data);
  edit(data);
  data.dataFileName = path.toStdString();
  return WriteDataFile(data) == DataFileResult::Ok;
}

inline bool WriteDataFileOf(const EditionProfile& profile, const RadioImage& memory, int16_t band,
                            const QString& path) {
  return WriteDataFileOf(profile, memory, band, path, [](RadioData&) {});
}

// A radio whose whole memory holds something: the edition A memory, plus a
// pattern in every range that no part of the program reads or writes and in
// the channels that are not in use. Only a read of every block brings all of
// it back.
inline RadioImage EveryByteSetMemory() {
  RadioImage m = e2e::EditionAMemory();
  auto fill = [&](int from, int to) {
    for (int a = from; a < to; ++a) m[a] = static_cast<uint8_t>((a * 7 + 3) & 0xFF);
  };
  fill(ChannelAddress(3), ChannelAddress(17));  // channels 3..16, not in use
  fill(0x18E0, 0x1900);
  fill(0x1920, kValidBitmapAddress);
  fill(0x3280, kOptionBlockA);
  fill(0x3390, kInfoBlock);
  fill(0x3E00, kImageSize);
  return m;
}

}  // namespace kd52l::cli::test
