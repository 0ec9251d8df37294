// Writes the initial data files that new data start from, one per model and
// band the programs are shipped for plus each edition's default file, into the
// folder given as the only argument.

#include <cstdio>
#include <string>
#include <vector>

#include "files/data_file.h"
#include "files/snapshot.h"
#include "model/band_plan.h"
#include "model/channel_table.h"
#include "model/option_record.h"
#include "model/value_codecs.h"

namespace kd52l {
namespace {

struct Channel {
  double rx;
  const char* name;
  int shiftDir = 0;  // 0 simplex, 1 +offset, 2 -offset
  double offset = 0;
  int txCtcss = -1;  // CTCSS index of the transmit tone, -1 none
  bool txBan = false;
};

struct InitFile {
  const EditionProfile* profile;
  int16_t band;
  const char* fileName;
  std::vector<Channel> channels;
};

constexpr int k885 = 9;  // 88.5 Hz in the CTCSS table

std::vector<InitFile> Files() {
  return {
      // The six channels of the 149 MHz licence-free service.
      {&kEditionA,
       0,
       "KD52L_0.dat",
       {{149.025, "FN-1"},
        {149.0375, "FN-2"},
        {149.05, "FN-3"},
        {149.0875, "FN-4"},
        {149.1, "FN-5"},
        {149.1125, "FN-6"}}},
      {&kEditionA,
       1,
       "KD52L_1.dat",
       {{145.5, "CALL"},
        {145.6, "RPT-1", 2, 0.6, k885},
        {145.65, "RPT-2", 2, 0.6, k885},
        {155.0, "WORK"},
        {156.8, "MARINE", 0, 0, -1, true},
        {162.55, "WX-1", 0, 0, -1, true}}},
      {&kEditionA,
       2,
       "KD52L_2.dat",
       {{160.5, "WORK-1"},
        {160.525, "WORK-2"},
        {156.8, "MARINE", 0, 0, -1, true},
        {162.55, "WX-1", 0, 0, -1, true}}},
      // The default file: only its header (the options) is used.
      {&kEditionA, 0, "B-KL64N_0.dat", {}},
      {&kEditionB,
       0,
       "MR-412K_0.dat",
       {{145.5, "CALL"},
        {145.6, "RPT-1", 2, 0.6, k885},
        {156.8, "MARINE", 0, 0, -1, true},
        {162.55, "WX-1", 0, 0, -1, true}}},
      {&kEditionB,
       1,
       "MR-412K_1.dat",
       {{145.5, "CALL"},
        {145.6, "RPT-1", 2, 0.6, k885},
        {155.0, "WORK"},
        {156.8, "MARINE", 0, 0, -1, true},
        {162.55, "WX-1", 0, 0, -1, true}}},
      {&kEditionB,
       2,
       "MR-412K_2.dat",
       {{145.5, "CALL"},
        {145.6, "RPT-1", 2, 0.6, k885},
        {145.65, "RPT-2", 2, 0.6, k885},
        {144.8, "APRS", 0, 0, -1, true}}},
      {&kEditionB,
       3,
       "MR-412K_3.dat",
       {{145.5, "CALL"},
        {145.6, "RPT-1", 2, 0.6, k885},
        {147.0, "RPT-2", 1, 0.6, k885},
        {156.8, "MARINE", 0, 0, -1, true},
        {162.55, "WX-1", 0, 0, -1, true}}},
      {&kEditionB,
       4,
       "MR-412K_4.dat",
       {{145.5, "CALL"}, {146.0, "SIMPLX"}, {147.0, "RPT-1", 1, 0.6, k885}}},
  };
}

bool Write(const InitFile& f, const std::string& folder) {
  RadioData data(*f.profile);
  SetBand(data, f.band);
  data.header.Band = data.band.variant;
  ResetOptionRecord(data.header.Option);
  DefaultChannelTable(data);
  int n = 1;
  for (const Channel& c : f.channels) {
    SetChannelDefaults(data, n, c.rx);
    ChannelRecord& r = data.channels[n];
    r.Name = PadRight(c.name, kNameLength);
    r.ShiftDir = static_cast<int16_t>(c.shiftDir);
    r.OffsetFre = c.offset;
    if (c.txCtcss >= 0) {
      r.TxCodeType = 1;
      r.TxCtcss = static_cast<int16_t>(c.txCtcss);
    }
    r.TxBan = c.txBan ? 1 : 0;
    ++n;
  }
  data.dataFileName = folder + "/" + f.fileName;
  if (WriteDataFile(data) != DataFileResult::Ok) {
    std::fprintf(stderr, "make-init: cannot write %s\n", data.dataFileName.c_str());
    return false;
  }
  return true;
}

}  // namespace
}  // namespace kd52l

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-init OUTPUT_FOLDER\n");
    return 2;
  }
  for (const auto& f : kd52l::Files()) {
    if (!kd52l::Write(f, argv[1])) return 1;
  }
  return 0;
}
