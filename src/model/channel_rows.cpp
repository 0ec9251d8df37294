/*
 * Multi-row grid commands built on the single-row record operations and one reordering step,
 * PermuteChannels. Each command first turns its selection into sorted, unique table indices. Copy,
 * delete and paste then work row by row through DeleteChannel and PasteChannelRecord. Move,
 * insert, gap-closing delete and sort start from an identity order, change only the places they
 * affect, and hand that order to PermuteChannels. PermuteChannels moves the records, rewrites
 * their ChID and makes the memory and priority channel references follow their channels.
 */
#include "model/channel_rows.h"

#include <algorithm>
#include <numeric>

#include "model/option_record.h"
#include "model/radio_data.h"
#include "model/value_codecs.h"

namespace kd52l {

namespace {

// order[p] == p leaves every record where it is, so a command only has to set the places it moves.
std::array<int, kChannelCount> Identity() {
  std::array<int, kChannelCount> order{};
  std::iota(order.begin(), order.end(), 0);
  return order;
}

// Only 1..199 count: the VFO (0) and anything outside the table are not memory channels.
bool IsMemoryChannel(int n) {
  return n >= 1 && n <= kMemoryChannelCount;
}

// Follows one stored reference (channel number minus 1) through a move.
template <typename T>
T FollowRef(T stored, const std::array<int, kChannelCount>& newPlaceOf) {
  // References outside 1..199 pass unchanged; for example, stored 4 means channel 5, and if
  // channel 5 went to place 7 (newPlaceOf[5] == 7) the result is 6.
  const int n = stored + 1;
  if (!IsMemoryChannel(n)) return stored;
  return static_cast<T>(newPlaceOf[static_cast<size_t>(n)] - 1);
}

}  // namespace

std::vector<int> NormalizeChannels(std::vector<int> channels) {
  // Out-of-table indices go first, so {5, 3, 5, 250, -1} becomes {3, 5}.
  std::erase_if(channels, [](int n) { return n < 0 || n >= kChannelCount; });
  std::sort(channels.begin(), channels.end());
  channels.erase(std::unique(channels.begin(), channels.end()), channels.end());
  return channels;
}

void CopyChannels(RadioData& data, const std::vector<int>& channels) {
  const std::vector<int> list = NormalizeChannels(channels);
  // An empty selection leaves the previous clipboard untouched.
  if (list.empty()) return;
  // Cleared so the clipboard holds exactly this selection, in ascending channel order.
  data.clipboard.clear();
  for (int n : list) data.clipboard.push_back(data.channels[n]);
  data.clipboardFilled = true;
}

RowsResult DeleteChannels(RadioData& data, const std::vector<int>& channels) {
  RowsResult result;
  for (int n : NormalizeChannels(channels)) {
    // Kept for comparison: a channel that was already empty counts as done but is not listed,
    // because its record does not change.
    const ChannelRecord before = data.channels[n];
    if (DeleteChannel(data, n) == ChannelEdit::Done) {
      ++result.done;
      if (!(before == data.channels[n])) result.channels.push_back(n);
    } else {
      // The VFO, or a delete that would empty the last channel in use; counted but not listed.
      ++result.refused;
    }
  }
  return result;
}

RowsResult CutChannels(RadioData& data, const std::vector<int>& channels) {
  // The clipboard takes every selected row, including rows the delete then refuses.
  CopyChannels(data, channels);
  return DeleteChannels(data, channels);
}

RowsResult PasteChannels(RadioData& data, int first) {
  RowsResult result;
  // Nothing is pasted without a clipboard or with a negative start.
  if (!data.clipboardFilled || first < 0) return result;
  int n = first;
  for (const ChannelRecord& record : data.clipboard) {
    // Clipboard records that would land past the table's end are dropped and not counted.
    if (n >= kChannelCount) break;
    if (PasteChannelRecord(data, n, record) == ChannelEdit::Done) {
      ++result.done;
    } else {
      ++result.refused;
    }
    // Listed whether done or refused.
    result.channels.push_back(n);
    ++n;
  }
  return result;
}

void PermuteChannels(RadioData& data, const std::array<int, kChannelCount>& order) {
  // The inverse of order (record from `from` now sits at p); it lets the references follow their
  // channels.
  std::array<int, kChannelCount> newPlaceOf{};
  // A copy is needed because writing data.channels[p] would overwrite records still to be read.
  const ChannelTable old = data.channels;
  for (int p = 0; p < kChannelCount; ++p) {
    const int from = order[static_cast<size_t>(p)];
    newPlaceOf[static_cast<size_t>(from)] = p;
    data.channels[p] = old[from];
    // ChID must match the new index because encoding places each record by its ChID.
    data.channels[p].ChID = static_cast<int16_t>(p);
  }
  OptionRecord& o = data.header.Option;
  o.MemChannel = FollowRef(o.MemChannel, newPlaceOf);
  o.ScanSettings[kPriorityCh1] = FollowRef(o.ScanSettings[kPriorityCh1], newPlaceOf);
  o.ScanSettings[kPriorityCh2] = FollowRef(o.ScanSettings[kPriorityCh2], newPlaceOf);
  RepointChannelRefs(data);
}

RowsResult MoveChannels(RadioData& data, const std::vector<int>& channels, int direction) {
  RowsResult result;
  std::vector<int> list = NormalizeChannels(channels);
  // The VFO is ignored and never moves.
  std::erase(list, 0);
  if (list.empty() || (direction != -1 && direction != 1)) {
    result.blocked = true;
    return result;
  }
  // One selected channel at the edge blocks the whole move, even if the others could go.
  if ((direction < 0 && list.front() == 1) ||
      (direction > 0 && list.back() == kMemoryChannelCount)) {
    result.blocked = true;
    return result;
  }
  std::array<int, kChannelCount> order = Identity();
  // Swap each selected channel with its neighbour, nearest the target end
  // first, so a block of selected channels moves as one.
  if (direction < 0) {
    // For {3,4} moving up, the swaps give order[2]=3, order[3]=4 and order[4]=2, so channel 2
    // passes below both.
    for (int n : list) std::swap(order[static_cast<size_t>(n - 1)], order[static_cast<size_t>(n)]);
  } else {
    // For {3,4} moving down, the swaps give order[3]=5, order[4]=3 and order[5]=4.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
      std::swap(order[static_cast<size_t>(*it + 1)], order[static_cast<size_t>(*it)]);
  }
  PermuteChannels(data, order);
  for (int n : list) result.channels.push_back(n + direction);
  result.done = static_cast<int>(list.size());
  return result;
}

RowsResult InsertEmptyChannel(RadioData& data, int at) {
  RowsResult result;
  if (!IsMemoryChannel(at) || data.channels[kMemoryChannelCount].Valid == 1) {
    result.blocked = true;
    return result;
  }
  std::array<int, kChannelCount> order = Identity();
  // With at=5: order[5]=199 (the empty last record) and order[6..199]=5..198, so everything from 5
  // shifts down one.
  order[static_cast<size_t>(at)] = kMemoryChannelCount;
  for (int p = at + 1; p <= kMemoryChannelCount; ++p) order[static_cast<size_t>(p)] = p - 1;
  PermuteChannels(data, order);
  // The record brought from 199 is out of use; Valid and Scan are cleared again, and the
  // references are rechecked.
  data.channels[at].Valid = 0;
  data.channels[at].Scan = 0;
  RepointChannelRefs(data);
  result.channels.push_back(at);
  result.done = 1;
  return result;
}

RowsResult DeleteChannelsClosingGap(RadioData& data, const std::vector<int>& channels) {
  RowsResult result;
  std::vector<bool> removed(kChannelCount, false);
  // The in-use count is lowered per accepted row, so a batch cannot take out the last channel in
  // use; with only 3 and 7 in use, {3,7} accepts 3 and refuses 7.
  int inUse = CountValidChannels(data.channels);
  for (int n : NormalizeChannels(channels)) {
    if (n == 0) {
      ++result.refused;
      continue;
    }
    // An empty channel is always accepted; it only moves to the end.
    if (data.channels[n].Valid == 1) {
      if (inUse < 2) {
        ++result.refused;
        continue;
      }
      --inUse;
    }
    removed[static_cast<size_t>(n)] = true;
    ++result.done;
  }
  // With nothing accepted, the table is not touched.
  if (result.done == 0) return result;
  std::array<int, kChannelCount> order{};
  // Kept channels are packed from place 1 and removed ones follow; removing {2,4} gives
  // order[1..197] = 1,3,5..199 and firstFreed 198.
  int p = 1;
  for (int n = 1; n <= kMemoryChannelCount; ++n)
    if (!removed[static_cast<size_t>(n)]) order[static_cast<size_t>(p++)] = n;
  const int firstFreed = p;
  for (int n = 1; n <= kMemoryChannelCount; ++n)
    if (removed[static_cast<size_t>(n)]) order[static_cast<size_t>(p++)] = n;
  PermuteChannels(data, order);
  // Places from firstFreed on hold the removed records, which are taken out of use.
  for (int q = firstFreed; q <= kMemoryChannelCount; ++q) {
    data.channels[q].Valid = 0;
    data.channels[q].Scan = 0;
  }
  RepointChannelRefs(data);
  // Every place from the first removed channel to 199 may have changed, so all are listed; done >
  // 0 guarantees there is one.
  const auto first = std::find(removed.begin(), removed.end(), true) - removed.begin();
  for (int q = static_cast<int>(first); q <= kMemoryChannelCount; ++q) result.channels.push_back(q);
  return result;
}

RowsResult SortChannels(RadioData& data, const std::vector<int>& channels, ChannelSortKey key) {
  RowsResult result;
  std::vector<int> places = NormalizeChannels(channels);
  std::erase(places, 0);
  // This tests the argument itself, not places: a selection of only the VFO sorts nothing, while
  // an empty one sorts all 199.
  if (channels.empty()) {
    places.resize(kMemoryChannelCount);
    std::iota(places.begin(), places.end(), 1);
  }
  if (places.size() < 2) return result;
  std::vector<int> records = places;
  const ChannelTable& t = data.channels;
  // The sort is stable so that ties keep channel order; empty channels all compare equal and sink
  // to the end. Names compare by byte value after trimming, and named channels sort before unnamed
  // ones.
  std::stable_sort(records.begin(), records.end(), [&](int a, int b) {
    const ChannelRecord& ra = t[a];
    const ChannelRecord& rb = t[b];
    const bool ua = ra.Valid == 1, ub = rb.Valid == 1;
    if (ua != ub) return ua;
    if (!ua) return false;
    if (key == ChannelSortKey::Name) {
      const std::string na = TrimName(ra.Name), nb = TrimName(rb.Name);
      // Named channels before unnamed ones.
      if (na.empty() != nb.empty()) return !na.empty();
      if (na != nb) return na < nb;
    }
    return ra.RxFre < rb.RxFre;
  });
  std::array<int, kChannelCount> order = Identity();
  // Sorted records fill the selected places in ascending order; for places {2,5,9} and sorted
  // records {9,2,5}, order[2]=9, order[5]=2 and order[9]=5.
  for (size_t i = 0; i < places.size(); ++i) order[static_cast<size_t>(places[i])] = records[i];
  PermuteChannels(data, order);
  result.channels = places;
  result.done = static_cast<int>(places.size());
  return result;
}

}  // namespace kd52l
