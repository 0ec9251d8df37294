// The CSV import summary and the File > Import... / Export... commands behind
// it: nothing changes before Apply, Apply changes the channels in one step,
// Cancel and unusable files change nothing.

#include "dialogs/frm_csv_import.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include "dialogs/accessibility.h"
#include "dialogs/dialog_fixture.h"
#include "model/band_plan.h"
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
  EXPECT_TRUE(details.contains("line 3: channel 3: adjusted frequency 145.503000 -> 145.502500"))
      << details.toStdString();
  EXPECT_TRUE(details.contains("line 3: channel 3: adjusted name \"Repeater North\" -> \"REPEAT\""))
      << details.toStdString();
  EXPECT_TRUE(details.contains("line 4: mode AM cannot be used by this radio (FM or NFM only)"))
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

TEST_F(CsvImportTest, TheCountsAreReachedByTabAndReadWhenTheWindowOpens) {
  const ChannelCsvImport import = Read();
  FrmCsvImport dlg(data(), import, path_, app->messages);
  dlg.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
  auto heard = [](const QWidget* w) {
    return QAccessible::queryAccessibleInterface(const_cast<QWidget*>(w))->text(QAccessible::Name);
  };
  const QString accepted = Msg(6104).remove(QLatin1Char(':')).trimmed();
  EXPECT_EQ(heard(dlg.LabelAccepted), NameWithValue(accepted, "3"));
  // Tab goes from one count to the next, as it does between fields.
  dlg.LabelAccepted->setFocus();
  ASSERT_TRUE(dlg.LabelAccepted->hasFocus());
  QTest::keyClick(dlg.LabelAccepted, Qt::Key_Tab);
  EXPECT_TRUE(dlg.LabelAdjusted->hasFocus());
  // The window's description holds the summary, read when it opens.
  const QString description =
      QAccessible::queryAccessibleInterface(&dlg)->text(QAccessible::Description);
  EXPECT_TRUE(description.contains(heard(dlg.LabelAccepted))) << description.toStdString();
  EXPECT_TRUE(description.contains(heard(dlg.LabelReplaced))) << description.toStdString();
  // Another placement: the counts are heard anew.
  dlg.OptionAppend->setChecked(true);
  EXPECT_TRUE(heard(dlg.LabelReplaced).endsWith(Msg(6118)))
      << heard(dlg.LabelReplaced).toStdString();
  EXPECT_TRUE(QAccessible::queryAccessibleInterface(&dlg)
                  ->text(QAccessible::Description)
                  .contains(heard(dlg.LabelReplaced)));
}

