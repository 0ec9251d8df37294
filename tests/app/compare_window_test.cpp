// File > Compare… on the main window: the open data against a data file
// written by the test — the list by area and channel with the changed values
// marked, the "only differences" filter, F8, take left/right for a selection
// or everything as one undo step each (undone from the window too), files
// that cannot be used and band plans that differ. With KD52L_SCREENSHOT_DIR
// set, the window is saved in both languages.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QUndoStack>
#include <functional>

#include "core/compare_texts.h"
#include "dialogs/accessibility.h"
#include "dialogs/frm_backups.h"
#include "dialogs/frm_compare.h"
#include "editor/document_history.h"
#include "files/data_file.h"
#include "model/channel_edit.h"
#include "model/document_state.h"
#include "model/value_codecs.h"
#include "support/main_window_fixture.h"

namespace kd52l::test {
namespace {

class CompareWindow : public ::testing::Test, public MainWindowFixture {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }

  QUndoStack* Stack() const { return main->History().Stack(); }

  // Channels 1..n in use with names, on the open data.
  void Fill(int n) const {
    for (int ch = 1; ch <= n; ++ch) {
      SetReceiveFrequency(data(), ch, PlainNumberText(145.0 + 0.025 * ch));
      SetName(data(), ch, "CH" + std::to_string(ch));
    }
    main->ShowListByData();
  }

  // A data file holding the open data changed by `change`.
  QString WriteFile(const char* name, const std::function<void(RadioData&)>& change) const {
    RadioData other = data();
    change(other);
    other.dataFileName = dir.filePath(QLatin1String(name)).toStdString();
    EXPECT_EQ(WriteDataFile(other), DataFileResult::Ok);
    return QString::fromStdString(other.dataFileName);
  }

  // Opens File > Compare… and runs `drive` on the window while it is up; the
  // window is closed afterwards.
  void WithCompareWindow(const std::function<void(FrmCompare&)>& drive) {
    bool ran = false;
    QTimer::singleShot(0, [&] {
      auto* window = dynamic_cast<FrmCompare*>(QApplication::activeModalWidget());
      if (window) {
        ran = true;
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window, 5000));
        drive(*window);
        window->CommandClose->click();
      }
    });
    Action("mnuFileCompare")->trigger();
    EXPECT_TRUE(ran) << "the Compare window did not open";
  }

  static QTreeWidgetItem* Top(FrmCompare& w, const QString& startsWith) {
    for (int i = 0; i < w.ListCompare->topLevelItemCount(); ++i) {
      QTreeWidgetItem* top = w.ListCompare->topLevelItem(i);
      if (top->text(0).startsWith(startsWith)) return top;
    }
    return nullptr;
  }
  static QTreeWidgetItem* Child(QTreeWidgetItem* parent, const QString& text) {
    for (int i = 0; parent && i < parent->childCount(); ++i)
      if (parent->child(i)->text(0) == text) return parent->child(i);
    return nullptr;
  }
  static int Visible(QTreeWidgetItem* parent) {
    int n = 0;
    for (int i = 0; parent && i < parent->childCount(); ++i) n += !parent->child(i)->isHidden();
    return n;
  }

  QTemporaryDir dir;
};

