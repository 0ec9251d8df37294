#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <random>

#include "files/data_file.h"
#include "files/snapshot.h"
#include "model/channel_table.h"
#include "model/data_check.h"
#include "model/value_codecs.h"

namespace kd52l {
namespace {

std::vector<uint8_t> ReadFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  const QByteArray b = f.readAll();
  return {b.begin(), b.end()};
}

void WriteFile(const QString& path, const std::vector<uint8_t>& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
}

// A data file made byte by byte, not by the program's writer: random contents
// in every field, with the given model, band and version.
std::vector<uint8_t> IndependentFile(const std::string& model8, int16_t band,
                                     const std::string& version4, uint32_t seed = 7) {
  std::mt19937 rng(seed);
  std::vector<uint8_t> bytes(19362);
  for (auto& b : bytes) b = static_cast<uint8_t>(rng());
  std::copy(model8.begin(), model8.end(), bytes.begin());
  bytes[8] = static_cast<uint8_t>(band & 0xFF);
  bytes[9] = static_cast<uint8_t>((band >> 8) & 0xFF);
  std::copy(version4.begin(), version4.end(), bytes.begin() + 10);
  return bytes;
}

std::string Path(const QTemporaryDir& dir, const char* name) {
  return dir.filePath(name).toStdString();
}

TEST(DataFile, EditionHeadersAndLength) {
  struct Case {
    const EditionProfile* profile;
    const char* model8;
  };
  for (const Case& c : {Case{&kEditionA, "KD52L   "}, Case{&kEditionB, "MR-412K "}}) {
    QTemporaryDir dir;
    RadioData data(*c.profile);
    SetBand(data, 2);
    data.dataFileName = Path(dir, "x.dat");
    ASSERT_EQ(WriteDataFile(data), DataFileResult::Ok);
    EXPECT_FALSE(data.untitled);
    const auto bytes = ReadFile(dir.filePath("x.dat"));
    ASSERT_EQ(bytes.size(), 19362u);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 8), c.model8);
    EXPECT_EQ(bytes[8], 2);
    EXPECT_EQ(bytes[9], 0);
    EXPECT_EQ(std::string(bytes.begin() + 10, bytes.begin() + 14), "V100");
  }
}

TEST(DataFile, FieldLayoutLittleEndian) {
  RadioHeaderRecord h;
  h.Model = "KD52L   ";
  h.Band = -2;
  h.Option.PowerOnText = "HELLO ";
  h.Option.SpareOption = 0x1234;
  h.Option.FunctionLock = 1;
  h.Option.ScanSettings[0] = 9;
  h.Option.ScanSettings[99] = 0xAB;
  ChannelTable t;
  t[3].RxFre = 145.5;
  t[3].Name = "AB";
  t[3].RepLock = 2;
  t[3].Spare[31] = 0x5A;
  const auto bytes = EncodeDataFile(h, t);
  EXPECT_EQ(bytes[8], 0xFE);
  EXPECT_EQ(bytes[9], 0xFF);
  EXPECT_EQ(std::string(bytes.begin() + 14, bytes.begin() + 20), "HELLO ");
  EXPECT_EQ(bytes[20], 0x34);
  EXPECT_EQ(bytes[21], 0x12);
  EXPECT_EQ(bytes[60], 1);  // FunctionLock, the 21st value
  EXPECT_EQ(bytes[62], 9);
  EXPECT_EQ(bytes[161], 0xAB);
  const size_t c3 = 162 + 3 * 96;
  EXPECT_EQ(bytes[c3], 3);  // ChID
  double rx = 0;
  std::memcpy(&rx, &bytes[c3 + 6], 8);
  EXPECT_EQ(rx, 145.5);
  EXPECT_EQ(bytes[c3 + 56], 2);  // RepLock
  EXPECT_EQ(std::string(bytes.begin() + c3 + 58, bytes.begin() + c3 + 64), "AB    ");
  EXPECT_EQ(bytes[c3 + 95], 0x5A);
}

