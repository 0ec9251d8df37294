#include "model/document_state.h"

#include <algorithm>
#include <map>

namespace kd52l {

namespace {

DocumentRest CaptureRest(const RadioData& data) {
  return DocumentRest{data.modelString, data.band,      data.identity,
                      data.header,      data.modelInfo, data.modelInfoRead};
}

void RestoreRest(RadioData& data, const DocumentRest& rest) {
  data.modelString = rest.modelString;
  data.band = rest.band;
  data.identity = rest.identity;
  data.header = rest.header;
  data.modelInfo = rest.modelInfo;
  data.modelInfoRead = rest.modelInfoRead;
}

void Apply(RadioData& data, const std::vector<int>& channels,
           const std::vector<ChannelRecord>& records, const std::optional<DocumentRest>& rest) {
  for (size_t i = 0; i < channels.size(); ++i) data.channels[channels[i]] = records[i];
  if (rest) RestoreRest(data, *rest);
}

}  // namespace

DocumentState CaptureDocument(const RadioData& data) {
  return DocumentState{CaptureRest(data), data.channels};
}

DocumentChange DiffDocument(const DocumentState& before, const DocumentState& after) {
  DocumentChange change;
  for (int n = 0; n < kChannelCount; ++n) {
    if (before.channels[n] == after.channels[n]) continue;
    change.channels.push_back(n);
    change.channelsBefore.push_back(before.channels[n]);
    change.channelsAfter.push_back(after.channels[n]);
  }
  if (!(before.rest == after.rest)) {
    change.restBefore = before.rest;
    change.restAfter = after.rest;
  }
  return change;
}

void ApplyBefore(RadioData& data, const DocumentChange& change) {
  Apply(data, change.channels, change.channelsBefore, change.restBefore);
}

void ApplyAfter(RadioData& data, const DocumentChange& change) {
  Apply(data, change.channels, change.channelsAfter, change.restAfter);
}

void MergeChange(DocumentChange& first, const DocumentChange& next) {
  // Channel by channel: the oldest before, the newest after.
  std::map<int, std::pair<ChannelRecord, ChannelRecord>> merged;
  for (size_t i = 0; i < first.channels.size(); ++i)
    merged.emplace(first.channels[i], std::pair{first.channelsBefore[i], first.channelsAfter[i]});
  for (size_t i = 0; i < next.channels.size(); ++i) {
    auto [it, inserted] =
        merged.emplace(next.channels[i], std::pair{next.channelsBefore[i], next.channelsAfter[i]});
    if (!inserted) it->second.second = next.channelsAfter[i];
  }
  DocumentChange out;
  for (const auto& [n, records] : merged) {
    if (records.first == records.second) continue;  // the second stage undid the first
    out.channels.push_back(n);
    out.channelsBefore.push_back(records.first);
    out.channelsAfter.push_back(records.second);
  }
  const std::optional<DocumentRest> restBefore =
      first.restBefore ? first.restBefore : next.restBefore;
  const std::optional<DocumentRest> restAfter = next.restAfter ? next.restAfter : first.restAfter;
  if (restBefore && restAfter && !(*restBefore == *restAfter)) {
    out.restBefore = restBefore;
    out.restAfter = restAfter;
  }
  first = std::move(out);
}

}  // namespace kd52l
