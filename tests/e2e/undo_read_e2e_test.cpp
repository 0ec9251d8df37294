// A read from the radio through the main window over unsaved work is one
// undo step: undone, the work is back exactly; redone, the radio's data.
#include <QAction>
#include <QSignalSpy>

#include "app/frm_main.h"
#include "core/channel_grid_texts.h"
// GCC 12 sees a moved-from std::optional<QString> in the scripted Ui as
// possibly uninitialised once everything is inlined; it is not.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include "e2e/e2e_program.h"
#pragma GCC diagnostic pop
#include "editor/channel_grid.h"
#include "gtest/gtest.h"
#include "link/transfer_engine.h"
#include "model/document_state.h"
#include "support/dialog_closer.h"
#include "support/e2e_radio_memory.h"

namespace kd52l::e2e {
namespace {

TEST(EndToEnd, AReadOverUnsavedWorkCanBeUndone) {
  PtyRadio radio(SimulatedRadio::OptionsFor(kEditionB));
  radio.radio.memory() = FullEditionBMemory();
  std::string error;
  ASSERT_TRUE(radio.Start(&error)) << error;
  ProgramUnderTest program(kEditionB, radio.Device(), 3000);
  RadioData& data = program.app->data;
  FrmMain main(*program.app);
  main.show();

  // Work not saved: a channel the radio does not have.
  SetChannelDefaults(data, 150, 145.125);
  data.channels[150].Name = "MINE  ";
  data.header.Option.Tot = 2;
  const DocumentState before = CaptureDocument(data);
  program.ui.otherwise = UiAnswer::No;  // "save first?" no; the read goes on
  main.findChild<QAction*>(QStringLiteral("mnuProRead"))->trigger();
  ASSERT_EQ(program.ui.Texts().last(), "READ OK") << program.ui.Texts().join(" | ").toStdString();
  const DocumentState read = CaptureDocument(data);
  ASSERT_FALSE(read == before);

  QAction* undo = main.findChild<QAction*>(QStringLiteral("mnuEditUndo"));
  ASSERT_TRUE(undo->isEnabled());
  undo->trigger();
  EXPECT_TRUE(CaptureDocument(data) == before);
  EXPECT_EQ(main.MSFlexGrid1->CellText(RowOfChannel(150), kColName), QStringLiteral("MINE"));
  main.findChild<QAction*>(QStringLiteral("mnuEditRedo"))->trigger();
  EXPECT_TRUE(CaptureDocument(data) == read);
}

// The model-information read ends on its own; its result is one step too.
TEST(EndToEnd, AModelInformationReadIsAStepOfItsOwn) {
  PtyRadio radio(SimulatedRadio::OptionsFor(kEditionA));
  radio.radio.memory() = EditionAMemory();
  std::string error;
  ASSERT_TRUE(radio.Start(&error)) << error;
  ProgramUnderTest program(kEditionA, radio.Device(), 3000);
  RadioData& data = program.app->data;
  FrmMain main(*program.app);
  main.show();
  test::DialogCloser closer;  // the information window that follows the read

  const DocumentState before = CaptureDocument(data);
  QSignalSpy finished(&main.Engine(), &TransferEngine::TransferFinished);
  main.findChild<QAction*>(QStringLiteral("MnuEMg"))->trigger();
  ASSERT_TRUE(finished.count() > 0 || finished.wait(30000));
  ASSERT_TRUE(finished.first().at(1).toBool());
  ASSERT_EQ(data.modelInfo.ModelText, "KD52L");
  EXPECT_TRUE(data.modelInfoRead);
  const DocumentState read = CaptureDocument(data);

  main.findChild<QAction*>(QStringLiteral("mnuEditUndo"))->trigger();
  EXPECT_TRUE(CaptureDocument(data) == before);
  EXPECT_FALSE(data.modelInfoRead);
  main.findChild<QAction*>(QStringLiteral("mnuEditRedo"))->trigger();
  EXPECT_TRUE(CaptureDocument(data) == read);
}

}  // namespace
}  // namespace kd52l::e2e
