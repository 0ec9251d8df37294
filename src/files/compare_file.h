#pragma once
// A data file read to be compared with the open data, never opened as the
// document: the same checks as Open, but a file made for the other edition
// is read with that edition's profile, so the comparison can say that the two
// are for different radios instead of refusing the file with a model error.

#include <memory>
#include <string>

#include "files/data_file.h"

namespace kd52l {

struct ComparedFile {
  DataFileResult result = DataFileResult::FileError;
  FileFailure failure;              // why, for a FileError
  std::unique_ptr<RadioData> data;  // set when result is Ok
};

ComparedFile ReadDataFileToCompare(const EditionProfile& profile, const std::string& path);

}  // namespace kd52l
