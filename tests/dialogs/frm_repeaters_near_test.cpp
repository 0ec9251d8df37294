// File > Repeaters Near...: a directory file read, the candidates listed
// nearest first with check boxes, only the checked ones placed, refusals said
// in the window; screenshots in both languages.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "dialog_fixture.h"
#include "dialogs/frm_repeaters_near.h"
#include "model/value_codecs.h"

namespace kd52l::test {
namespace {

// A JSON array directory: numbers as numbers.
constexpr const char* kDirectory = R"([
  {"outputFrequency":146.94,"inputFrequency":146.34,"ctcssTx":100.0,"ctcssRx":100.0,
   "callsign":"W5ABC","latitude":35.2108,"longitude":-106.4497,"nearestCity":"Albuquerque",
   "state":"NM","isOperational":true,"isOpen":true},
  {"outputFrequency":147.0,"inputFrequency":147.6,"ctcssTx":162.19,"callsign":"K5XYZ",
   "latitude":35.687,"longitude":-105.9378,"nearestCity":"Santa Fe","state":"NM",
   "isOperational":true,"isOpen":true},
  {"outputFrequency":146.96,"inputFrequency":146.36,"ctcssTx":67.0,"callsign":"N5RR",
   "latitude":35.23,"longitude":-106.66,"nearestCity":"Rio Rancho","state":"NM",
   "isOperational":true,"isOpen":false},
  {"outputFrequency":145.33,"inputFrequency":144.73,"ctcssTx":123.0,"callsign":"N5BEL",
   "latitude":34.66,"longitude":-106.77,"nearestCity":"Belen","state":"NM",
   "isOperational":true,"isOpen":true}
])";

class RepeatersNearWindowTest : public ::testing::Test, public DialogFixture {
 protected:
  QString File() {
    const QString path = dir_.filePath(QStringLiteral("repeaters.json"));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(kDirectory);
    return path;
  }
  static QStringList Calls(const FrmRepeatersNear& w) {
    QStringList calls;
    for (int i = 0; i < w.ListCandidates->topLevelItemCount(); ++i)
      calls << w.ListCandidates->topLevelItem(i)->text(3);
    return calls;
  }
  QTemporaryDir dir_;
};

TEST_F(RepeatersNearWindowTest, TheCheckedCandidatesGoIntoTheFreeChannels) {
  for (const EditionProfile* profile : {&kEditionA, &kEditionB}) {
    SCOPED_TRACE(profile->edition);
    Start(*profile, 1);
    Use({2, 3});
    FrmRepeatersNear w(*app);
    w.SetLast(File(), QStringLiteral("35.08,-106.65"), QStringLiteral("60km"));
    ASSERT_TRUE(w.Search());
    // Nearest first; Santa Fe is 93 km away, Rio Rancho closed.
    EXPECT_EQ(Calls(w), (QStringList{"W5ABC", "N5BEL"}));
    EXPECT_EQ(w.ListCandidates->topLevelItem(0)->text(7), QStringLiteral("100.0"));
    EXPECT_EQ(w.ListCandidates->topLevelItem(0)->text(6), QStringLiteral("-0.600"));
    EXPECT_TRUE(w.CommandAdd->isEnabled());
    // Closed ones on request.
    w.CheckClosed->setChecked(true);
    EXPECT_EQ(Calls(w), (QStringList{"N5RR", "W5ABC", "N5BEL"}));
    w.ListCandidates->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    w.CommandAdd->click();
    ASSERT_TRUE(w.Result());
    const ChannelTable& t = *w.Result();
    EXPECT_EQ(t[2], data().channels[2]);  // channels in use stay
    EXPECT_EQ(TrimName(t[4].Name), "W5ABC");
    EXPECT_EQ(t[4].ShiftDir, 2);
    EXPECT_EQ(TrimName(t[5].Name), "N5BEL");
    EXPECT_EQ(t[6].Valid, 0);
  }
}

TEST_F(RepeatersNearWindowTest, WhatCannotBeUsedIsSaidInTheWindow) {
  Start(kEditionB, 1);
  FrmRepeatersNear w(*app);
  w.SetLast(File(), QStringLiteral("Atlantis"), QString());
  EXPECT_FALSE(w.Search());
  EXPECT_TRUE(w.LabelTotals->text().contains(QStringLiteral("\"Atlantis\"")))
      << w.LabelTotals->text().toStdString();
  EXPECT_FALSE(w.CommandAdd->isEnabled());
  w.SetLast(File(), QStringLiteral("DM65"), QStringLiteral("far"));
  EXPECT_FALSE(w.Search());
  EXPECT_TRUE(w.LabelTotals->text().contains(QStringLiteral("\"far\"")));
  w.SetLast(dir_.filePath(QStringLiteral("none.csv")), QStringLiteral("DM65"), QString());
  EXPECT_FALSE(w.Search());
  EXPECT_TRUE(w.LabelTotals->text().startsWith(Msg(kMsgNearCannotUse)));
  // A town of the directory is a place.
  w.SetLast(File(), QStringLiteral("santa fe"), QStringLiteral("30mi"));
  EXPECT_TRUE(w.Search());
  EXPECT_EQ(Calls(w), QStringList{"K5XYZ"});
  // 162.19 Hz is the radio's 162.2 Hz.
  EXPECT_EQ(w.ListCandidates->topLevelItem(0)->text(7), QStringLiteral("162.2"));
}

TEST_F(RepeatersNearWindowTest, Screenshots) {
  const QByteArray shots = qgetenv("KD52L_SCREENSHOT_DIR");
  if (shots.isEmpty()) GTEST_SKIP() << "KD52L_SCREENSHOT_DIR not set";
  for (int language : {1, 2}) {
    Start(kEditionB, 1, language);
    FrmRepeatersNear w(*app);
    w.SetLast(File(), QStringLiteral("Albuquerque; Santa Fe"), QStringLiteral("40km"));
    w.CheckClosed->setChecked(true);
    ASSERT_TRUE(w.Search());
    w.ListCandidates->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_TRUE(w.grab().save(QStringLiteral("%1/repeaters-near-%2.png")
                                  .arg(QString::fromLocal8Bit(shots))
                                  .arg(language == 1 ? "en" : "zh")));
  }
}

}  // namespace
}  // namespace kd52l::test
