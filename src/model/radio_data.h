#pragma once
// The document: everything the program keeps program-wide about the radio data.
// main() creates one and hands it to the windows and commands by reference.

#include <string>
#include <vector>

#include "model/band_plan.h"
#include "model/channel_record.h"
#include "model/channel_table.h"
#include "model/edition_profile.h"
#include "model/model_information_record.h"
#include "model/radio_header_record.h"
#include "model/radio_image.h"

namespace kd52l {

class EncodeObserver;

// Model, band variant and version from the radio's identification reply.
struct RadioIdentity {
  std::string model;
  int16_t bandVariant = 0;
  std::string version = "V100";

  bool operator==(const RadioIdentity&) const = default;
};

struct RadioData {
  // Starts as new data of the edition: its start band, the header with default
  // options, the VFO and channel 1 in use, default model information.
  explicit RadioData(const EditionProfile& p);

  const EditionProfile* profile;

  // Model text for file headers, the identity check and the init file name; a
  // read replaces it with the model the radio reports.
  std::string modelString;
  std::string password;  // entered programming password, never saved

  BandState band;
  RadioIdentity identity;

  // The working records.
  RadioHeaderRecord header;
  ChannelTable channels;
  ModelInformationRecord modelInfo;
  // True once the radio's information block was read into modelInfo; until
  // then it holds only the start-up defaults.
  bool modelInfoRead = false;

  // The channel clipboard: the records last copied or cut, in channel order
  // (one record for a single row). Filled once something was copied or cut.
  std::vector<ChannelRecord> clipboard;
  bool clipboardFilled = false;

  // The snapshot that data files are written from and read into, and that
  // tells whether the working records hold unsaved changes.
  RadioHeaderRecord savedHeader;
  ChannelTable savedChannels;

  std::string dataFileName = "new.dat";
  bool untitled = true;

  // Transfer buffer and the block selection of the current transfer.
  RadioImage image;
  BlockMap blocks;
  int16_t transferMode = kTransferIdle;

  // Attached only while the factory export runs; not owned.
  EncodeObserver* encodeObserver = nullptr;
};

}  // namespace kd52l
