// File > Compare… against the radio, through the main window and the real
// serial path to a simulated radio on a pseudo-terminal: the radio was
// changed after the last read, the window lists exactly those changes, the
// open data stay as they were, and each take is one undo step.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "app/frm_main.h"
#include "core/compare_texts.h"
#include "dialogs/frm_compare.h"
// GCC 12 sees a moved-from std::optional<QString> in the scripted Ui as
// possibly uninitialised once everything is inlined; it is not.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include "e2e/e2e_program.h"
#pragma GCC diagnostic pop
#include "gtest/gtest.h"
#include "model/channel_edit.h"
#include "model/comm_data.h"
#include "model/document_compare.h"
#include "model/document_state.h"
#include "model/value_codecs.h"
#include "support/e2e_radio_memory.h"

namespace kd52l::e2e {
namespace {

QTreeWidgetItem* Area(const QTreeWidget* list, const QString& caption) {
  for (int i = 0; i < list->topLevelItemCount(); ++i)
    if (list->topLevelItem(i)->text(0).startsWith(caption)) return list->topLevelItem(i);
  return nullptr;
}

QStringList VisibleChildren(const QTreeWidgetItem* parent) {
  QStringList out;
  for (int i = 0; parent && i < parent->childCount(); ++i)
    if (!parent->child(i)->isHidden()) out << parent->child(i)->text(0);
  return out;
}

TEST(EndToEnd, CompareWithRadioListsWhatChangedInTheRadioAndTakesAsOneStep) {
  PtyRadio radio(SimulatedRadio::OptionsFor(kEditionB));
  radio.radio.memory() = FullEditionBMemory();
  std::string error;
  ASSERT_TRUE(radio.Start(&error)) << error;
  ProgramUnderTest program(kEditionB, radio.Device(), 3000);
  // The shipped English texts, so the list can be read as the user reads it.
  const QString language = program.app->messages.LanguageFilePath();
  QFile::remove(language);
  ASSERT_TRUE(QFile::copy(QStringLiteral(KD52L_BIN_DIR "/language/english.ini"), language));
  const MessageTable& m = program.app->messages;
  RadioData& data = program.app->data;
  FrmMain main(*program.app);
  main.show();

  // The open data are what the radio held at the last read.
  main.findChild<QAction*>(QStringLiteral("mnuProRead"))->trigger();
  ASSERT_EQ(program.ui.Texts().last(), m.Message(2004))
      << program.ui.Texts().join(" | ").toStdString();

  // Since then the radio was programmed elsewhere: two names, a channel
  // taken out of use and the volume. Only the bytes that changed are put
  // into the radio.
  RadioData changed = data;
  SetName(changed, 2, "DIFF2");
  SetName(changed, 12, "DIFF12");
  SetReceiveFrequency(changed, 9, "");
  const int16_t volume = data.header.Option.Volume == 5 ? 3 : 5;
  changed.header.Option.Volume = volume;
  ASSERT_TRUE(SetCommData(changed).ok);
  {
    const auto lock = radio.Lock();
    for (int a = 0; a < kImageSize; ++a)
      if (changed.image[a] != data.image[a]) radio.radio.memory()[a] = changed.image[a];
  }

  const DocumentState before = CaptureDocument(data);
  const auto imageBefore = data.image.bytes;
  const std::string fileBefore = data.dataFileName;
  QAction* undo = main.findChild<QAction*>(QStringLiteral("mnuEditUndo"));
  bool ran = false;
  QTimer::singleShot(0, [&] {
    auto* w = dynamic_cast<FrmCompare*>(QApplication::activeModalWidget());
    if (!w) return;
    ran = true;
    // Closes the window however the checks below end.
    struct Closer {
      FrmCompare* w;
      ~Closer() { w->CommandClose->click(); }
    } closer{w};
    w->CommandRadio->click();
    ASSERT_TRUE(w->Other()) << program.ui.Texts().join(" | ").toStdString();

    // Exactly the changes, by area.
    const DocumentComparison& c = w->Comparison();
    EXPECT_EQ(c.mismatch, CompareMismatch::None);
    ASSERT_EQ(c.channels.size(), 3u);
    EXPECT_EQ(c.channels[0].channel, 2);
    EXPECT_EQ(c.channels[0].fields, std::vector<ChannelField>{ChannelField::Name});
    EXPECT_EQ(c.channels[1].channel, 9);
    EXPECT_TRUE(c.channels[1].inUseChanged);
    EXPECT_EQ(c.channels[2].channel, 12);
    EXPECT_EQ(c.channels[2].fields, std::vector<ChannelField>{ChannelField::Name});
    ASSERT_EQ(c.options.size(), 1u);
    EXPECT_EQ(c.options[0].field, OptionField::Volume);
    EXPECT_EQ(c.options[0].left, data.header.Option.Volume);
    EXPECT_EQ(c.options[0].right, volume);
    EXPECT_TRUE(c.scan.empty());
    EXPECT_FALSE(c.powerOnTextDiffers);
    EXPECT_FALSE(c.modelInfoDiffers);
    // ...and so the list shows them.
    QTreeWidgetItem* channels = Area(w->ListCompare, m.Message(kMsgCompareAreaChannels));
    EXPECT_EQ(VisibleChildren(channels), (QStringList{m.Message(kMsgCompareChannel).arg(2),
                                                      m.Message(kMsgCompareChannel).arg(9),
                                                      m.Message(kMsgCompareChannel).arg(12)}));
    EXPECT_EQ(VisibleChildren(Area(w->ListCompare, m.Message(kMsgCompareAreaOptions))).size(), 1);
    const QTreeWidgetItem* vfo = Area(w->ListCompare, m.Message(kMsgCompareAreaVfo));
    EXPECT_TRUE(!vfo || vfo->isHidden() || VisibleChildren(vfo).isEmpty());

    // The read went into the window, not into the open data.
    EXPECT_TRUE(CaptureDocument(data) == before);
    EXPECT_EQ(data.image.bytes, imageBefore);
    EXPECT_EQ(data.dataFileName, fileBefore);

    // One channel taken from the radio: one undo step gives the data back.
    QTreeWidgetItem* second = nullptr;
    for (int i = 0; i < channels->childCount(); ++i)
      if (channels->child(i)->text(0) == m.Message(kMsgCompareChannel).arg(2))
        second = channels->child(i);
    ASSERT_TRUE(second);
    w->ListCompare->setCurrentItem(second);
    ASSERT_TRUE(w->CommandTakeRight->isEnabled());
    w->CommandTakeRight->click();
    EXPECT_EQ(TrimName(data.channels[2].Name), "DIFF2");
    EXPECT_EQ(TrimName(data.channels[12].Name), TrimName(before.channels[12].Name));
    EXPECT_EQ(w->Comparison().channels.size(), 2u);
    undo->trigger();
    EXPECT_TRUE(CaptureDocument(data) == before);
    EXPECT_EQ(w->Comparison().channels.size(), 3u);

    // Everything taken: the open data hold what the radio holds, and one
    // undo step gives them back.
    w->CommandTakeAllRight->click();
    EXPECT_TRUE(w->Comparison().Equal());
    EXPECT_EQ(data.channels[9].Valid, 0);
    EXPECT_EQ(data.header.Option.Volume, volume);
    undo->trigger();
    EXPECT_TRUE(CaptureDocument(data) == before);
  });
  main.findChild<QAction*>(QStringLiteral("mnuFileCompare"))->trigger();
  EXPECT_TRUE(ran) << "the Compare window did not open";
}

// The radio was written from the open data, whose names and power-on text
// hold characters the radio has no sign for: the radio gives them back as it
// can, and Compare finds nothing to change.
TEST(EndToEnd, CompareWithRadioAfterAWriteOfUnshownCharactersFindsNoDifference) {
  PtyRadio radio(SimulatedRadio::OptionsFor(kEditionB));
  radio.radio.memory() = FullEditionBMemory();
  std::string error;
  ASSERT_TRUE(radio.Start(&error)) << error;
  ProgramUnderTest program(kEditionB, radio.Device(), 3000);
  RadioData& data = program.app->data;
  FrmMain main(*program.app);
  main.show();
  main.findChild<QAction*>(QStringLiteral("mnuProRead"))->trigger();
  ASSERT_EQ(program.ui.Texts().last(), program.app->messages.Message(2004))
      << program.ui.Texts().join(" | ").toStdString();

  // A data file made elsewhere: lower case, a leading blank, punctuation.
  data.channels[2].Name = "abc   ";
  data.channels[3].Name = " AB   ";
  data.channels[4].Name = "A.B   ";
  data.header.Option.PowerOnText = "Hi!   ";
  // ...written to the radio: its bytes as the write's encoder makes them.
  RadioData written = data;
  written.image.Clear();
  written.blocks.ResetBlockMap(kTransferWrite);
  ASSERT_TRUE(SetCommData(written).ok);
  {
    const auto lock = radio.Lock();
    for (int a = 0; a < kImageSize; ++a)
      if (written.blocks.marks[static_cast<size_t>(a / kBlockSize)] != 0)
        radio.radio.memory()[a] = written.image[a];
  }

  bool ran = false;
  QTimer::singleShot(0, [&] {
    auto* w = dynamic_cast<FrmCompare*>(QApplication::activeModalWidget());
    if (!w) return;
    ran = true;
    struct Closer {
      FrmCompare* w;
      ~Closer() { w->CommandClose->click(); }
    } closer{w};
    w->CommandRadio->click();
    ASSERT_TRUE(w->Other()) << program.ui.Texts().join(" | ").toStdString();
    EXPECT_TRUE(w->Comparison().Equal());
    EXPECT_TRUE(w->Comparison().channels.empty());
    EXPECT_FALSE(w->Comparison().powerOnTextDiffers);
    // The open data keep their own names.
    EXPECT_EQ(data.channels[2].Name, "abc   ");
  });
  main.findChild<QAction*>(QStringLiteral("mnuFileCompare"))->trigger();
  EXPECT_TRUE(ran) << "the Compare window did not open";
}

}  // namespace
}  // namespace kd52l::e2e
