// Fuzz target: the data-file reader. Any bytes, as a file a user might open:
// decoding must not crash, a decoded file saved and opened again must give
// the same bytes (a save never changes what it reopens), the damaged-data
// check must cope with whatever was decoded, and opening the file through
// the program's Open path (model and version checks) must not crash.

#include <cstddef>
#include <cstdint>
#include <span>

#include "files/data_file.h"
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
  // Decoding does not depend on the edition; the checks do. The input's
  // length picks the edition, so both are fuzzed without doubling the work.
  const EditionProfile& profile = (size & 1) ? kEditionB : kEditionA;
  const std::span<const uint8_t> bytes(data, size);
  RadioData doc(profile);
  if (DecodeDataFile(bytes, doc.header, doc.channels)) {
    const std::vector<uint8_t> saved = EncodeDataFile(doc.header, doc.channels);
    RadioData again(profile);
    if (!DecodeDataFile(saved, again.header, again.channels)) Fail("saved file does not decode");
    if (EncodeDataFile(again.header, again.channels) != saved) {
      Fail("a saved data file reopened and saved again differs");
    }
    (void)CheckData(doc);
  }
  // The Open command's path: a real file with the model and version checks.
  const std::string path = fuzz::ScratchFolder() + "/input.dat";
  fuzz::WriteWholeFile(path, data, size);
  RadioData opened(profile);
  FileFailure failure;
  if (OpenDataFile(opened, path, &failure) == DataFileResult::Ok) (void)CheckData(opened);
  return 0;
}
