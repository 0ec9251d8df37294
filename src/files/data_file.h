#pragma once
// Data files (*.dat): the radio header record followed by the 200 channel
// records, fixed-size little-endian records with no framing. Files are written
// from and read into the snapshot (savedHeader, savedChannels), never directly
// from or into the working records.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "files/safe_file.h"
#include "model/radio_data.h"

namespace kd52l {

inline constexpr size_t kHeaderFileSize = 162;
inline constexpr size_t kChannelFileSize = 96;
inline constexpr size_t kDataFileSize = kHeaderFileSize + 200 * kChannelFileSize;  // 19362

void EncodeHeader(const RadioHeaderRecord& header, std::span<uint8_t, kHeaderFileSize> out);
void DecodeHeader(std::span<const uint8_t, kHeaderFileSize> in, RadioHeaderRecord& header);
void EncodeChannel(const ChannelRecord& record, std::span<uint8_t, kChannelFileSize> out);
void DecodeChannel(std::span<const uint8_t, kChannelFileSize> in, ChannelRecord& record);

// The whole file for a header and a table.
std::vector<uint8_t> EncodeDataFile(const RadioHeaderRecord& header, const ChannelTable& table);
// Header and table from the first 19362 bytes; false when there are fewer.
bool DecodeDataFile(std::span<const uint8_t> bytes, RadioHeaderRecord& header, ChannelTable& table);

enum class DataFileResult {
  Ok,
  FileError,     // cannot be opened, read or written, or shorter than a data file (the
                 // FileFailure says which)
  ModelError,    // "File Model Error"
  VersionError,  // "File Versuion Error"
};

// Takes the snapshot and writes it to data.dataFileName; clears the untitled
// flag. The old file is replaced only once the new contents are safely on the
// disk; bytes it held beyond the data stay. On failure the previous snapshot
// is restored, so unsaved changes still count as unsaved.
// `failure` (when given) says why a write failed.
DataFileResult WriteDataFile(RadioData& data, const WriteFaultHook& fault = {},
                             FileFailure* failure = nullptr);

// Opens `path` with the model and version checks. Ok: the file's records
// become the working records and its band the current band, the file name is
// `path`, the untitled flag is cleared. Model or version error: the file name
// becomes `path` and the saved header a copy of the current header; nothing
// else changes. File error: nothing changes at all, and `failure` (when given)
// says why. A FIFO or device is refused at once; a file shorter than a data
// file is FileCause::TooShort.
DataFileResult OpenDataFile(RadioData& data, const std::string& path,
                            FileFailure* failure = nullptr);

// Initial data: a whole file without checks, or only its header followed by
// the channel defaults. The band never changes through them. On any error the
// working records keep what they held and a snapshot is taken.
bool LoadInitFile(RadioData& data, const std::string& path);
bool LoadInitHeader(RadioData& data, const std::string& path);

}  // namespace kd52l
