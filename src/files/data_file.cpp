#include "files/data_file.h"

#include <bit>
#include <cstring>

#include "files/snapshot.h"
#include "model/value_codecs.h"

namespace kd52l {

namespace {

static_assert(std::endian::native == std::endian::little ||
              std::endian::native == std::endian::big);

// Little-endian field writer/reader over a fixed buffer.
class Writer {
 public:
  explicit Writer(std::span<uint8_t> out) : out_(out) {}
  void Int16(int16_t v) {
    const auto u = static_cast<uint16_t>(v);
    out_[pos_++] = static_cast<uint8_t>(u & 0xFF);
    out_[pos_++] = static_cast<uint8_t>(u >> 8);
  }
  void Double(double v) {
    const auto u = std::bit_cast<uint64_t>(v);
    for (int i = 0; i < 8; ++i) out_[pos_++] = static_cast<uint8_t>(u >> (8 * i));
  }
  // Fixed-width text, padded with spaces (cut when longer).
  void Text(const std::string& text, size_t width) {
    const std::string padded = PadRight(text, width);
    std::memcpy(out_.data() + pos_, padded.data(), width);
    pos_ += width;
  }
  void Bytes(std::span<const uint8_t> bytes) {
    std::memcpy(out_.data() + pos_, bytes.data(), bytes.size());
    pos_ += bytes.size();
  }
  size_t pos() const { return pos_; }

 private:
  std::span<uint8_t> out_;
  size_t pos_ = 0;
};

class Reader {
 public:
  explicit Reader(std::span<const uint8_t> in) : in_(in) {}
  int16_t Int16() {
    const auto u = static_cast<uint16_t>(in_[pos_] | (in_[pos_ + 1] << 8));
    pos_ += 2;
    return static_cast<int16_t>(u);
  }
  double Double() {
    uint64_t u = 0;
    for (int i = 0; i < 8; ++i) u |= static_cast<uint64_t>(in_[pos_ + i]) << (8 * i);
    pos_ += 8;
    return std::bit_cast<double>(u);
  }
  // The field as stored, byte for byte.
  std::string Text(size_t width) {
    std::string t(reinterpret_cast<const char*>(in_.data() + pos_), width);
    pos_ += width;
    return t;
  }
  void Bytes(std::span<uint8_t> out) {
    std::memcpy(out.data(), in_.data() + pos_, out.size());
    pos_ += out.size();
  }

