#include "files/channel_csv.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <tuple>

#include "files/channel_csv_layout.h"
#include "files/csv_text.h"
#include "files/files_messages.h"
#include "model/band_plan.h"
#include "model/channel_edit.h"
#include "model/option_record.h"
#include "model/receive_only.h"
#include "model/value_codecs.h"

namespace kd52l {

using namespace csv_layout;

ChannelImportPlan PlanChannelImport(const RadioData& data, const ChannelCsvImport& import,
                                    ImportPlacement placement) {
  ChannelImportPlan plan;
  plan.placement = placement;
  plan.channels = data.channels;
  ChannelTable& table = plan.channels;
  const ChannelTable& before = data.channels;
  const bool inOrder = PlacesInFileOrder(placement);
  const bool whole =
      placement == ImportPlacement::WholeList || placement == ImportPlacement::WholeListInOrder;
  if (whole && !import.rows.empty()) {
    for (int ch = 1; ch < kChannelCount; ++ch) {
      table[ch].Valid = 0;
      table[ch].Scan = 0;
    }
  }
  int nextFree = 1;
  plan.results.reserve(static_cast<size_t>(import.rowsRead));
  plan.placedChannels.reserve(import.rows.size());
  for (const CsvImportRow& row : import.rows) {
    int ch = row.location;
    if (inOrder) {
      while (nextFree < kChannelCount && table[nextFree].Valid == 1) ++nextFree;
      ch = nextFree < kChannelCount ? nextFree : 0;
    } else if (ch < 1 || ch > kMemoryChannelCount) {
      // Refused for its Location: the reader's note says why.
      plan.placedChannels.push_back(0);
      continue;
    }
    if (ch == 0) {
      plan.placedChannels.push_back(0);
      plan.unplaced.push_back({row.line, MakeCsvReason(kMsgCsvNoFreeChannel)});
      ImportRowResult r;
      r.line = row.line;
      r.outcome = ImportOutcome::Refused;
      r.reason = MakeCsvReason(kMsgCsvNoFreeChannel);
      r.noPlace = true;
      plan.results.push_back(std::move(r));
      if (!plan.firstUnplacedLine) plan.firstUnplacedLine = row.line;
      continue;
    }
    ChannelRecord& target = table[ch];
    if (!whole && before[ch].Valid == 1) plan.replacedChannels.push_back(ch);
    // What a record keeps through any edit: its number and the bytes that
    // travel with it unread.
    ChannelRecord record = row.record;
    record.ChID = target.ChID;
    record.RxDcsHi = target.RxDcsHi;
    record.TxDcsHi = target.TxDcsHi;
    record.Spare = target.Spare;
    target = record;
    plan.placedChannels.push_back(ch);
    ++plan.accepted;
    if (!row.adjustments.empty()) ++plan.adjusted;
    ImportRowResult r;
    r.line = row.line;
    r.channel = ch;
    r.adjustments = row.adjustments;
    r.notes = row.notes;
    plan.results.push_back(std::move(r));
  }
  for (const CsvRowNote& n : import.refused) {
    if (inOrder && n.location) continue;  // placed above
    ImportRowResult r;
    r.line = n.line;
    r.outcome = ImportOutcome::Refused;
    r.reason = n.reason;
    r.locationReason = n.location;
    plan.results.push_back(std::move(r));
  }
  for (int line : import.skipped) {
    ImportRowResult r;
    r.line = line;
    r.outcome = ImportOutcome::Skipped;
    plan.results.push_back(std::move(r));
  }
  std::stable_sort(
      plan.results.begin(), plan.results.end(),
      [](const ImportRowResult& a, const ImportRowResult& b) { return a.line < b.line; });
  for (const ImportRowResult& r : plan.results) plan.refused += r.outcome == ImportOutcome::Refused;
  plan.skipped = static_cast<int>(import.skipped.size());
  plan.rowsRead = import.rowsRead;
  plan.locationsMoved = import.numberedFromZero && !inOrder;
  std::sort(plan.replacedChannels.begin(), plan.replacedChannels.end());
  return plan;
}

bool ApplyChannelImport(RadioData& data, const ChannelImportPlan& plan) {
  if (!plan.changes()) return false;
  data.channels = plan.channels;
  RepointChannelRefs(data);
  return true;
}

}  // namespace kd52l
