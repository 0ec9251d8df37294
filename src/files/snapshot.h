#pragma once
// The snapshot of the working records that every load, save and read takes,
// and the comparison that tells whether the data hold unsaved changes.

#include <string>

#include "model/radio_data.h"

namespace kd52l {

// The header gets the edition's model string, the current band and "V100";
// then header and channel table are copied into the saved copies.
void TakeSnapshot(RadioData& data);
// The saved copies become the working records; the band follows the saved
// header's band.
void RestoreSnapshot(RadioData& data);
// True when the working data differ from the snapshot in what the user edits:
// the band, every channel field but the derived DCS high bits and the spare
// bytes, and the options but the spare option and the unused scan bytes.
bool IsDataModified(const RadioData& data);

// The new-data procedure: empty clipboard, untitled "new.dat", a fresh header
// for the current model and band, default options and channels, then the
// initial data file of the current model and band from `programFolder`/Init,
// or the header of the edition's default initial data file.
void NewData(RadioData& data, const std::string& programFolder);
// The initial data file for the current model string and band.
std::string InitFilePath(const RadioData& data, const std::string& programFolder);

}  // namespace kd52l