// The reasons are made in the language of the moment: in Chinese the
// summary shows Chinese reasons with the row's own values; English is as the
// command line says it.
TEST_F(CsvImportTest, ReasonsFollowTheLanguage) {
  struct Case {
    int language;
    QString adjusted;  // line 3's frequency
    QString refused;   // line 4
  };
  const Case cases[] = {
      {1, "frequency 145.503000 -> 145.502500",
       "mode AM cannot be used by this radio (FM or NFM only)"},
      {2, QStringLiteral("频率 145.503000 -> 145.502500"),
       QStringLiteral("模式 AM 本机不能使用(仅限 FM 或 NFM)")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    app->messages.SetLanguageNumber(c.language);
    FrmCsvImport dlg(data(), Read(), path_, app->messages);
    const QString details = dlg.TextDetails->toPlainText();
    const QString line = Msg(6115);
    EXPECT_TRUE(details.contains(line + " 3: " + Msg(6119) + " 3: " + Msg(6116) + " " + c.adjusted))
        << details.toStdString();
    EXPECT_TRUE(details.contains(line + " 4: " + c.refused)) << details.toStdString();
    if (c.language == 2) {
      EXPECT_FALSE(details.contains("frequency")) << details.toStdString();
      EXPECT_FALSE(details.contains("cannot be used")) << details.toStdString();
      const QByteArray dir = qgetenv("KD52L_SCREENSHOT_DIR");
      if (!dir.isEmpty()) {
        dlg.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
        EXPECT_TRUE(dlg.grab().save(QString::fromLocal8Bit(dir) + "/csv-import-summary-zh.png"));
      }
    }
  }
}

// A list as other programs publish it: numbered from 0, a location given
// twice, a blank row, and more rows than the free channels once appended.
TEST_F(CsvImportTest, PublishedListsSayWhatEachPlacementLeavesOutAndWhy) {
  std::string text = "Location,Name,Frequency\n0,A,146.52\n1,B,146.55\n1,C,146.58\n,,\n";
  for (int i = 0; i < 200; ++i) text += std::to_string(i + 2) + ",R,146.6\n";
  const ChannelCsvImport import = ReadChannelCsv(text, data());
  FrmCsvImport dlg(data(), import, path_, app->messages);
  dlg.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));

  // At their locations: 201 is too high, so the list is not moved and row 0
  // and the second 1 are refused with a pointer to the other choice.
  QString choice = dlg.OptionAppend->text();
  choice.remove('&');
  const QString hint = Msg(6601).arg(choice);
  EXPECT_EQ(dlg.LabelSkipped->text(), "1");
  EXPECT_EQ(dlg.LabelRefused->text(), "4");  // 0, the second 1, 200 and 201
  EXPECT_TRUE(dlg.LabelNotice->isHidden());
  QString details = dlg.TextDetails->toPlainText();
  EXPECT_TRUE(details.contains("line 2: location 0 is outside the channels 1-199 " + hint))
      << details.toStdString();
  EXPECT_TRUE(details.contains("line 4: location 1 is already given on line 3 " + hint))
      << details.toStdString();

  // Appended: every row in file order until the free channels run out; the
  // first row left over is named once for all of them.
  dlg.OptionAppend->setChecked(true);
  EXPECT_EQ(dlg.LabelAccepted->text(), "196");  // channels 1 to 3 are in use
  EXPECT_EQ(dlg.LabelRefused->text(), "7");
  details = dlg.TextDetails->toPlainText();
  EXPECT_EQ(details, "line 199: " + Msg(7746).arg(7)) << details.toStdString();
  EXPECT_EQ(dlg.Plan().placedChannels.front(), 4);
  EXPECT_EQ(dlg.Plan().placedChannels[3], 7);

  const QByteArray dir = qgetenv("KD52L_SCREENSHOT_DIR");
  if (!dir.isEmpty()) {
    dlg.OptionReplace->setChecked(true);
    EXPECT_TRUE(dlg.grab().save(QString::fromLocal8Bit(dir) + "/csv-import-published.png"));
  }
}

// The refusals are counted by reason at the top, most frequent first, and
// the channels the rows will fill are named as runs, in both languages.
TEST_F(CsvImportTest, RefusalsByReasonAndTheChannelsAnAppendFills) {
  std::string text = "Location,Name,Frequency\r\n";
  for (int i = 0; i < 5; ++i) text += ",UHF,433.5\r\n";  // outside the band
  for (int i = 0; i < 200; ++i) text += ",R,146.6\r\n";
  text += ",AIR,abc";  // no final line end
  for (int language : {1, 2}) {
    SCOPED_TRACE(language);
    app->messages.SetLanguageNumber(language);
    const ChannelCsvImport import = ReadChannelCsv(text, data());
    FrmCsvImport dlg(data(), import, path_, app->messages);
    dlg.OptionAppend->setChecked(true);
    // Channels 1 to 3 are in use: 4..199 take 196 rows, 4 find no free channel.
    EXPECT_EQ(dlg.LabelAccepted->text(), "196");
    EXPECT_EQ(dlg.LabelRefused->text(), "10");
    const QString count = Msg(7712);
    EXPECT_EQ(dlg.LabelRefusedReasons->text(),
              QStringList(
                  {count.arg("5", Msg(7724)), count.arg("4", Msg(7738)), count.arg("1", Msg(7722))})
                  .join(", "));
    EXPECT_EQ(dlg.LabelFills->text(), QStringLiteral("4\u2013199"));
    // At their locations there are none: rows without one fill nothing.
    dlg.OptionReplace->setChecked(true);
    EXPECT_FALSE(dlg.LabelRefusedReasons->text().contains(Msg(7738)));
    dlg.OptionAppend->setChecked(true);
    const QByteArray dir = qgetenv("KD52L_SCREENSHOT_DIR");
    if (!dir.isEmpty()) {
      dlg.show();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
      EXPECT_TRUE(dlg.grab().save(QString::fromLocal8Bit(dir) + "/csv-import-reasons-" +
                                  (language == 1 ? "en" : "zh") + ".png"));
    }
  }
}

