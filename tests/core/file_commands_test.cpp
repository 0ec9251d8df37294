#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "core/app_context.h"
#include "core/file_commands.h"
#include "files/data_file.h"
#include "files/snapshot.h"
#include "model/band_plan.h"
#include "model/channel_table.h"
#include "support/scripted_ui.h"

namespace kd52l {
namespace {

class FileCommandsTest : public ::testing::Test {
 protected:
  FileCommandsTest() : app(kEditionA, KD52L_BIN_DIR, ui), commands(app, Hooks()) {
    NewData(app.data, KD52L_BIN_DIR);
  }
  FileCommandHooks Hooks() {
    return {[this] { ++commits; }, [this] { ++refreshes; }, {}};
  }
  void Modify() { app.data.channels[20].Valid = 1; }
  QString Temp(const char* name) { return dir.filePath(name); }
  QString Clear() const { return app.messages.Builtin(BuiltinText::NewConfirm); }

  QTemporaryDir dir;
  test::ScriptedUi ui;
  AppContext app;
  FileCommands commands;
  int commits = 0;
  int refreshes = 0;
};

TEST_F(FileCommandsTest, NewAsksAboutChangesThenClearing) {
  Modify();
  ui.answers = {UiAnswer::Cancel, UiAnswer::Ok};
  commands.mnuFileNew_Click();
  ASSERT_EQ(ui.shown.size(), 2u);
  EXPECT_EQ(ui.shown[0].text, app.messages.MsgSection(9001));
  EXPECT_FALSE(ui.shown[0].text.isEmpty());
  EXPECT_EQ(ui.shown[0].buttons, UiButtons::YesNoCancel);
  EXPECT_EQ(ui.shown[1].text, Clear());
  EXPECT_EQ(ui.shown[1].buttons, UiButtons::OkCancel);
  EXPECT_EQ(app.data.channels[20].Valid, 0);
  EXPECT_EQ(CountValidChannels(app.data.channels), 6);  // KD52L_0.dat
  EXPECT_EQ(commits, 1);
  EXPECT_EQ(refreshes, 1);

  // Unmodified data: only the clearing question; Cancel keeps everything.
  ui.shown.clear();
  Modify();
  TakeSnapshot(app.data);
  ui.answers = {UiAnswer::Cancel};
  commands.mnuFileNew_Click();
  EXPECT_EQ(ui.Texts(), QStringList{Clear()});
  EXPECT_EQ(app.data.channels[20].Valid, 1);
}

TEST_F(FileCommandsTest, InitSkipsTheClearingQuestion) {
  Modify();
  ui.answers = {UiAnswer::No};
  commands.MnuSetInit_Click();
  EXPECT_EQ(ui.Texts(), QStringList{app.messages.MsgSection(9001)});
  EXPECT_EQ(app.data.channels[20].Valid, 0);
  // The flag only lives while Init runs: New asks again.
  ui.shown.clear();
  ui.answers = {UiAnswer::Cancel};
  commands.mnuFileNew_Click();
  EXPECT_EQ(ui.Texts(), QStringList{Clear()});
}

TEST_F(FileCommandsTest, OpenWithChangesSavesFirstThroughSaveAs) {
  // A file to open.
  RadioData other(kEditionA);
  SetBand(other, 2);
  SetChannelDefaults(other, 9, 160.0);
  other.dataFileName = Temp("other.dat").toStdString();
  ASSERT_EQ(WriteDataFile(other), DataFileResult::Ok);

  Modify();
  ui.answers = {UiAnswer::Yes};
  ui.files = {Temp("mine.dat"), Temp("other.dat")};
  commands.mnuFileOpen_Click();
  EXPECT_EQ(ui.shown[0].text, app.messages.Builtin(BuiltinText::ModifiedQuestion));
  EXPECT_TRUE(QFile::exists(Temp("mine.dat")));  // saved before opening
  EXPECT_EQ(app.data.dataFileName, Temp("other.dat").toStdString());
  EXPECT_EQ(app.data.band.variant, 2);
  EXPECT_EQ(app.data.channels[9].RxFre, 160.0);
  EXPECT_FALSE(app.data.untitled);
  EXPECT_FALSE(IsDataModified(app.data));
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(ui.lastFilter, "Data File (*.dat)");
}

TEST_F(FileCommandsTest, OpenCancelledOrFailedChangesNothing) {
  Modify();
  ui.answers = {UiAnswer::Cancel};
  commands.mnuFileOpen_Click();
  EXPECT_EQ(ui.shown.size(), 1u);

  ui.answers = {UiAnswer::No};
  ui.files = {std::nullopt};  // the dialog was cancelled
  commands.mnuFileOpen_Click();
  EXPECT_EQ(app.data.channels[20].Valid, 1);

  QFile bad(Temp("bad.dat"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("too short");
  bad.close();
  ui.shown.clear();
  ui.answers = {UiAnswer::No};
  ui.files = {Temp("bad.dat")};
  commands.mnuFileOpen_Click();
  // The described first line, then the cause.
  EXPECT_EQ(ui.shown.back().text,
            "file error.\r\nThe file is shorter than a data file (19362 bytes).");
  EXPECT_EQ(app.data.dataFileName, "new.dat");
  EXPECT_TRUE(IsDataModified(app.data));
  EXPECT_EQ(refreshes, 0);
}

TEST_F(FileCommandsTest, SaveOnUntitledAsksForANameThenTheOverwriteQuestion) {
  ui.files = {Temp("site1.dat")};
  commands.mnuFileSave_Click();
  EXPECT_TRUE(ui.shown.empty());
  ASSERT_TRUE(QFile::exists(Temp("site1.dat")));
  EXPECT_FALSE(app.data.untitled);

  Modify();
  ui.answers = {UiAnswer::Cancel};
  commands.mnuFileSave_Click();
  ASSERT_EQ(ui.shown.size(), 1u);
  EXPECT_EQ(ui.shown[0].text, "\"site1.dat\"file will be Overwrite,Continue?");
  EXPECT_EQ(ui.shown[0].icon, UiIcon::Question);
  EXPECT_TRUE(IsDataModified(app.data));
  ui.answers = {UiAnswer::Ok};
  commands.mnuFileSave_Click();
  EXPECT_FALSE(IsDataModified(app.data));
  EXPECT_EQ(refreshes, 0);  // saving does not redraw
}

// The other edition's file is refused with the described message, and the
// document stays the one that was open: its name stays the data file name,
// so Save never writes this edition's data over the refused file.
TEST_F(FileCommandsTest, RefusedFileOfTheOtherEditionIsNeverTheSaveTarget) {
  struct Case {
    const char* name;
    bool otherModel;  // else: another format version
    const char* message;
  };
  for (const Case& c : {Case{"other-model", true, "File Model Error"},
                        Case{"other-version", false, "File Versuion Error"}}) {
    SCOPED_TRACE(c.name);
    RadioData other(c.otherModel ? kEditionB : kEditionA);
    other.dataFileName = Temp("refused.dat").toStdString();
    ASSERT_EQ(WriteDataFile(other), DataFileResult::Ok);
    if (!c.otherModel) {
      QFile f(Temp("refused.dat"));
      ASSERT_TRUE(f.open(QIODevice::ReadWrite));
      f.seek(10);  // the version text of the header, after model and band
      f.write("V999");
    }
    QFile refused(Temp("refused.dat"));
    ASSERT_TRUE(refused.open(QIODevice::ReadOnly));
    const QByteArray refusedBytes = refused.readAll();
    refused.close();

    // A document with a file of its own.
    app.data.untitled = false;
    app.data.dataFileName = Temp("mine.dat").toStdString();
    Modify();
    const ChannelTable records = app.data.channels;
    const ChannelTable saved = app.data.savedChannels;
    ui.shown.clear();
    ui.answers = {UiAnswer::No};  // the unsaved changes: not now
    ui.files = {Temp("refused.dat")};
    commands.mnuFileOpen_Click();
    ASSERT_FALSE(ui.shown.empty());
    EXPECT_EQ(ui.shown.back().text, c.message);
    EXPECT_EQ(app.data.dataFileName, Temp("mine.dat").toStdString());
    EXPECT_FALSE(app.data.untitled);
    // Everything else of the refusal as before: the records, the saved
    // channels, and the saved header a copy of the current one.
    EXPECT_TRUE(app.data.channels == records);
    EXPECT_TRUE(app.data.savedChannels == saved);
    EXPECT_EQ(app.data.savedHeader.Band, app.data.header.Band);
    EXPECT_EQ(refreshes, 0);

    ui.answers = {UiAnswer::Ok};
    commands.mnuFileSave_Click();
    EXPECT_EQ(ui.shown.back().text, "\"mine.dat\"file will be Overwrite,Continue?");
    ASSERT_TRUE(refused.open(QIODevice::ReadOnly));
    EXPECT_EQ(refused.readAll(), refusedBytes) << "the refused file was written";
    refused.close();

    // Untitled data: Save As offers the document's own name, not the refused file's.
    app.data.untitled = true;
    app.data.dataFileName = "new.dat";
    ui.files = {Temp("refused.dat")};
    ui.answers = {UiAnswer::No};
    commands.mnuFileOpen_Click();
    EXPECT_EQ(app.data.dataFileName, "new.dat");
    EXPECT_TRUE(app.data.untitled);
  }
}

// A data file has no checksum: a damaged one still opens, so it can be mended
// in the grid, but one message names every damaged channel and field.
TEST_F(FileCommandsTest, ADamagedFileOpensWithOneMessageNamingChannelsAndFields) {
  RadioData damaged(kEditionA);
  NewData(damaged, KD52L_BIN_DIR);
  SetBand(damaged, 1);
  SetChannelDefaults(damaged, 7, 150.0);
  SetChannelDefaults(damaged, 12, 151.0);
  damaged.channels[7].RxFre = 300;
  damaged.channels[7].RxCtcss = 169;
  damaged.channels[12].RepLock = 33;
  damaged.channels[12].Power = 3;
  damaged.dataFileName = Temp("damaged.dat").toStdString();
  ASSERT_EQ(WriteDataFile(damaged), DataFileResult::Ok);

  ui.files = {Temp("damaged.dat")};
  commands.mnuFileOpen_Click();
  ASSERT_EQ(ui.shown.size(), 1u);
  EXPECT_EQ(ui.shown[0].icon, UiIcon::Warning);
  EXPECT_EQ(ui.shown[0].text.split("\r\n"),
            QStringList({app.messages.Message(6010), "Channel 7: receive frequency 300.00000",
                         "Channel 7: receive CTCSS 169", "Channel 12: power 3",
                         "Channel 12: lock mode 33"}));
  // Opened all the same: the file's records are the working records.
  EXPECT_EQ(refreshes, 1);
  EXPECT_FALSE(app.data.untitled);
  EXPECT_EQ(app.data.channels[12].RepLock, 33);
  EXPECT_EQ(app.data.band.variant, 1);

  // In Chinese the same lines in the user's language.
  app.messages.SetLanguageNumber(2);
  ui.shown.clear();
  ui.files = {Temp("damaged.dat")};
  commands.mnuFileOpen_Click();
  ASSERT_EQ(ui.shown.size(), 1u);
  EXPECT_TRUE(ui.shown[0].text.contains(QString::fromUtf8("信道 12: 锁定方式 33")))
      << ui.shown[0].text.toStdString();

  // A sound file opens without a word.
  ui.shown.clear();
  ui.files = {QStringLiteral(KD52L_BIN_DIR "/Init/KD52L_1.dat")};
  commands.mnuFileOpen_Click();
  EXPECT_TRUE(ui.shown.empty());
}

TEST_F(FileCommandsTest, FailedSaveReportsAndKeepsChangesUnsaved) {
  Modify();
  ui.files = {Temp("missing/folder/x.dat")};
  commands.mnuFileSaveAs_Click();
  EXPECT_EQ(ui.Texts(), QStringList{"file error.\r\nThe file or its folder does not exist."});
  EXPECT_TRUE(IsDataModified(app.data));
  EXPECT_TRUE(app.data.untitled);

  app.messages.SetLanguageNumber(2);
  ui.files = {Temp("missing/folder/x.dat")};
  commands.mnuFileSaveAs_Click();
  EXPECT_EQ(ui.shown.back().text, QString::fromUtf8("文件错误。\r\n文件或其所在的文件夹不存在。"));
  EXPECT_EQ(commands.DataFileFilter(), QString::fromUtf8("数据文件 (*.dat)"));
}

}  // namespace
}  // namespace kd52l
