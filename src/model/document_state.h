#pragma once
// What an undo step saves of the document: everything a user's change can
// touch (the band, the header with its options and scan settings, the channel
// table, the model information and what the radio said it is), and nothing
// that belongs to the session (the file name, the saved snapshot, the
// clipboard, the password, the transfer buffer). Whether the data count as
// modified stays the snapshot comparison's business, so undoing back to the
// saved state counts as unmodified.
//
// A step keeps only the channel records that differ, plus the rest of the
// document when that differs: a cell edit costs a few hundred bytes, a
// whole-table change about 25 KB each way.

#include <optional>
#include <string>
#include <vector>

#include "model/radio_data.h"

namespace kd52l {

// The document apart from its channel table.
struct DocumentRest {
  std::string modelString;
  BandState band;
  RadioIdentity identity;
  RadioHeaderRecord header;
  ModelInformationRecord modelInfo;
  bool modelInfoRead = false;

  bool operator==(const DocumentRest&) const = default;
};

struct DocumentState {
  DocumentRest rest;
  ChannelTable channels;

  bool operator==(const DocumentState&) const = default;
};

DocumentState CaptureDocument(const RadioData& data);

// The difference between two document states, both ways.
struct DocumentChange {
  std::vector<int> channels;  // table indices whose records differ, ascending
  std::vector<ChannelRecord> channelsBefore;
  std::vector<ChannelRecord> channelsAfter;
  std::optional<DocumentRest> restBefore;  // set only when the rest differs
  std::optional<DocumentRest> restAfter;

  bool IsEmpty() const { return channels.empty() && !restBefore; }
  // Only channel records changed (no band, options, information).
  bool OnlyChannels() const { return !restBefore; }
};

DocumentChange DiffDocument(const DocumentState& before, const DocumentState& after);
// Puts the document back to the change's before state (undo) or after state (redo).
void ApplyBefore(RadioData& data, const DocumentChange& change);
void ApplyAfter(RadioData& data, const DocumentChange& change);
// Extends `first` by `next` (next's before state must be first's after
// state): one step for work that happens in two stages.
void MergeChange(DocumentChange& first, const DocumentChange& next);

}  // namespace kd52l