TEST(DataFile, OpenThenSaveGivesTheSameBytesExceptTheModel) {
  struct Case {
    const EditionProfile* profile;
    std::string stored;
  };
  for (const Case& c : {Case{&kEditionA, std::string("KD52L\0\0\0", 8)},
                        Case{&kEditionA, "KD52L   "}, Case{&kEditionB, "MR-412K "}}) {
    QTemporaryDir dir;
    const auto original = IndependentFile(c.stored, 1, "V100");
    WriteFile(dir.filePath("in.dat"), original);
    RadioData data(*c.profile);
    ASSERT_EQ(OpenDataFile(data, Path(dir, "in.dat")), DataFileResult::Ok);
    EXPECT_FALSE(IsDataModified(data));
    EXPECT_EQ(data.band.variant, 1);
    data.dataFileName = Path(dir, "out.dat");
    ASSERT_EQ(WriteDataFile(data), DataFileResult::Ok);
    auto saved = ReadFile(dir.filePath("out.dat"));
    ASSERT_EQ(saved.size(), original.size());
    const std::string model = PadRight(c.profile->modelString, 8);
    EXPECT_EQ(std::string(saved.begin(), saved.begin() + 8), model);
    std::copy(c.stored.begin(), c.stored.end(), saved.begin());
    EXPECT_EQ(saved, original);
  }
}

TEST(DataFile, ModelAndVersionChecksLeaveTheRecords) {
  struct Case {
    std::string model;
    std::string version;
    DataFileResult result;
  };
  for (const Case& c : {Case{"KD52LX  ", "V100", DataFileResult::ModelError},
                        Case{"MR-412K ", "V100", DataFileResult::ModelError},
                        Case{"kd52l   ", "V100", DataFileResult::ModelError},
                        Case{"KD52L   ", "v100", DataFileResult::VersionError},
                        Case{"KD52L   ", "V101", DataFileResult::VersionError}}) {
    QTemporaryDir dir;
    WriteFile(dir.filePath("in.dat"), IndependentFile(c.model, 2, c.version));
    RadioData data(kEditionA);
    data.channels[5].Valid = 1;  // an unsaved edit
    data.header.Option.Volume = 7;
    const ChannelTable channels = data.channels;
    const ChannelTable saved = data.savedChannels;
    EXPECT_EQ(OpenDataFile(data, Path(dir, "in.dat")), c.result) << c.model << c.version;
    EXPECT_EQ(data.channels, channels);
    EXPECT_EQ(data.savedChannels, saved);
    EXPECT_EQ(data.band.variant, 0);
    EXPECT_EQ(data.savedHeader, data.header);  // the header edit no longer counts
    EXPECT_EQ(data.dataFileName, Path(dir, "in.dat"));
    EXPECT_TRUE(data.untitled);
  }
}

TEST(DataFile, UnreadableOrShortFilesChangeNothing) {
  QTemporaryDir dir;
  auto shortFile = IndependentFile("KD52L   ", 1, "V100");
  shortFile.resize(19361);
  WriteFile(dir.filePath("short.dat"), shortFile);
  QDir(dir.path()).mkdir("folder.dat");
  for (const char* name : {"short.dat", "missing.dat", "folder.dat"}) {
    RadioData data(kEditionA);
    data.channels[9].Valid = 1;
    data.dataFileName = "mine.dat";
    const ChannelTable before = data.channels;
    const RadioHeaderRecord savedBefore = data.savedHeader;
    EXPECT_EQ(OpenDataFile(data, Path(dir, name)), DataFileResult::FileError) << name;
    EXPECT_EQ(data.channels, before);
    EXPECT_EQ(data.savedHeader, savedBefore);
    EXPECT_EQ(data.dataFileName, "mine.dat");
    EXPECT_TRUE(IsDataModified(data));
  }
  EXPECT_FALSE(QFile::exists(dir.filePath("missing.dat")));  // open never creates a file
}