TEST_F(CsvImportTest, AListNumberedFromZeroIsMovedUpOnceAndSaidOnce) {
  const std::string text = "Location,Name,Frequency\n0,A,146.52\n1,B,146.55\n";
  const ChannelCsvImport import = ReadChannelCsv(text, data());
  FrmCsvImport dlg(data(), import, path_, app->messages);
  EXPECT_FALSE(dlg.LabelNotice->isHidden());
  EXPECT_EQ(dlg.LabelNotice->text(), Msg(6604));
  EXPECT_EQ(dlg.Plan().placedChannels, (std::vector<int>{1, 2}));
  EXPECT_EQ(dlg.LabelReplaced->text(), "1, 2");
  dlg.OptionAppend->setChecked(true);
  EXPECT_TRUE(dlg.LabelNotice->isHidden());
}

// The open document's band stays; a band that would take more of the list is
// named, with the way to change it.
TEST(CsvImportBand, ABandThatTakesMoreRowsIsNamedNotChosen) {
  const std::string twoMetres = "Name,Frequency\nA,146.52\nB,145.5\nC,147.3\n";
  struct Case {
    const EditionProfile* edition;
    int band;
    bool advice;
  };
  for (const Case& c : {Case{&kEditionA, 0, true}, Case{&kEditionA, 1, false},
                        Case{&kEditionB, 2, true}, Case{&kEditionB, 1, false}}) {
    SCOPED_TRACE(std::string(1, c.edition->edition) + " band " + std::to_string(c.band));
    DialogFixture f;
    f.Start(*c.edition, c.band);
    const ChannelTable before = f.data().channels;
    const ChannelCsvImport import = ReadChannelCsv(twoMetres, f.data());
    const std::vector<BandFit> fits = RowsPerBand(twoMetres, f.data());
    FrmCsvImport dlg(f.data(), import, "list.csv", f.app->messages, nullptr, fits);
    EXPECT_EQ(dlg.LabelNotice->isHidden(), !c.advice);
    if (c.advice) {
      const int best = BestBand(fits, c.band);
      int taken = 0;
      for (const BandFit& fit : fits) taken = fit.variant == c.band ? fit.rows : taken;
      EXPECT_EQ(dlg.LabelNotice->text(),
                f.Msg(6605)
                    .arg(QString::fromStdString(BandPlan(*c.edition).BandString(best)))
                    .arg(3)
                    .arg(3)
                    .arg(taken));
      EXPECT_EQ(dlg.Plan().accepted, taken);
    }
    EXPECT_EQ(f.data().band.variant, c.band);
    EXPECT_EQ(f.data().channels, before);
    if (c.advice && c.edition == &kEditionA) {
      const QByteArray dir = qgetenv("KD52L_SCREENSHOT_DIR");
      if (!dir.isEmpty()) {
        EXPECT_TRUE(dlg.grab().save(QString::fromLocal8Bit(dir) + "/csv-import-band.png"));
      }
    }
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
