#pragma once
// Row commands on several channels at once, and reordering: the grid's
// multi-row Cut, Copy, Paste and Delete, moving channels up and down,
// inserting an empty channel, deleting with the gap closed, and sorting.
//
// The single-row rules hold row by row: the VFO is never taken out of use,
// the last memory channel in use stays. Reordering never touches the VFO,
// and the references the options and scan settings hold (the memory channel,
// the two priority channels) follow the channels they point to.

#include <array>
#include <vector>

#include "model/channel_table.h"

namespace kd52l {

struct RadioData;

// What a multi-row command did.
struct RowsResult {
  // Table indices whose records changed, or where the moved channels now are
  // (a move, a sort): what the grid selects afterwards.
  std::vector<int> channels;
  int done = 0;     // rows the command acted on
  int refused = 0;  // rows refused (VFO, last channel in use), silently
  // The whole command was refused and nothing changed (a move past the first
  // or last channel, an insert while channel 199 is in use).
  bool blocked = false;
};

// `channels`: table indices, any order, duplicates allowed; they are sorted
// and made unique.
std::vector<int> NormalizeChannels(std::vector<int> channels);

// The records of `channels` into the clipboard, in channel order.
void CopyChannels(RadioData& data, const std::vector<int>& channels);
// CopyChannels, then DeleteChannels.
RowsResult CutChannels(RadioData& data, const std::vector<int>& channels);
// Each channel out of use, in channel order, with the single-row refusals.
RowsResult DeleteChannels(RadioData& data, const std::vector<int>& channels);
// The clipboard's records into `first`, `first + 1`, ... (as many as fit up to
// channel 199), each with the single-row paste's rules.
RowsResult PasteChannels(RadioData& data, int first);

// Moves the memory channels in `channels` one place up (direction -1) or down
// (+1); the channel each one passes moves the other way. Blocked when a
// channel would leave 1..199. The VFO in the list is ignored.
RowsResult MoveChannels(RadioData& data, const std::vector<int>& channels, int direction);
// An empty channel at `at` (1..199); `at`..198 move one down. Blocked while
// channel 199 is in use (it would fall off the end) and for the VFO.
RowsResult InsertEmptyChannel(RadioData& data, int at);
// Removes the memory channels in `channels` and moves the ones below up to
// close the gap; empty channels fill the end. Refusals as DeleteChannels: the
// VFO and the last channel in use stay where they are.
RowsResult DeleteChannelsClosingGap(RadioData& data, const std::vector<int>& channels);

enum class ChannelSortKey { RxFrequency, Name };
// Sorts the records at the memory channels in `channels` (all memory channels
// when empty) among those places: channels in use first, by receive frequency
// or by name (then frequency), ties keeping their order; empty ones last.
RowsResult SortChannels(RadioData& data, const std::vector<int>& channels, ChannelSortKey key);

// order[p] = the memory channel whose record goes to place p (order[0] = 0,
// a permutation of 1..199): records move with their new ChID, and the
// channel references follow.
void PermuteChannels(RadioData& data, const std::array<int, kChannelCount>& order);

}  // namespace kd52l
