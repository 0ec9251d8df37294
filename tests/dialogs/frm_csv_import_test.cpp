// The CSV import summary and the File > Import... / Export... commands behind
// it: nothing changes before Apply, Apply changes the channels in one step,
// Cancel and unusable files change nothing.

#include "dialogs/frm_csv_import.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include "dialogs/dialog_fixture.h"
#include "model/channel_edit.h"
#include "model/value_codecs.h"
#include "support/dialog_closer.h"

namespace kd52l::test {
namespace {

constexpr const char* kList =
    "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,Mode,Power\r\n"
    "1,Home,146.520000,,0.000000,,88.5,88.5,FM,5.0W\r\n"
    "3,Repeater North,145.503000,-,0.600000,Tone,100.0,88.5,NFM,1.0W\r\n"
    "4,Air,121.500000,,0.000000,,88.5,88.5,AM,5.0W\r\n"
    "7,Marine,156.800000,off,0.000000,,88.5,88.5,FM,1.0W\r\n";

class CsvImportTest : public ::testing::Test, public DialogFixture {
 protected:
  void SetUp() override {
    Start(kEditionB, 1);
    Use({2, 3});
    SetName(data(), 3, "OLD");
    ASSERT_TRUE(dir_.isValid());
    path_ = dir_.filePath("list.csv");
    QFile f(path_);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(kList);
  }
  ChannelCsvImport Read() const { return ReadChannelCsv(kList, data()); }

  QTemporaryDir dir_;
  QString path_;
};

TEST_F(CsvImportTest, SummaryFollowsThePlacementAndTheKeyboardReachesIt) {
  const ChannelCsvImport import = Read();
  const ChannelTable before = data().channels;
  FrmCsvImport dlg(data(), import, path_, app->messages);
  dlg.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
  EXPECT_EQ(dlg.LabelAccepted->text(), "3");
  EXPECT_EQ(dlg.LabelAdjusted->text(), "1");  // name cut and frequency snapped on one row
  EXPECT_EQ(dlg.LabelRefused->text(), "1");
  EXPECT_EQ(dlg.LabelReplaced->text(), "1, 3");
  const QString details = dlg.TextDetails->toPlainText();
  EXPECT_TRUE(details.contains(
      "line 3: channel 3: adjusted frequency 145.503000 -> 145.502500"))
      << details.toStdString();
  EXPECT_TRUE(details.contains("line 3: channel 3: adjusted name \"Repeater North\" -> \"REPEAT\""))
      << details.toStdString();
  EXPECT_TRUE(
      details.contains("line 4: mode AM cannot be used by this radio (FM or NFM only)"))
      << details.toStdString();

  // The arrow key moves from "Replace..." to "Append into the first free channels".
  dlg.OptionReplace->setFocus();
  QTest::keyClick(dlg.OptionReplace, Qt::Key_Down);
  EXPECT_TRUE(dlg.OptionAppend->isChecked());
  EXPECT_EQ(dlg.LabelReplaced->text(), Msg(6118));
  EXPECT_EQ(dlg.Plan().placedChannels, (std::vector<int>{4, 5, 6}));
  EXPECT_TRUE(dlg.TextDetails->toPlainText().contains("line 3: channel 5: adjusted"));
  EXPECT_EQ(data().channels, before) << "the summary changed the data";

  const QByteArray dir = qgetenv("KD52L_SCREENSHOT_DIR");
  if (!dir.isEmpty()) {
    QTest::keyClick(dlg.OptionAppend, Qt::Key_Up);
    ASSERT_TRUE(dlg.OptionReplace->isChecked());
    EXPECT_TRUE(dlg.grab().save(QString::fromLocal8Bit(dir) + "/csv-import-summary.png"));
  }
}

TEST_F(CsvImportTest, ApplyChangesTheChannelsInOneStepCancelChangesNothing) {
  const ChannelTable before = data().channels;
  // Cancel.
  ui.files.push_back(path_);
  {
    DialogCloser closer;
    EXPECT_FALSE(ImportChannelList(*app, nullptr));
    EXPECT_EQ(closer.shown, 1);
  }
  EXPECT_EQ(data().channels, before);

  // Apply, with the default placement: the rows' own locations.
  ui.files.push_back(path_);
  int clicked = 0;
  ui.onChoose = [&clicked] {
    // Runs once the summary is up, inside its modal loop.
    QTimer::singleShot(0, [&clicked] {
      QWidget* summary = QApplication::activeModalWidget();
      ASSERT_NE(summary, nullptr);
      auto* apply = summary->findChild<QPushButton*>("CommandApply");
      ASSERT_NE(apply, nullptr);
      ++clicked;
      apply->click();
    });
  };
  EXPECT_TRUE(ImportChannelList(*app, nullptr));
  EXPECT_EQ(clicked, 1);
  EXPECT_EQ(TrimName(data().channels[1].Name), "HOME");
  EXPECT_EQ(TrimName(data().channels[3].Name), "REPEAT");
  EXPECT_EQ(data().channels[3].ShiftDir, 2);
  EXPECT_EQ(data().channels[7].TxBan, 1);
  EXPECT_EQ(data().channels[2], before[2]);  // not in the file
  EXPECT_NE(data().channels[4].Valid, 1);    // the refused row
  EXPECT_TRUE(ui.shown.empty()) << ui.Texts().join(" | ").toStdString();
}

TEST_F(CsvImportTest, FilesThatAreNoListChangeNothingAndSaySo) {
  const ChannelTable before = data().channels;
  const QString letter = dir_.filePath("letter.csv");
  QFile f(letter);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("Dear reader,\nthis is no list.\n");
  f.close();
  for (const QString& p : {letter, dir_.filePath("missing.csv")}) {
    ui.files.push_back(p);
    ui.otherwise = UiAnswer::Ok;
    DialogCloser closer;
    EXPECT_FALSE(ImportChannelList(*app, nullptr));
    EXPECT_EQ(closer.shown, 0);
  }
  ASSERT_EQ(ui.shown.size(), 2u);
  EXPECT_TRUE(ui.shown[0].text.startsWith(Msg(6113) + "\n" + letter + "\n"));
  EXPECT_TRUE(ui.shown[0].text.contains("the header row has no Frequency column"));
  EXPECT_EQ(data().channels, before);
}

TEST_F(CsvImportTest, ExportWritesTheChannelsInUse) {
  const QString out = dir_.filePath("out.csv");
  ui.files.push_back(out);
  ExportChannelList(*app);
  QFile f(out);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll().toStdString(), ExportChannelCsv(data()));
  // The export ends with a message naming the file, which the user dismisses.
  ASSERT_EQ(ui.shown.size(), 1u);
  EXPECT_EQ(ui.shown[0].text, QString(Msg(6808)).replace("%1", out));
  EXPECT_EQ(ui.shown[0].buttons, UiButtons::Ok);
  // A folder that is not there: a message, no file, and no confirmation.
  ui.files.push_back(dir_.filePath("no/such/folder/out.csv"));
  ui.otherwise = UiAnswer::Ok;
  ExportChannelList(*app);
  ASSERT_EQ(ui.shown.size(), 2u);
  EXPECT_TRUE(ui.shown[1].text.startsWith(Msg(6114)));
}

}  // namespace
}  // namespace kd52l::test