TEST(DataFile, SaveKeepsALongerFilesTailAndFailuresKeepTheOldFile) {
  QTemporaryDir dir;
  auto old = IndependentFile("KD52L   ", 0, "V100", 99);
  old.resize(20000, 0x77);
  WriteFile(dir.filePath("d.dat"), old);

  RadioData data(kEditionA);
  data.dataFileName = Path(dir, "d.dat");
  data.channels[1].Name = "SAVED ";
  ASSERT_EQ(WriteDataFile(data), DataFileResult::Ok);
  auto now = ReadFile(dir.filePath("d.dat"));
  ASSERT_EQ(now.size(), 20000u);
  EXPECT_TRUE(std::equal(now.begin() + 19362, now.end(), old.begin() + 19362));

  // A full disk half way: the file stays as it was, no temporary is left, and
  // the edit still counts as unsaved.
  data.channels[1].Name = "LOST  ";
  ASSERT_TRUE(IsDataModified(data));
  EXPECT_EQ(WriteDataFile(data, [](size_t written) { return written < 5000; }),
            DataFileResult::FileError);
  EXPECT_EQ(ReadFile(dir.filePath("d.dat")), now);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"d.dat"});
  EXPECT_TRUE(IsDataModified(data));

  // A folder that cannot be written.
  data.dataFileName = Path(dir, "no/such/folder/x.dat");
  EXPECT_EQ(WriteDataFile(data), DataFileResult::FileError);
}

TEST(DataFile, KilledDuringSaveLeavesTheOldFile) {
  QTemporaryDir dir;
  const auto old = IndependentFile("KD52L   ", 0, "V100", 5);
  WriteFile(dir.filePath("d.dat"), old);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    RadioData data(kEditionA);
    data.dataFileName = Path(dir, "d.dat");
    WriteDataFile(data, [](size_t written) {
      if (written > 8000) raise(SIGKILL);  // the program dies mid-write
      return true;
    });
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(ReadFile(dir.filePath("d.dat")), old);
}

TEST(Snapshot, WhatCountsAsAModification) {
  RadioData data(kEditionA);
  TakeSnapshot(data);
  ASSERT_FALSE(IsDataModified(data));
  struct Edit {
    const char* what;
    std::function<void(RadioData&)> apply;
    bool modifies;
  };
  const std::vector<Edit> edits = {
      {"spare bytes", [](RadioData& d) { d.channels[4].Spare[0] = 1; }, false},
      {"DCS high bit", [](RadioData& d) { d.channels[4].RxDcsHi = 1; }, false},
      {"trailing name space",
       [](RadioData& d) {
         d.savedChannels[4].Name = "AB    ";
         d.channels[4].Name = "AB";
       },
       false},
      {"spare option", [](RadioData& d) { d.header.Option.SpareOption = 3; }, false},
      {"scan byte 9", [](RadioData& d) { d.header.Option.ScanSettings[9] = 3; }, false},
      {"header model", [](RadioData& d) { d.header.Model = "OTHER   "; }, false},
      {"band", [](RadioData& d) { d.band.variant = 1; }, true},
      {"receive frequency", [](RadioData& d) { d.channels[0].RxFre += 1e-9; }, true},
      {"name", [](RadioData& d) { d.channels[7].Name = "X     "; }, true},
      {"lock", [](RadioData& d) { d.channels[199].RepLock = 1; }, true},
      {"power-on text", [](RadioData& d) { d.header.Option.PowerOnText = "A     "; }, true},
      {"function lock", [](RadioData& d) { d.header.Option.FunctionLock = 1; }, true},
      {"scan byte 8", [](RadioData& d) { d.header.Option.ScanSettings[8] = 3; }, true},
  };
  for (const Edit& e : edits) {
    RadioData copy = data;
    e.apply(copy);
    EXPECT_EQ(IsDataModified(copy), e.modifies) << e.what;
  }
}

class InitFolder : public ::testing::Test {
 protected:
  void SetUp() override { QDir(dir.path()).mkpath("Init"); }
  void WriteInit(const char* name, const EditionProfile& profile, int16_t band, int channelsInUse) {
    RadioData data(profile);
    SetBand(data, band);
    data.header.Option.Volume = 9;
    for (int n = 2; n <= channelsInUse; ++n) SetChannelDefaults(data, n, 150.0 + n);
    data.dataFileName = dir.filePath(QString("Init/") + name).toStdString();
    ASSERT_EQ(WriteDataFile(data), DataFileResult::Ok);
  }
  std::string folder() const { return dir.path().toStdString(); }
  QTemporaryDir dir;
};