 private:
  std::span<const uint8_t> in_;
  size_t pos_ = 0;
};

// The option values in the order the file stores them.
template <typename Option, typename F>
void ForEachOptionValue(Option& o, F&& f) {
  for (auto* v : {&o.SpareOption, &o.MemChannel,  &o.BandMemoryA,    &o.StepIndex,    &o.KeyTone,
                  &o.Tot,         &o.MicGain,     &o.AutoPowerOff,   &o.SqlLevel,     &o.Volume,
                  &o.ScanMethod,  &o.DisplayMode, &o.PowerOnMode,    &o.TailMode,     &o.TailFreq,
                  &o.BandMemoryB, &o.SqlKey,      &o.ChannelMenuOff, &o.RealtimeSave, &o.InitEnable,
                  &o.FunctionLock}) {
    f(*v);
  }
}

template <typename Record, typename F>
void ForEachChannelInt(Record& r, F&& f) {
  for (auto* v : {&r.WN, &r.ShiftDir, &r.Power, &r.TxBan, &r.Reverse, &r.RxDcsInv, &r.RxDcsHi,
                  &r.TxDcsInv, &r.TxDcsHi, &r.SqlCon, &r.Net, &r.TxCodeType, &r.RxCodeType,
                  &r.TxCtcss, &r.RxCtcss, &r.TxDcs, &r.RxDcs, &r.RepLock}) {
    f(*v);
  }
}

}  // namespace

void EncodeHeader(const RadioHeaderRecord& h, std::span<uint8_t, kHeaderFileSize> out) {
  Writer w(out);
  w.Text(h.Model, kHeaderModelLength);
  w.Int16(h.Band);
  w.Text(h.Version, kHeaderVersionLength);
  w.Text(h.Option.PowerOnText, kPowerOnTextLength);
  ForEachOptionValue(h.Option, [&](int16_t v) { w.Int16(v); });
  w.Bytes(h.Option.ScanSettings);
}

void DecodeHeader(std::span<const uint8_t, kHeaderFileSize> in, RadioHeaderRecord& h) {
  Reader r(in);
  h.Model = r.Text(kHeaderModelLength);
  h.Band = r.Int16();
  h.Version = r.Text(kHeaderVersionLength);
  h.Option.PowerOnText = r.Text(kPowerOnTextLength);
  ForEachOptionValue(h.Option, [&](int16_t& v) { v = r.Int16(); });
  r.Bytes(h.Option.ScanSettings);
}

void EncodeChannel(const ChannelRecord& c, std::span<uint8_t, kChannelFileSize> out) {
  Writer w(out);
  w.Int16(c.ChID);
  w.Int16(c.Valid);
  w.Int16(c.Scan);
  w.Double(c.RxFre);
  w.Double(c.OffsetFre);
  ForEachChannelInt(c, [&](int16_t v) { w.Int16(v); });
  w.Text(c.Name, kNameLength);
  w.Bytes(c.Spare);
}

void DecodeChannel(std::span<const uint8_t, kChannelFileSize> in, ChannelRecord& c) {
  Reader r(in);
  c.ChID = r.Int16();
  c.Valid = r.Int16();
  c.Scan = r.Int16();
  c.RxFre = r.Double();
  c.OffsetFre = r.Double();
  ForEachChannelInt(c, [&](int16_t& v) { v = r.Int16(); });
  c.Name = r.Text(kNameLength);
  r.Bytes(c.Spare);
}

std::vector<uint8_t> EncodeDataFile(const RadioHeaderRecord& header, const ChannelTable& table) {
  std::vector<uint8_t> bytes(kDataFileSize);
  EncodeHeader(header, std::span<uint8_t, kHeaderFileSize>(bytes.data(), kHeaderFileSize));
  for (int n = 0; n < kChannelCount; ++n) {
    EncodeChannel(table[n],
                  std::span<uint8_t, kChannelFileSize>(
                      bytes.data() + kHeaderFileSize + n * kChannelFileSize, kChannelFileSize));
  }
  return bytes;
}

bool DecodeDataFile(std::span<const uint8_t> bytes, RadioHeaderRecord& header,
                    ChannelTable& table) {
  if (bytes.size() < kDataFileSize) return false;
  DecodeHeader(bytes.first<kHeaderFileSize>(), header);
  for (int n = 0; n < kChannelCount; ++n) {
    DecodeChannel(bytes.subspan(kHeaderFileSize + n * kChannelFileSize).first<kChannelFileSize>(),
                  table[n]);
  }
  return true;
}

DataFileResult WriteDataFile(RadioData& data, const WriteFaultHook& fault, FileFailure* failure) {
  const RadioHeaderRecord previousHeader = data.savedHeader;
  const ChannelTable previousChannels = data.savedChannels;
  TakeSnapshot(data);
  const std::vector<uint8_t> bytes = EncodeDataFile(data.savedHeader, data.savedChannels);
  if (!ReplaceFileHead(data.dataFileName, bytes, failure, fault)) {
    // Nothing reached the file: the changes are still unsaved.
    data.savedHeader = previousHeader;
    data.savedChannels = previousChannels;
    return DataFileResult::FileError;
  }
  data.untitled = false;
  return DataFileResult::Ok;
}

DataFileResult OpenDataFile(RadioData& data, const std::string& path, FileFailure* failure) {
  const auto bytes = ReadWholeFile(path, failure, kDataFileSize);
  if (!bytes) return DataFileResult::FileError;
  if (bytes->size() < kDataFileSize) {
    if (failure) {
      failure->cause = FileCause::TooShort;
      failure->text = path + ": " + std::to_string(bytes->size()) + " bytes, a data file has " +
                      std::to_string(kDataFileSize);
    }
    return DataFileResult::FileError;
  }
  RadioHeaderRecord header;
  ChannelTable table;
  DecodeDataFile(*bytes, header, table);

  data.dataFileName = path;
  if (TrimName(header.Model) != data.profile->modelString) {
    data.savedHeader = data.header;
    return DataFileResult::ModelError;
  }
  if (header.Version != kHeaderVersion) {
    data.savedHeader = data.header;
    return DataFileResult::VersionError;
  }
  data.savedHeader = header;
  data.savedChannels = table;
  RestoreSnapshot(data);
  data.untitled = false;
  return DataFileResult::Ok;
}

bool LoadInitFile(RadioData& data, const std::string& path) {
  const auto bytes = ReadWholeFile(path, nullptr, kDataFileSize);
  RadioHeaderRecord header;
  ChannelTable table;
  if (!bytes || !DecodeDataFile(*bytes, header, table)) {
    TakeSnapshot(data);
    return false;
  }
  header.Band = data.band.variant;  // the band never changes through initial data
  data.savedHeader = header;
  data.savedChannels = table;
  RestoreSnapshot(data);
  return true;
}

bool LoadInitHeader(RadioData& data, const std::string& path) {
  const auto bytes = ReadWholeFile(path, nullptr, kHeaderFileSize);
  if (!bytes || bytes->size() < kHeaderFileSize) {
    TakeSnapshot(data);
    return false;
  }
  RadioHeaderRecord header;
  DecodeHeader(std::span<const uint8_t>(*bytes).first<kHeaderFileSize>(), header);
  header.Band = data.band.variant;
  data.savedHeader = header;
  RestoreSnapshot(data);
  DefaultChannelTable(data);
  TakeSnapshot(data);
  return true;
}

}  // namespace kd52l
