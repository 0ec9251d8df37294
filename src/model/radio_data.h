#pragma once
// The document: everything the program keeps program-wide about the radio data.
// main() creates one and hands it to the windows and commands by reference.

#include <string>

#include "model/edition_profile.h"
#include "model/radio_image.h"

namespace kd52l {

// The current band plan and the limits parsed from its text.
struct BandState {
  int16_t variant = 0;
  std::string bandString;
  std::string rxRangeText;
  std::string txRangeText;
  double rxMin = 0, rxMax = 0, txMin = 0, txMax = 0;
};

// Model, band variant and version from the radio's identification reply.
struct RadioIdentity {
  std::string model;
  int16_t bandVariant = 0;
  std::string version = "V100";
};

struct RadioData {
  explicit RadioData(const EditionProfile& p) : profile(&p), modelString(p.modelString) {}

  const EditionProfile* profile;

  // Model text for file headers, the identity check and the init file name; a
  // read replaces it with the model the radio reports.
  std::string modelString;
  std::string versionText = "V100";
  std::string password;  // entered programming password, never saved

  BandState band;
  RadioIdentity identity;

  std::string dataFileName = "new.dat";
  bool untitled = true;

  // Transfer buffer and the block selection of the current transfer.
  RadioImage image;
  BlockMap blocks;
  int16_t transferMode = kTransferIdle;
};

}  // namespace kd52l