TEST_F(CompareWindow, ListsTheDifferencesByAreaWithTheirValuesMarked) {
  Start(kEditionB, 1);
  Fill(6);
  const QString path = WriteFile("other.dat", [](RadioData& d) {
    SetName(d, 2, "RPT2");
    SetReceiveFrequency(d, 9, "146.5");  // in use only there
    d.header.Option.Volume = 7;
    d.header.Option.ScanSettings[kRxResume] = 3;
  });
  WithCompareWindow([&](FrmCompare& w) {
    EXPECT_EQ(w.windowTitle(), Msg(kMsgCompareTitle));
    EXPECT_EQ(w.LabelSummary->text(), Msg(kMsgCompareNothing));
    EXPECT_FALSE(w.CommandTakeAllRight->isEnabled());
    ui.files.push_back(path);
    w.CommandFile->click();

    QTreeWidget* list = w.ListCompare;
    EXPECT_EQ(list->headerItem()->text(1), Msg(kMsgCompareOpenData).arg("new.dat"));
    EXPECT_EQ(list->headerItem()->text(2), QStringLiteral("other.dat"));
    // Only the areas that differ, with their counts.
    QTreeWidgetItem* channels = Top(w, Msg(kMsgCompareAreaChannels));
    ASSERT_NE(channels, nullptr);
    EXPECT_EQ(channels->text(0), Msg(kMsgCompareAreaChannels) + " (2)");
    EXPECT_TRUE(channels->isHidden() == false);
    EXPECT_TRUE(Top(w, Msg(kMsgCompareAreaVfo))->isHidden());
    EXPECT_TRUE(Top(w, Msg(kMsgCompareAreaPowerOn))->isHidden());
    EXPECT_FALSE(Top(w, Msg(kMsgCompareAreaOptions))->isHidden());
    EXPECT_FALSE(Top(w, Msg(kMsgCompareAreaScan))->isHidden());
    EXPECT_EQ(Visible(channels), 2);

    QTreeWidgetItem* two = Child(channels, Msg(kMsgCompareChannel).arg(2));
    ASSERT_NE(two, nullptr);
    EXPECT_TRUE(two->isExpanded());
    EXPECT_EQ(Visible(two), 1);  // only the name differs
    QTreeWidgetItem* name = nullptr;
    for (int i = 0; i < two->childCount(); ++i)
      if (!two->child(i)->isHidden()) name = two->child(i);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(1), QStringLiteral("CH2"));
    EXPECT_EQ(name->text(2), QStringLiteral("RPT2"));
    EXPECT_TRUE(name->font(1).bold());
    EXPECT_NE(name->background(2).color(), list->palette().base().color());

    QTreeWidgetItem* nine = Child(channels, Msg(kMsgCompareChannel).arg(9));
    ASSERT_NE(nine, nullptr);
    EXPECT_EQ(nine->text(1), Msg(kMsgCompareNotInUse));
    EXPECT_TRUE(nine->text(2).startsWith(QStringLiteral("146.50000")));

    // Without the filter the equal rows are there too, unmarked.
    w.CheckOnlyDifferences->setChecked(false);
    EXPECT_EQ(Visible(channels), 7);  // 1..6 and 9
    EXPECT_FALSE(Top(w, Msg(kMsgCompareAreaPowerOn))->isHidden());
    QTreeWidgetItem* one = Child(channels, Msg(kMsgCompareChannel).arg(1));
    ASSERT_NE(one, nullptr);
    EXPECT_FALSE(one->font(1).bold());
    w.CheckOnlyDifferences->setChecked(true);
    EXPECT_TRUE(one->isHidden());

    // 4 differences: two channels, the volume, a scan setting.
    EXPECT_TRUE(w.LabelSummary->text().startsWith(QStringLiteral("4 ")))
        << w.LabelSummary->text().toStdString();

    // F8 / Shift+F8 walk the differences in the list's order and stop at
    // the ends.
    EXPECT_EQ(w.CommandNext->shortcut(), QKeySequence(Qt::Key_F8));
    EXPECT_EQ(w.CommandPrevious->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F8));
    QStringList walked;
    w.ListCompare->setCurrentItem(nullptr);
    for (int i = 0; i < 5; ++i) {
      w.CommandNext->click();
      ASSERT_NE(w.ListCompare->currentItem(), nullptr);
      walked << w.ListCompare->currentItem()->text(0);
    }
    EXPECT_EQ(walked.mid(0, 2),
              (QStringList{Msg(kMsgCompareChannel).arg(2), Msg(kMsgCompareChannel).arg(9)}));
    EXPECT_EQ(walked[4], walked[3]);
    w.CommandPrevious->click();
    EXPECT_EQ(w.ListCompare->currentItem()->text(0), walked[2]);
  });
}

TEST_F(CompareWindow, AScreenReaderHearsTheTreeByNameAndEachRowWithItsSides) {
  Start(kEditionB, 1);
  Fill(6);
  const QString path = WriteFile("other.dat", [](RadioData& d) { SetName(d, 2, "RPT2"); });
  WithCompareWindow([&](FrmCompare& w) {
    ui.files.push_back(path);
    w.CommandFile->click();
    QTreeWidget* list = w.ListCompare;
    EXPECT_EQ(QAccessible::queryAccessibleInterface(list)->text(QAccessible::Name),
              Msg(kMsgCompareTitle));
    QTreeWidgetItem* two =
        Child(Top(w, Msg(kMsgCompareAreaChannels)), Msg(kMsgCompareChannel).arg(2));
    ASSERT_NE(two, nullptr);
    QTreeWidgetItem* name = nullptr;
    for (int i = 0; i < two->childCount(); ++i)
      if (two->child(i)->text(2) == QStringLiteral("RPT2")) name = two->child(i);
    ASSERT_NE(name, nullptr);
    const QString heard = name->data(0, Qt::AccessibleTextRole).toString();
    EXPECT_EQ(heard, name->text(0) + ", " +
                         NameWithValue(list->headerItem()->text(1), name->text(1)) + ", " +
                         NameWithValue(list->headerItem()->text(2), QStringLiteral("RPT2")));
  });
}

