// Reading the radio to compare with it: what the radio holds arrives in a
// separate document, the open data stay exactly as they were (records,
// file name, snapshot, transfer buffer), the read's own messages and backup
// are as Read's, and a failed read leaves nothing behind.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/radio_backup.h"
#include "files/data_file.h"
#include "files/snapshot.h"
#include "model/comm_data.h"
#include "model/document_compare.h"
#include "model/document_state.h"
#include "support/e2e_radio_memory.h"
#include "support/transfer_engine_fixture.h"

namespace kd52l::test {
namespace {

std::vector<uint8_t> DataFileOf(const RadioData& data) {
  return EncodeDataFile(data.header, data.channels);
}

TEST(ReadForCompare, TheRadioArrivesApartAndTheOpenDataStayAsTheyWere) {
  EngineRig rig;
  rig.radio.memory() = e2e::EditionAMemory();
  QTemporaryDir backups;
  rig.commands->SetBackupFolder(backups.path());

  // What a Read of this radio gives, for reference.
  rig.Run(kTransferRead);
  ASSERT_EQ(rig.Texts().last(), rig.Msg(2004));
  const RadioData reference = rig.data();
  const int16_t radioBand = rig.data().band.variant;

  // The user's own data: another band, edited, saved under a name, unsaved
  // changes on top.
  rig.data() = RadioData(kEditionA);
  SetBand(rig.data(), 1);
  DefaultChannelTable(rig.data());
  rig.data().dataFileName = "mine.dat";
  rig.data().untitled = false;
  TakeSnapshot(rig.data());
  rig.data().channels[1].Name = "EDITED";
  const RadioData before = rig.data();
  rig.calls.clear();
  const qsizetype backupsBefore = ListBackups(backups.path()).size();

  RadioData radio(kEditionA);
  ASSERT_TRUE(rig.commands->ReadForCompare(radio));
  EXPECT_EQ(rig.Texts().last(), rig.Msg(2004));
  EXPECT_TRUE(radio.channels == reference.channels);
  EXPECT_TRUE(radio.header.Option == reference.header.Option);
  EXPECT_EQ(radio.band.variant, radioBand);
  EXPECT_EQ(radio.identity.model, std::string(kEditionA.modelString));

  // Nothing of the open data changed, and no window hook ran (no question
  // about unsaved changes, no snapshot, no refresh).
  EXPECT_TRUE(CaptureDocument(rig.data()) == CaptureDocument(before));
  EXPECT_EQ(rig.data().dataFileName, "mine.dat");
  EXPECT_FALSE(rig.data().untitled);
  EXPECT_TRUE(rig.data().savedChannels == before.savedChannels);
  EXPECT_EQ(rig.data().image.bytes, before.image.bytes);
  EXPECT_EQ(rig.data().transferMode, kTransferIdle);
  for (const std::string& call : rig.calls) EXPECT_EQ(call.rfind("box:", 0), 0u) << call;
  // It is a read like any other: it keeps a backup.
  EXPECT_EQ(ListBackups(backups.path()).size(), backupsBefore + 1);

  // The comparison sees the other band.
  EXPECT_EQ(CompareDocuments(rig.data(), radio).mismatch,
            radioBand == 1 ? CompareMismatch::None : CompareMismatch::Band);
}

TEST(ReadForCompare, AFailedReadLeavesNothingBehind) {
  EngineRig rig;
  rig.radio.memory() = e2e::EditionAMemory();
  rig.radio.options().silent = true;
  rig.ui.otherwise = UiAnswer::Cancel;  // no Retry for a radio that does not answer
  rig.data().channels[1].Name = "EDITED";
  const RadioData before = rig.data();
  RadioData radio(kEditionA);
  const std::vector<uint8_t> untouched = DataFileOf(radio);
  EXPECT_FALSE(rig.commands->ReadForCompare(radio));
  EXPECT_EQ(DataFileOf(radio), untouched);
  EXPECT_TRUE(CaptureDocument(rig.data()) == CaptureDocument(before));
  EXPECT_EQ(rig.data().transferMode, kTransferIdle);
}

}  // namespace
}  // namespace kd52l::test
