/*
 * Keeps a saved copy of the header and channel table beside the working records, puts it back on
 * demand, and compares the two to tell whether the user has unsaved edits. It also builds fresh
 * data for a new file. TakeSnapshot stamps the header with model, band and version before copying
 * it. IsDataModified later checks the band against the saved header's band, then each channel and
 * option field by field. NewData resets the working records, then loads the model's own initial
 * file when one exists, else the edition's default initial header.
 */
#include "files/snapshot.h"

#include <sys/stat.h>

#include "files/data_file.h"
#include "model/band_plan.h"
#include "model/channel_table.h"
#include "model/option_record.h"
#include "model/value_codecs.h"

namespace kd52l {

// The header is rewritten before it is copied, so the saved header holds the profile's model
// string padded to kHeaderModelLength, the current band and kHeaderVersion. Its options are copied
// as they stand.
void TakeSnapshot(RadioData& data) {
  data.header.Model = PadRight(data.profile->modelString, kHeaderModelLength);
  data.header.Band = data.band.variant;
  data.header.Version = kHeaderVersion;
  data.savedHeader = data.header;
  data.savedChannels = data.channels;
}

void RestoreSnapshot(RadioData& data) {
  data.header = data.savedHeader;
  // SetBand runs before the channels are copied back, so whatever it leaves in the channel table
  // is replaced by the saved copy.
  SetBand(data, data.header.Band);
  data.channels = data.savedChannels;
}

namespace {

bool ChannelDiffers(const ChannelRecord& a, const ChannelRecord& b) {
  if (a.RxFre != b.RxFre || a.OffsetFre != b.OffsetFre) return true;
  // Names are compared after TrimName, so two names that differ only in what TrimName removes
  // count as equal.
  if (TrimName(a.Name) != TrimName(b.Name)) return true;
  return a.ChID != b.ChID || a.Valid != b.Valid || a.Scan != b.Scan || a.WN != b.WN ||
         a.ShiftDir != b.ShiftDir || a.Power != b.Power || a.TxBan != b.TxBan ||
         a.Reverse != b.Reverse || a.RxDcsInv != b.RxDcsInv || a.TxDcsInv != b.TxDcsInv ||
         a.SqlCon != b.SqlCon || a.Net != b.Net || a.TxCodeType != b.TxCodeType ||
         a.RxCodeType != b.RxCodeType || a.TxCtcss != b.TxCtcss || a.RxCtcss != b.RxCtcss ||
         a.TxDcs != b.TxDcs || a.RxDcs != b.RxDcs || a.RepLock != b.RepLock;
}

bool OptionDiffers(const OptionRecord& a, const OptionRecord& b) {
  if (a.PowerOnText != b.PowerOnText) return true;
  const bool values =
      a.MemChannel != b.MemChannel || a.BandMemoryA != b.BandMemoryA ||
      a.StepIndex != b.StepIndex || a.KeyTone != b.KeyTone || a.Tot != b.Tot ||
      a.MicGain != b.MicGain || a.AutoPowerOff != b.AutoPowerOff || a.SqlLevel != b.SqlLevel ||
      a.Volume != b.Volume || a.ScanMethod != b.ScanMethod || a.DisplayMode != b.DisplayMode ||
      a.PowerOnMode != b.PowerOnMode || a.TailMode != b.TailMode || a.TailFreq != b.TailFreq ||
      a.BandMemoryB != b.BandMemoryB || a.SqlKey != b.SqlKey ||
      a.ChannelMenuOff != b.ChannelMenuOff || a.RealtimeSave != b.RealtimeSave ||
      a.InitEnable != b.InitEnable || a.FunctionLock != b.FunctionLock;
  if (values) return true;
  // Only the first kScanSettingsUsed scan bytes are compared; a change in a later byte does not
  // mark the data modified.
  for (int i = 0; i < kScanSettingsUsed; ++i) {
    if (a.ScanSettings[static_cast<size_t>(i)] != b.ScanSettings[static_cast<size_t>(i)])
      return true;
  }
  return false;
}

// A model string reported by a radio becomes part of a file name: only plain
// names are used, so a reply cannot point the program at another folder.
bool IsPlainFileNamePart(const std::string& text) {
  // An empty string, "." and ".." are refused outright; so is any control or non-ASCII byte, a
  // slash, a backslash or a colon. For example, "../x" fails on its '/'.
  if (text.empty() || text == "." || text == "..") return false;
  for (unsigned char ch : text) {
    if (ch < 0x20 || ch >= 0x7F || ch == '/' || ch == '\\' || ch == ':') return false;
  }
  return true;
}

bool FileExists(const std::string& path) {
  struct stat st {};
  // Only an existing regular file counts: stat follows links, so a link to a regular file counts,
  // but a folder of that name does not.
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

bool IsDataModified(const RadioData& data) {
  // The band is checked first, so a band change alone marks the data modified even when every
  // channel and option is equal.
  if (data.band.variant != data.savedHeader.Band) return true;
  for (int n = 0; n < kChannelCount; ++n) {
    if (ChannelDiffers(data.channels[n], data.savedChannels[n])) return true;
  }
  return OptionDiffers(data.header.Option, data.savedHeader.Option);
}

std::string InitFilePath(const RadioData& data, const std::string& programFolder) {
  // An unusable model string gives an empty path, which NewData takes as "no own initial file".
  if (!IsPlainFileNamePart(data.modelString)) return {};
  // For example, a model string "ABC" on band variant 2 gives programFolder + "/Init/ABC_2.dat".
  return programFolder + "/Init/" + data.modelString + "_" + std::to_string(data.band.variant) +
         ".dat";
}

void NewData(RadioData& data, const std::string& programFolder) {
  data.clipboardFilled = false;
  data.clipboard.clear();
  data.untitled = true;
  data.dataFileName = "new.dat";
  // This header takes data.modelString, while TakeSnapshot takes the profile's modelString.
  data.header.Model = PadRight(data.modelString, kHeaderModelLength);
  data.header.Band = data.band.variant;
  data.header.Version = kHeaderVersion;
  ResetOptionRecord(data.header.Option);
  DefaultChannelTable(data);

  // The model's own file is used only when its name is plain and it exists as a regular file.
  // Otherwise the edition's defaultInitFile in the same Init folder goes to LoadInitHeader.
  const std::string own = InitFilePath(data, programFolder);
  if (!own.empty() && FileExists(own)) {
    LoadInitFile(data, own);
  } else {
    LoadInitHeader(data, programFolder + "/Init/" + std::string(data.profile->defaultInitFile));
  }
}

}  // namespace kd52l
