// Fuzz target: the channel-list CSV importer. Any bytes as a CSV file, read
// for either edition: parsing and the import must not crash; every row the
// import accepts goes through the grid's own edit rules, so a list applied in
// any placement passes the damaged-data check, every row is counted once, and
// exporting it and importing the export again accepts every row and refuses
// none.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "files/channel_csv.h"
#include "fuzz_support.h"
#include "model/data_check.h"
#include "model/edition_profile.h"
#include "model/radio_data.h"

using namespace kd52l;
using kd52l::fuzz::Fail;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // The first byte picks the edition and placement; the rest is the file.
  const EditionProfile& profile = (data[0] & 1) ? kEditionB : kEditionA;
  const auto placement = static_cast<ImportPlacement>((data[0] >> 1) % 4);
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  (void)ParseCsv(text);
  RadioData doc(profile);
  const ChannelCsvImport import = ReadChannelCsv(text, doc);
  if (!import.ok()) return 0;
  const ChannelImportPlan plan = PlanChannelImport(doc, import, placement);
  // Every data row ends as exactly one of imported, refused and skipped.
  if (plan.rowsRead != plan.accepted + plan.refused + plan.skipped ||
      plan.results.size() != static_cast<size_t>(plan.rowsRead))
    Fail("the import's totals do not add up");
  if (!ApplyChannelImport(doc, plan)) return 0;
  for (const DataProblem& p : CheckData(doc)) {
    if (p.channel != kOptionsProblem) Fail("an imported channel is damaged");
  }
  const std::string exported = ExportChannelCsv(doc);
  RadioData fresh(profile);
  const ChannelCsvImport again = ReadChannelCsv(exported, fresh);
  if (!again.ok() || !again.refused.empty()) Fail("an exported list does not import again");
  return 0;
}
