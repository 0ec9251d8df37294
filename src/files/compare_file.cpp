#include "files/compare_file.h"

namespace kd52l {

ComparedFile ReadDataFileToCompare(const EditionProfile& profile, const std::string& path) {
  ComparedFile out;
  auto data = std::make_unique<RadioData>(profile);
  out.result = OpenDataFile(*data, path, &out.failure);
  if (out.result == DataFileResult::ModelError) {
    const EditionProfile& other = profile.edition == kEditionA.edition ? kEditionB : kEditionA;
    auto theirs = std::make_unique<RadioData>(other);
    if (OpenDataFile(*theirs, path) == DataFileResult::Ok) {
      out.result = DataFileResult::Ok;
      data = std::move(theirs);
    }
  }
  if (out.result == DataFileResult::Ok) out.data = std::move(data);
  return out;
}

}  // namespace kd52l