TEST_F(CompareWindow, TakesAreUndoStepsThroughTheEditRules) {
  Start(kEditionB, 1);
  Fill(6);
  data().header.Option.MemChannel = 4;  // channel 5
  main->ShowListByData();
  const QString path = WriteFile("other.dat", [](RadioData& d) {
    SetName(d, 2, "RPT2");
    SetReceiveFrequency(d, 5, "");  // channel 5 out of use there
    d.header.Option.MemChannel = 1;
    d.header.Option.Volume = 7;
  });
  const DocumentState original = CaptureDocument(data());
  WithCompareWindow([&](FrmCompare& w) {
    ASSERT_TRUE(w.CompareWithFile(path));
    EXPECT_EQ(w.Comparison().Items().size(), 4u);
    EXPECT_FALSE(w.CommandTakeLeft->isEnabled());  // the open data are on the left
    EXPECT_FALSE(w.CommandTakeAllLeft->isEnabled());

    // One selected channel: only it changes, as one step.
    QTreeWidgetItem* channels = Top(w, Msg(kMsgCompareAreaChannels));
    w.ListCompare->setCurrentItem(Child(channels, Msg(kMsgCompareChannel).arg(2)));
    ASSERT_TRUE(w.CommandTakeRight->isEnabled());
    const int steps = Stack()->count();
    w.CommandTakeRight->click();
    EXPECT_EQ(Stack()->count(), steps + 1);
    EXPECT_EQ(TrimName(data().channels[2].Name), "RPT2");
    EXPECT_EQ(data().header.Option.Volume, original.rest.header.Option.Volume);
    EXPECT_EQ(Cell(2, kColName), QStringLiteral("RPT2"));  // the grid follows
    EXPECT_EQ(w.Comparison().Items().size(), 3u);

    // Undo from inside the window: the document and the list come back.
    QShortcut* undo = nullptr;
    QShortcut* redo = nullptr;
    for (QShortcut* s : w.findChildren<QShortcut*>()) {
      if (s->key() == QKeySequence(QKeySequence::Undo)) undo = s;
      if (s->key() == QKeySequence(QKeySequence::Redo)) redo = s;
    }
    ASSERT_TRUE(undo && redo);
    emit undo->activated();
    EXPECT_TRUE(CaptureDocument(data()) == original);
    EXPECT_EQ(w.Comparison().Items().size(), 4u);
    emit redo->activated();
    EXPECT_EQ(TrimName(data().channels[2].Name), "RPT2");

    // Everything: one more step, and the two are the same.
    w.CommandTakeAllRight->click();
    EXPECT_EQ(Stack()->count(), steps + 2);
    EXPECT_TRUE(w.Comparison().Equal());
    EXPECT_EQ(w.LabelSummary->text(), Msg(kMsgCompareSame));
    EXPECT_EQ(data().channels[5].Valid, 0);
    EXPECT_EQ(data().header.Option.MemChannel, 1);
    EXPECT_FALSE(w.CommandTakeAllRight->isEnabled());

    // Swapped, the open data are on the right and Take Left is the take.
    Stack()->undo();
    EXPECT_EQ(w.Comparison().Items().size(), 3u);
    w.CommandSwap->click();
    EXPECT_EQ(w.DocumentSide(), 1);
    EXPECT_EQ(w.ListCompare->headerItem()->text(2), Msg(kMsgCompareOpenData).arg("new.dat"));
    EXPECT_FALSE(w.CommandTakeAllRight->isEnabled());
    ASSERT_TRUE(w.CommandTakeAllLeft->isEnabled());
    w.CommandTakeAllLeft->click();
    EXPECT_TRUE(w.Comparison().Equal());
  });
  // Two steps taken back give the document as it was.
  Stack()->undo();
  Stack()->undo();
  EXPECT_TRUE(CaptureDocument(data()) == original);
}

