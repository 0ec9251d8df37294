#pragma once
// Comparing two documents: what differs between the open data and a data
// file, a backup or what a radio holds, by area — each channel by the fields
// the grid shows, the VFO, the function options one by one, the scan
// settings, the power-on text — and whether the two would write the same
// bytes to a radio. Taking values from one document into the other goes
// through the same rules as the grid's edits and row commands.
//
// Two documents of different editions or band plans are not compared field
// by field: every channel would differ, and the band changes only through the
// model dialog. The comparison says so and nothing can be taken.

#include <cstdint>
#include <span>
#include <vector>

#include "model/channel_edit.h"
#include "model/radio_data.h"

namespace kd52l {

enum class CompareArea {
  Vfo,
  Channel,
  Options,
  PowerOnText,
  Scan,
  ModelInfo,  // shown for reference: never stored in files or written back
};

// The function options the options dialog shows, in its order.
enum class OptionField : int {
  MemChannel,
  DisplayMode,
  BandMemoryB,
  BandMemoryA,
  MicGain,
  Volume,
  KeyTone,
  AutoPowerOff,
  PowerOnMode,
  TailMode,
  TailFreq,
  Tot,
  SqlKey,
  SqlLevel,
  StepIndex,
  ScanMethod,
  RealtimeSave,
  ChannelMenuOff,
  InitEnable,
  FunctionLock,
};
inline constexpr int kOptionFieldCount = 20;

int16_t OptionValue(const OptionRecord& option, OptionField field);
void SetOptionValue(OptionRecord& option, OptionField field, int16_t value);

// The channel fields in grid column order.
inline constexpr ChannelField kComparedChannelFields[] = {
    ChannelField::RxFre,   ChannelField::TxFre,   ChannelField::Name,   ChannelField::Bandwidth,
    ChannelField::Power,   ChannelField::RepLock, ChannelField::TxBan,  ChannelField::Scan,
    ChannelField::Reverse, ChannelField::Net,     ChannelField::RxTone, ChannelField::TxTone,
    ChannelField::SqlCon};

// Whether the grid shows `field` for this edition and band: the 149 MHz
// layout leaves out what that service does not use, and what the grid does
// not show is not compared (the encoder clears those fields anyway).
bool IsChannelFieldCompared(const EditionProfile& profile, int16_t bandVariant, ChannelField field);
// Whether record `a` and record `b` show the same value in `field`. A channel
// not in use shows nothing in any field.
bool SameChannelField(const ChannelRecord& a, const ChannelRecord& b, ChannelField field);

enum class CompareMismatch {
  None,
  Edition,  // different editions: different radios altogether
  Band,     // the same edition built for different band plans
};

struct ChannelDifference {
  int channel = 0;  // 0 the VFO, 1..199
  bool inUseChanged = false;
  std::vector<ChannelField> fields;  // in grid column order
};

struct OptionDifference {
  OptionField field;
  int16_t left = 0;
  int16_t right = 0;
};

struct ScanDifference {
  int setting = 0;  // ScanSetting position 0..8
  int left = 0;
  int right = 0;
};

// One row of the comparison a user can take: a channel (the whole record, as
// Paste takes it), an option, a scan setting or the power-on text.
struct CompareItem {
  CompareArea area = CompareArea::Channel;
  int index = 0;  // the channel, the OptionField, the ScanSetting; 0 otherwise

  bool operator==(const CompareItem&) const = default;
};

struct DocumentComparison {
  CompareMismatch mismatch = CompareMismatch::None;
  std::vector<ChannelDifference> channels;  // the VFO first, then by channel
  std::vector<OptionDifference> options;    // in the dialog's order
  bool powerOnTextDiffers = false;
  std::vector<ScanDifference> scan;
  // The model information, for reference: set when either side holds one read
  // from a radio and the two records differ.
  bool modelInfoDiffers = false;

  // Whether both documents encode without error and a write of each would
  // send the same blocks with the same bytes; otherwise the blocks (their
  // addresses, ascending) written by one and not the other or written with
  // different bytes.
  bool sameBytes = false;
  bool encodeFailed = false;  // one side holds values that cannot be written
  std::vector<int> differingBlocks;

  // Nothing a user can see or a write would send differs.
  bool Equal() const {
    return mismatch == CompareMismatch::None && channels.empty() && options.empty() &&
           !powerOnTextDiffers && scan.empty() && sameBytes;
  }
  // Every row that can be taken, in the order listed above.
  std::vector<CompareItem> Items() const;
};

DocumentComparison CompareDocuments(const RadioData& left, const RadioData& right);

// The blocks a write of `data` sends and their bytes (on a copy: encoding
// derives fields). False when a value does not fit the image.
bool EncodeForWrite(const RadioData& data, RadioImage& image, BlockMap& blocks);

// What a radio gives back once `data` are written to it: the data passed
// through the write's encoder and the read's decoder. A radio keeps every
// byte, but a read ends a name or the power-on text at the first character
// the radio has no sign for (lower case, a leading blank, punctuation) and
// takes the 149 MHz service's fixed fields as the encoder sets them. A
// comparison with what a radio holds compares this rather than `data`
// themselves, so a good write is not reported as a difference. `data` stay
// as they are (what is written is never adjusted); data that cannot be
// encoded are returned unchanged.
RadioData AsTheRadioHoldsIt(const RadioData& data);

struct TakeResult {
  bool refused = false;  // different editions or bands: nothing taken
  bool changed = false;
  int done = 0;
  // Channels the row rules kept (the VFO stays in use, the last channel in
  // use stays), silently as in the grid.
  int kept = 0;
};

// Puts the values `source` holds for `items` into `target`. Channels go in
// as Paste puts them (an empty channel deletes, with its refusals; the
// channel references follow), then the options, scan settings and power-on
// text, then the references are kept on channels in use.
TakeResult TakeItems(RadioData& target, const RadioData& source,
                     std::span<const CompareItem> items);

}  // namespace kd52l