TEST_F(InitFolder, OwnFileLoadsWholeDefaultFileOnlyItsHeader) {
  WriteInit("KD52L_1.dat", kEditionA, 2, 5);  // its stored band is ignored
  WriteInit("B-KL64N_0.dat", kEditionA, 0, 8);
  RadioData data(kEditionA);
  SetBand(data, 1);
  NewData(data, folder());
  EXPECT_EQ(data.band.variant, 1);
  EXPECT_EQ(CountValidChannels(data.channels), 5);
  EXPECT_EQ(data.header.Option.Volume, 9);
  EXPECT_FALSE(IsDataModified(data));
  EXPECT_TRUE(data.untitled);
  EXPECT_EQ(data.dataFileName, "new.dat");

  SetBand(data, 2);  // no KD52L_2.dat: the default file's header, default channels
  NewData(data, folder());
  EXPECT_EQ(data.band.variant, 2);
  EXPECT_EQ(CountValidChannels(data.channels), 1);
  EXPECT_EQ(data.header.Option.Volume, 9);
  EXPECT_FALSE(IsDataModified(data));
}

TEST_F(InitFolder, MissingInitFilesAndStrangeModelNames) {
  RadioData data(kEditionB);
  data.modelString = "../x";
  EXPECT_EQ(InitFilePath(data, "/p"), "");
  data.modelString = "MR-412K";
  EXPECT_EQ(InitFilePath(data, "/p"), "/p/Init/MR-412K_1.dat");
  data.channels[3].Valid = 1;
  NewData(data, folder());  // nothing in Init: defaults, snapshot taken
  EXPECT_EQ(CountValidChannels(data.channels), 1);
  EXPECT_FALSE(IsDataModified(data));
}

TEST(InitFiles, ShippedFilesOpenInTheirEdition) {
  struct Case {
    const EditionProfile* profile;
    const char* name;
    int16_t band;
  };
  for (const Case& c : {Case{&kEditionA, "KD52L_0.dat", 0}, Case{&kEditionA, "KD52L_1.dat", 1},
                        Case{&kEditionA, "KD52L_2.dat", 2}, Case{&kEditionA, "B-KL64N_0.dat", 0},
                        Case{&kEditionB, "MR-412K_0.dat", 0}, Case{&kEditionB, "MR-412K_1.dat", 1},
                        Case{&kEditionB, "MR-412K_2.dat", 2}, Case{&kEditionB, "MR-412K_3.dat", 3},
                        Case{&kEditionB, "MR-412K_4.dat", 4}}) {
    RadioData data(*c.profile);
    const std::string path = std::string(KD52L_BIN_DIR) + "/Init/" + c.name;
    ASSERT_EQ(OpenDataFile(data, path), DataFileResult::Ok) << c.name;
    EXPECT_EQ(data.band.variant, c.band) << c.name;
    // Nothing the damaged-data check would mark.
    EXPECT_TRUE(CheckData(data).empty()) << c.name;
    // Every channel in use lies inside its band and encodes.
    for (int n = 0; n < kChannelCount; ++n) {
      if (!data.channels[n].Valid) continue;
      EXPECT_GE(data.channels[n].RxFre, data.band.rxMin) << c.name << " " << n;
      EXPECT_LE(data.channels[n].RxFre, data.band.rxMax) << c.name << " " << n;
    }
  }
  RadioData freeNet(kEditionA);
  ASSERT_EQ(OpenDataFile(freeNet, std::string(KD52L_BIN_DIR) + "/Init/KD52L_0.dat"),
            DataFileResult::Ok);
  EXPECT_EQ(CountValidChannels(freeNet.channels), 6);
  EXPECT_EQ(FormatRxFre(freeNet.channels[6].RxFre), "149.11250");
}

}  // namespace
}  // namespace kd52l