TEST_F(CompareWindow, RefusesWhatCannotBeComparedOrTaken) {
  Start(kEditionB, 1);
  Fill(3);
  const QString otherBand = WriteFile("band.dat", [](RadioData& d) {
    SetBand(d, 3);
    d.header.Band = 3;
  });
  QFile shortFile(dir.filePath("short.dat"));
  ASSERT_TRUE(shortFile.open(QIODevice::WriteOnly));
  shortFile.write("KD52L", 5);
  shortFile.close();
  const QString same = WriteFile("same.dat", [](RadioData&) {});
  const DocumentState original = CaptureDocument(data());

  WithCompareWindow([&](FrmCompare& w) {
    ASSERT_TRUE(w.CompareWithFile(same));
    EXPECT_EQ(w.LabelSummary->text(), Msg(kMsgCompareSame));

    // A file that cannot be used: its reason, and the window keeps what it had.
    ui.shown.clear();
    EXPECT_FALSE(w.CompareWithFile(dir.filePath("short.dat")));
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_TRUE(ui.shown[0].text.startsWith(
        Msg(kMsgCompareFileRefused).arg(QDir::toNativeSeparators(dir.filePath("short.dat")))));
    EXPECT_EQ(w.ListCompare->headerItem()->text(2), QStringLiteral("same.dat"));

    // Another band plan: said as such, nothing listed, nothing taken.
    ASSERT_TRUE(w.CompareWithFile(otherBand));
    EXPECT_EQ(w.Comparison().mismatch, CompareMismatch::Band);
    EXPECT_EQ(w.ListCompare->topLevelItemCount(), 0);
    EXPECT_TRUE(w.LabelSummary->text().contains(QString::fromStdString(data().band.bandString)));
    EXPECT_FALSE(w.CommandTakeAllRight->isEnabled());
    ui.shown.clear();
    w.Take(1, true);
    ASSERT_EQ(ui.shown.size(), 1u);
    EXPECT_EQ(ui.shown[0].text, Msg(kMsgCompareRefusedTake));
  });
  EXPECT_TRUE(CaptureDocument(data()) == original);
}

TEST_F(CompareWindow, BackupsWindowComparesTheSelectedBackup) {
  Start(kEditionB, 1);
  Fill(3);
  QDir(dir.path()).mkpath("backups");
  const QString backup =
      WriteFile("backups/MR-412K_20261213T173005Z.dat", [](RadioData& d) { SetName(d, 3, "OLD"); });
  QFile image(dir.filePath("backups/MR-412K_20261213T173005Z.img"));
  ASSERT_TRUE(image.open(QIODevice::WriteOnly));
  image.write("x", 1);
  image.close();

  FrmBackups backups(dir.filePath("backups"), app->messages, ui,
                     [](const QString&) { return false; });
  EXPECT_TRUE(backups.CommandCompare->isHidden());
  QString compared;
  backups.SetCompare([&](const BackupEntry& entry, const QString& time) {
    FrmCompare w(*app, {}, &backups);
    ASSERT_TRUE(w.CompareWithFile(entry.dataFile, time));
    compared = w.ListCompare->headerItem()->text(2);
    EXPECT_EQ(w.Comparison().channels.size(), 1u);
  });
  EXPECT_FALSE(backups.CommandCompare->isHidden());
  EXPECT_EQ(backups.CommandCompare->text(), Msg(kMsgCompareWithCurrent));
  backups.CommandCompare->click();
  EXPECT_EQ(compared,
            Msg(kMsgCompareBackupSide).arg(backups.ListBackups->topLevelItem(0)->text(1)));
  (void)backup;
}

TEST_F(CompareWindow, LooksRightInBothLanguages) {
  const QByteArray shots = qgetenv("KD52L_SCREENSHOT_DIR");
  for (int language : {1, 2}) {
    Start(kEditionB, 1);
    main->SetLanguage(language);
    Fill(8);
    const QString path = WriteFile("other.dat", [](RadioData& d) {
      SetName(d, 2, "RPT2");
      SetReceiveFrequency(d, 4, "146.0125");
      SetReceiveFrequency(d, 12, "147.5");
      d.header.Option.Volume = 5;
      d.header.Option.PowerOnText = "HELLO ";
    });
    WithCompareWindow([&](FrmCompare& w) {
      ASSERT_TRUE(w.CompareWithFile(path));
      w.resize(820, 620);
      for (int i = 0; i < 3; ++i) QApplication::processEvents();
      // Every button shows its whole caption.
      for (QPushButton* b : w.findChildren<QPushButton*>()) {
        if (!b->isVisible()) continue;
        EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text().remove('&')))
            << b->objectName().toStdString();
        EXPECT_FALSE(b->text().isEmpty()) << b->objectName().toStdString();
      }
      const QImage shot = w.grab().toImage();
      ASSERT_FALSE(shot.isNull());
      if (!shots.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(shots));
        EXPECT_TRUE(shot.save(QString::fromLocal8Bit(shots) +
                              (language == 1 ? "/compare-en.png" : "/compare-zh.png")));
      }
    });
  }
}

}  // namespace
}  // namespace kd52l::test
