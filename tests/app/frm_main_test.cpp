// The main window's shell: the menu tree, the toolbar, the status bar, the View
// toggles, the layout rule, the caption and the dispatch of every entry.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>

#include "app/qt_translations.h"
#include "app/window_position.h"
#include "core/channel_grid_texts.h"
#include "dialogs/frm_check_connection.h"
#include "dialogs/frm_language.h"
#include "editor/main_window_layout.h"
#include "files/snapshot.h"
#include "link/link_messages.h"
#include "model/value_codecs.h"
#include "support/dialog_closer.h"
#include "support/main_window_fixture.h"

namespace kd52l::test {
namespace {

class MainWindow : public ::testing::Test, public MainWindowFixture {
 protected:
  int Px(double twips) const { return TwipsToPixels(twips, main->logicalDpiY()); }
};

// ---- Menus ------------------------------------------------------------------

struct Entry {
  const char* name;
  int caption;  // 0: separator
  const char* shortcut;
  bool visibleA;
  bool visibleB;
};

const std::vector<std::pair<const char*, std::vector<Entry>>>& MenuTree() {
  static const std::vector<std::pair<const char*, std::vector<Entry>>> tree = {
      {"mnuFile",
       {{"mnuFileNew", 1001, "Ctrl+N", true, true},
        {"mnuFileOpen", 1002, "Ctrl+O", true, true},
        {"mnuFileSave", 1003, "Ctrl+S", true, true},
        {"mnuFileSaveAs", 1004, "", true, true},
        {"mnuFileImport", 6101, "", true, true},
        {"mnuFileExport", 6102, "", true, true},
        {"mnuFileBackups", 6410, "", true, true},
        {"mnuFileCompare", 6700, "", true, true},
        {"mnuFileNear", 7471, "", true, true},
        {"mnuFileRecent", 1009, "", true, true},
        {"mnuFilePrintBar", 0, "", true, true},
        {"mnuFilePrintPreview", 6200, "", true, true},
        {"mnuFilePrintDocument", 6201, "Ctrl+P", true, true},
        {"mnuFileExportPdf", 6202, "", true, true},
        {"mnuFileBar0", 0, "", false, false},
        {"mnuFilePrint", 1005, "", false, false},
        {"mnuFileBar1", 0, "", true, true},
        {"mnuFileExit", 1006, "", true, true}}},
      {"MnuModel", {{"MnuModelInfo", 1061, "", true, true}}},
      {"MnuCHEdit",
       {{"MnuCHCut", 1071, "Ctrl+X", true, true},
        {"MnuCHCopy", 1072, "Ctrl+C", true, true},
        {"MnuCHPaste", 1073, "Ctrl+V", true, true},
        {"MnuCHPasteText", 6904, "Ctrl+Shift+V", true, true},
        {"MnuCHDelete", 1074, "Del", true, true},
        {"MnuCHOrderBar", 0, "", true, true},
        {"MnuCHMoveUp", 6504, "Alt+Up", true, true},
        {"MnuCHMoveDown", 6505, "Alt+Down", true, true},
        {"MnuCHInsert", 6506, "Ins", true, true},
        {"MnuCHDeleteCloseGap", 6507, "Ctrl+Del", true, true},
        {"MnuCHSortFrequency", 6508, "", true, true},
        {"MnuCHSortName", 6509, "", true, true}}},
      {"mnuEdit",
       {{"mnuEditUndo", 6502, "Ctrl+Z", true, true},
        {"mnuEditRedo", 6503, "Ctrl+Y", true, true},
        {"mnuEditUndoBar", 0, "", true, true},
        {"mnuEditCH", 1011, "", false, false},
        {"MnuViewSetMode", 1021, "", true, true},
        {"MnuViewRadio", 1022, "", false, false},
        {"MnuViewDTMF", 1023, "", false, false},
        {"MnuView2Tone", 1024, "", false, false},
        {"MnuView5Tone", 1025, "", false, false},
        {"MnuViewScan", 2401, "", true, true},
        {"MnuViewAlert", 2601, "", false, false},
        {"MnuCommBook", 1804, "", false, false},
        {"MnuEMg", 1028, "", true, true},
        {"mnuTestData", 8001, "", false, false}}},
      {"MnuSet",
       {{"MnuSetCom", 1031, "", true, true},
        {"MnuSetLanguage", 1032, "", false, true},
        {"MnuSetInit", 1033, "", true, true}}},
      {"mnuPro",
       {{"mnuProRead", 1041, "", true, true},
        {"MnuProWrite", 1042, "", true, true},
        {"MnuProPassWord", 1043, "", true, true},
        {"MnuProCheckConnection", 7157, "", true, true},
        {"MnuProVerifyBar", 0, "", true, true},
        {"MnuProVerify", 6400, "", true, true},
        {"MnuProVerifyRead", 7010, "", true, true}}},
      {"MnuView",
       {{"MnuViewToolBar", 1026, "", true, true},
        {"MnuViewStatusBar", 1027, "", true, true},
        {"MnuViewUnsavedMark", 6900, "", true, true}}},
      {"MnuHelp",
       {{"MnuHelpContent", 1051, "", false, false},
        {"MnuHelpConnectionLog", 7160, "", true, true},
        {"MnuHelpAbout", 1052, "", true, true},
        {"MnuHelpAutoTest", 1053, "", false, false}}},
  };
  return tree;
}

class MenuTreeTest : public ::testing::TestWithParam<const EditionProfile*>,
                     public MainWindowFixture {};

TEST_P(MenuTreeTest, MenusEntriesCaptionsShortcutsAndVisibility) {
  const EditionProfile& p = *GetParam();
  Start(p);
  const QList<QAction*> bar = main->menuBar()->actions();
  ASSERT_EQ(bar.size(), 8);
  const int menuCaptions[] = {1000, 1060, 1070, 1010, 1030, 1040, 1020, 1050};
  for (int m = 0; m < 8; ++m) {
    const auto& [menuName, entries] = MenuTree()[static_cast<size_t>(m)];
    SCOPED_TRACE(menuName);
    QMenu* menu = bar[m]->menu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->objectName(), QLatin1String(menuName));
    EXPECT_TRUE(bar[m]->isVisible());
    EXPECT_EQ(bar[m]->text(), Msg(menuCaptions[m]));
    const QList<QAction*> items = menu->actions();
    ASSERT_EQ(items.size(), static_cast<qsizetype>(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i) {
      const Entry& e = entries[i];
      QAction* a = items[static_cast<qsizetype>(i)];
      SCOPED_TRACE(e.name);
      EXPECT_EQ(a->objectName(), QLatin1String(e.name));
      EXPECT_EQ(a->isSeparator(), e.caption == 0);
      EXPECT_EQ(a->isVisible(), p.edition == 'A' ? e.visibleA : e.visibleB);
      if (e.caption == 0) continue;
      EXPECT_EQ(a->property("tag").toString(), QString::number(e.caption));
      EXPECT_EQ(a->text(), Msg(e.caption));
      EXPECT_EQ(a->shortcut(), QKeySequence(QLatin1String(e.shortcut)));
    }
  }
}

TEST_P(MenuTreeTest, CaptionsFollowTheLanguageBackAndForth) {
  Start(*GetParam());
  main->SetLanguage(2);
  main->SetLanguage(1);
  main->SetLanguage(2);
  EXPECT_EQ(Action("MnuHelpAutoTest")->text(), Msg(1053));
  EXPECT_EQ(Action("mnuProRead")->text(), Msg(1041));
  EXPECT_EQ(main->findChild<QMenu*>("mnuPro")->menuAction()->text(), Msg(1040));
  EXPECT_FALSE(Msg(1041).isEmpty());
}

TEST_P(MenuTreeTest, EveryEntryRunsWithoutCrashing) {
  Start(*GetParam());
  Use(3, data().band.rxMin);
  // Whatever an entry asks, the user cancels.
  ui.otherwise = UiAnswer::Cancel;
  for (const auto& [menuName, entries] : MenuTree()) {
    for (const Entry& e : entries) {
      if (e.caption == 0 || QLatin1String(e.name) == QLatin1String("mnuFileExit") ||
          QLatin1String(e.name) == QLatin1String("MnuSetLanguage") ||
          QLatin1String(e.name) == QLatin1String("MnuHelpContent"))
        continue;
      SCOPED_TRACE(e.name);
      Focus();
      Action(e.name)->setEnabled(true);
      // Entries that open a dialog get it closed again, as a user would.
      QTimer closer;
      closer.setInterval(0);
      QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget* w = QApplication::activeModalWidget()) w->close();
      });
      closer.start();
      Action(e.name)->trigger();
    }
  }
  EXPECT_TRUE(main->isVisible());
  Action("mnuFileExit")->trigger();
  EXPECT_FALSE(main->isVisible());
}

INSTANTIATE_TEST_SUITE_P(Editions, MenuTreeTest, ::testing::Values(&kEditionA, &kEditionB));

TEST_F(MainWindow, DialogEntriesOpenTheirDialogsModally) {
  Start(kEditionB);
  const std::pair<const char*, const char*> entries[] = {
      {"MnuModelInfo", "FrmModel"},       {"MnuViewSetMode", "FrmOption"},
      {"MnuViewScan", "FrmScan"},         {"MnuSetCom", "FrmComSet"},
      {"MnuSetLanguage", "FrmLanguage"},  {"MnuProPassWord", "FrmPassWord"},
      {"mnuFilePrint", "FrmPrintList"},   {"MnuHelpAbout", "FrmAbout"},
      {"MnuHelpAutoTest", "Frm_AutoTest"}};
  for (const auto& [entry, dialog] : entries) {
    SCOPED_TRACE(entry);
    QString seen;
    QTimer closer;
    closer.setInterval(0);
    QObject::connect(&closer, &QTimer::timeout, [&seen] {
      if (QWidget* w = QApplication::activeModalWidget()) {
        seen = w->objectName();
        w->close();
      }
    });
    closer.start();
    Action(entry)->trigger();
    closer.stop();
    EXPECT_EQ(seen, QLatin1String(dialog));
  }
}

TEST_F(MainWindow, FactoryEntryShowsOnlyWhereTheTestIsEnabled) {
  app = std::make_unique<AppContext>(kEditionA, QStringLiteral(KD52L_BIN_DIR), ui);
  app->factoryTestEnabled = true;
  main = std::make_unique<FrmMain>(*app);
  EXPECT_TRUE(Action("MnuHelpAutoTest")->isVisible());
  EXPECT_FALSE(Action("MnuHelpContent")->isVisible());
}

TEST_F(MainWindow, GridHasTheFocusAndTheRowCommandsWhenTheWindowShows) {
  app = std::make_unique<AppContext>(kEditionB, QStringLiteral(KD52L_BIN_DIR), ui);
  main = std::make_unique<FrmMain>(*app);
  EXPECT_FALSE(Action("MnuCHCopy")->isEnabled());
  main->show();
  main->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(main.get(), 5000));
  EXPECT_TRUE(grid()->hasFocus());
  EXPECT_TRUE(Action("MnuCHCopy")->isEnabled());
  EXPECT_TRUE(main->ToolbarButton(QStringLiteral("CHPaste"))->isEnabled());
}

TEST_F(MainWindow, FileCommandsRunBehindTheFileEntries) {
  Start(kEditionB);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("site1.dat"));
  Use(6, 146.0);
  Open(6, kColName);
  Type(QStringLiteral("SAVED"));
  ui.files.push_back(path);
  Action("mnuFileSaveAs")->trigger();
  // The edit was committed before the file was written.
  EXPECT_TRUE(QFileInfo::exists(path));
  EXPECT_EQ(QString::fromStdString(data().dataFileName), path);
  EXPECT_EQ(TrimName(data().savedChannels[6].Name), "SAVED");

  // New resets the data and refreshes the grid and caption.
  ui.answers = {UiAnswer::Ok};
  Action("mnuFileNew")->trigger();
  EXPECT_EQ(rec(6).Valid, 0);
  EXPECT_EQ(Cell(6, kColName), QString());
  EXPECT_TRUE(main->windowTitle().endsWith(QStringLiteral(":new.dat]")));

  // Open brings the file back.
  ui.files.push_back(path);
  Action("mnuFileOpen")->trigger();
  EXPECT_EQ(Cell(6, kColName), QStringLiteral("SAVED"));
  EXPECT_TRUE(main->windowTitle().contains(path));
}

TEST_F(MainWindow, ChannelListExportAndImportBehindTheFileEntries) {
  Start(kEditionB);
  QTemporaryDir dir;
  const QString csv = dir.filePath(QStringLiteral("list.csv"));
  Use(6, 146.0);
  Open(6, kColName);
  Type(QStringLiteral("LISTED"));
  ui.files.push_back(csv);
  Action("mnuFileExport")->trigger();
  // The open edit was committed before the list was written.
  QFile file(csv);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().contains(",LISTED,146.000000,"));

  // The channel goes (not saved, data cleared); importing the list brings it
  // back into the grid.
  ui.answers = {UiAnswer::No, UiAnswer::Ok};
  Action("mnuFileNew")->trigger();
  ASSERT_EQ(rec(6).Valid, 0);
  ui.files.push_back(csv);
  int applied = 0;
  ui.onChoose = [&applied] {
    // Runs once the import summary is up, inside its modal loop.
    QTimer::singleShot(0, [&applied] {
      QWidget* summary = QApplication::activeModalWidget();
      ASSERT_NE(summary, nullptr);
      auto* button = summary->findChild<QPushButton*>(QStringLiteral("CommandApply"));
      ASSERT_NE(button, nullptr);
      ++applied;
      button->click();
    });
  };
  Action("mnuFileImport")->trigger();
  ui.onChoose = nullptr;
  EXPECT_EQ(applied, 1);
  EXPECT_EQ(Cell(6, kColName), QStringLiteral("LISTED"));
  EXPECT_TRUE(IsDataModified(data()));
}

TEST_F(MainWindow, ReadWithoutAPortReportsAndLeavesTheDataAlone) {
  Start(kEditionB);
  const ChannelTable before = data().channels;
  Action("mnuProRead")->trigger();
  ASSERT_FALSE(ui.shown.empty());
  EXPECT_TRUE(ui.shown.back().text.startsWith(Msg(2002)));
  EXPECT_TRUE(data().channels == before);
  EXPECT_EQ(data().transferMode, kTransferIdle);
}

// ---- Toolbar ----------------------------------------------------------------

TEST_F(MainWindow, ToolbarButtonsByPositionWithKeysAndTips) {
  Start(kEditionB);
  const struct {
    const char* key;  // nullptr: separator
    int tip;
  } expected[] = {{"TNewFile", 1001},  {"TOpenFile", 1002}, {"TSaveFile", 1003},  {nullptr, 0},
                  {"TCommRead", 1041}, {"TCommPort", 0},    {"TCommWrite", 1042}, {nullptr, 0},
                  {nullptr, 0},        {"CHCut", 1071},     {"CHCopy", 1072},     {"CHPaste", 1073},
                  {"CHDelete", 1074},  {nullptr, 0},        {"TOpt", 1021},       {nullptr, 0},
                  {"TAbout", 1052}};
  const QList<QAction*> items = main->ToolbarItems();
  ASSERT_EQ(items.size(), 17);
  for (int i = 0; i < 17; ++i) {
    SCOPED_TRACE(i + 1);
    QAction* a = items[i];
    if (!expected[i].key) {
      EXPECT_TRUE(a->isSeparator());
      continue;
    }
    EXPECT_EQ(a->property("key").toString(), QLatin1String(expected[i].key));
    EXPECT_EQ(main->ToolbarButton(QLatin1String(expected[i].key)), a);
    // The tip is the menu caption without its access-key marker.
    EXPECT_EQ(a->toolTip(),
              expected[i].tip ? Msg(expected[i].tip).remove(QLatin1Char('&')) : QString());
    EXPECT_FALSE(a->icon().isNull());
    // Crisp when the screen asks for large pictures.
    EXPECT_FALSE(a->icon().pixmap(QSize(64, 64)).isNull());
  }
}

TEST_F(MainWindow, ToolbarButtonsRunTheirMenuEntries) {
  Start(kEditionB);
  const std::pair<const char*, const char*> keys[] = {
      {"TNewFile", "mnuFileNew"},  {"TOpenFile", "mnuFileOpen"}, {"TSaveFile", "mnuFileSave"},
      {"TCommRead", "mnuProRead"}, {"TCommPort", "MnuSetCom"},   {"TCommWrite", "MnuProWrite"},
      {"CHCopy", "MnuCHCopy"},     {"TOpt", "MnuViewSetMode"},   {"TAbout", "MnuHelpAbout"}};
  // The commands run for real: their windows are closed and their questions
  // cancelled as they come.
  ui.onShow = [this](const ShownBox& box) {
    if (box.buttons != UiButtons::Ok)
      ui.answers.push_back(box.buttons == UiButtons::YesNo ? UiAnswer::No : UiAnswer::Cancel);
  };
  DialogCloser closer;
  for (const auto& [key, entry] : keys) {
    SCOPED_TRACE(key);
    QSignalSpy triggered(Action(entry), &QAction::triggered);
    Reactivate();
    main->ToolbarButton(QLatin1String(key))->trigger();
    EXPECT_EQ(triggered.count(), 1);
  }
  EXPECT_EQ(closer.shown, 3);  // port, options, about
  // An unknown key does nothing.
  main->tbToolBar_ButtonClick(QStringLiteral("TNoSuchKey"));
  main->tbToolBar_ButtonClick(QString());
}

// Program > Check Connection... opens the check's window on the chosen port.
TEST_F(MainWindow, CheckConnectionOpensTheChecksWindow) {
  Start(kEditionA);
  app->comPort = 0;  // no port: the check stops at its first step at once
  QString title;
  DialogCloser closer([&title](QDialog* dialog) {
    if (dialog->objectName() == QLatin1String("FrmCheckConnection")) title = dialog->windowTitle();
  });
  Action("MnuProCheckConnection")->trigger();
  EXPECT_EQ(closer.shown, 1);
  EXPECT_EQ(title + QChar(0x2026), Msg(7157));
}

// A COM number no port has: the check says the port is not there and where
// another is chosen, by the menu's own captions in the current language.
TEST_F(MainWindow, CheckConnectionNamesAMissingPortAndTheRealMenuPath) {
  for (int language : {1, 2}) {
    SCOPED_TRACE(language);
    Start(kEditionB);
    main->SetLanguage(language);
    app->comPort = 99;
    QString label, portRow;
    DialogCloser closer([&](QDialog* dialog) {
      auto* window = dynamic_cast<FrmCheckConnection*>(dialog);
      if (!window) return;
      // A port that is not there fails at once, before the line is tried.
      window->StartCheck();
      label = window->LabelPort->text();
      portRow = window->ListSteps->item(0)->text();
    });
    Action("MnuProCheckConnection")->trigger();
    EXPECT_EQ(closer.shown, 1);
    EXPECT_EQ(label, QStringLiteral("COM99"));
    EXPECT_TRUE(portRow.contains(Msg(kMsgCheckNoSuchPort).arg("COM99"))) << portRow.toStdString();
    const QString path =
        language == 1 ? QStringLiteral("Setup > Serial Port") : QStringLiteral("设置 > 串口设置");
    EXPECT_TRUE(portRow.contains(Msg(kMsgCheckChooseThePort).arg(path))) << portRow.toStdString();
  }
  main->SetLanguage(1);
}

// ---- Status bar ---------------------------------------------------------------

TEST_F(MainWindow, StatusBarHasStatusDateAndTimeThatKeepCurrent) {
  Start(kEditionB);
  QStatusBar* bar = main->findChild<QStatusBar*>("sbStatusBar");
  ASSERT_NE(bar, nullptr);
  auto* status = bar->findChild<QLabel*>("sbStatusBarPanel1");
  auto* date = bar->findChild<QLabel*>("sbStatusBarPanel2");
  auto* time = bar->findChild<QLabel*>("sbStatusBarPanel3");
  ASSERT_TRUE(status && date && time);
  EXPECT_EQ(status->text(), QStringLiteral("Status"));
  time->setText(QStringLiteral("stale"));
  date->setText(QStringLiteral("stale"));
  auto* clock = main->findChild<QTimer*>("sbStatusBarClock");
  ASSERT_NE(clock, nullptr);
  EXPECT_TRUE(clock->isActive());
  QSignalSpy tick(clock, &QTimer::timeout);
  ASSERT_TRUE(tick.wait(5000));
  const QDate today = QDate::currentDate();
  // The date speaks the program's language.
  auto dateIn = [&](int language) {
    const QLocale locale = LanguageLocale(language);
    return date->text() == locale.toString(today, QLocale::ShortFormat) ||
           date->text() == locale.toString(today.addDays(-1), QLocale::ShortFormat);
  };
  EXPECT_TRUE(dateIn(1)) << date->text().toStdString();
  EXPECT_EQ(time->text().size(), 8);
  EXPECT_NE(time->text(), QStringLiteral("stale"));
  // And follows it at once when the language changes.
  main->SetLanguage(2);
  EXPECT_TRUE(dateIn(2)) << date->text().toStdString();
  EXPECT_NE(LanguageLocale(2).toString(today, QLocale::ShortFormat),
            LanguageLocale(1).toString(today, QLocale::ShortFormat));
  main->SetLanguage(1);
  EXPECT_TRUE(dateIn(1)) << date->text().toStdString();
}

// ---- View toggles and layout -------------------------------------------------------

TEST_F(MainWindow, HidingTheToolbarMovesTheGridUpAndMakesItTaller) {
  Start(kEditionB);
  EXPECT_TRUE(Action("MnuViewToolBar")->isChecked());
  EXPECT_TRUE(Action("MnuViewStatusBar")->isChecked());
  const QRect before = grid()->geometry();
  const int toolbarHeight = main->tbToolBar->height();
  EXPECT_EQ(before.top(), toolbarHeight);
  Action("MnuViewToolBar")->trigger();
  EXPECT_FALSE(Action("MnuViewToolBar")->isChecked());
  EXPECT_TRUE(main->tbToolBar->isHidden());
  EXPECT_EQ(grid()->geometry().top(), 0);
  EXPECT_EQ(grid()->height(), before.height() + toolbarHeight);
  Action("MnuViewToolBar")->trigger();
  EXPECT_TRUE(Action("MnuViewToolBar")->isChecked());
  EXPECT_EQ(grid()->geometry(), before);
}

TEST_F(MainWindow, HidingTheStatusBarMakesTheGridTaller) {
  Start(kEditionB);
  const QRect before = grid()->geometry();
  const int statusHeight = main->sbStatusBar->height();
  main->MnuViewStatusBar_Click();
  EXPECT_FALSE(Action("MnuViewStatusBar")->isChecked());
  EXPECT_TRUE(main->sbStatusBar->isHidden());
  EXPECT_EQ(grid()->geometry().top(), before.top());
  EXPECT_EQ(grid()->height(), before.height() + statusHeight);
  EXPECT_EQ(grid()->geometry().bottom(), main->clientArea->height() - 1);
  main->MnuViewStatusBar_Click();
  EXPECT_EQ(grid()->geometry(), before);
}

TEST_F(MainWindow, WindowIsNeverNarrowerThan3000Twips) {
  Start(kEditionB);
  main->resize(Px(1000), main->height());
  QApplication::processEvents();
  EXPECT_EQ(main->width(), Px(3000));
}

TEST_F(MainWindow, VisibleRowsAndSpareColumnFollowTheGrid) {
  Start(kEditionA, 0);
  const LayoutFigures& f = main->Layout();
  EXPECT_EQ(f.visibleRows, VisibleRowCount(PixelsToTwips(grid()->height(), main->logicalDpiY())));
  EXPECT_EQ(grid()->VisibleRowCount(), f.visibleRows);
  // The columns fill the grid's width exactly.
  int sum = 0;
  for (int c = 0; c < 14; ++c) sum += grid()->isColumnHidden(c) ? 0 : grid()->columnWidth(c);
  EXPECT_EQ(sum, grid()->viewport()->width());
}

struct LayoutCase {
  double clientWidth, clientHeight;
  bool toolBar;
  bool statusBar;
  double fixed;
  double gridTop, gridWidth, gridHeight, lastColumn;
  int rows;
};

class LayoutFiguresTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(LayoutFiguresTest, ComputesTheGridRectangle) {
  const LayoutCase c = GetParam();
  LayoutInput in;
  in.clientWidth = c.clientWidth;
  in.clientHeight = c.clientHeight;
  in.toolBarVisible = c.toolBar;
  in.toolBarHeight = 420;
  in.statusBarVisible = c.statusBar;
  in.statusBarHeight = 330;
  in.fixedColumnsWidth = c.fixed;
  const LayoutFigures f = ComputeLayout(in);
  EXPECT_DOUBLE_EQ(f.gridLeft, 0);
  EXPECT_DOUBLE_EQ(f.gridTop, c.gridTop);
  EXPECT_DOUBLE_EQ(f.gridWidth, c.gridWidth);
  EXPECT_DOUBLE_EQ(f.gridHeight, c.gridHeight);
  EXPECT_DOUBLE_EQ(f.lastColumnWidth, c.lastColumn);
  EXPECT_EQ(f.visibleRows, c.rows);
}

INSTANTIATE_TEST_SUITE_P(
    Figures, LayoutFiguresTest,
    ::testing::Values(
        // A 3350-twip grid has (3350 - 500) / 285 = 10 whole rows.
        LayoutCase{20000, 4100, true, true, 16000, 420, 20000, 3350, 4000, 10},
        // The 149 MHz layout in a 12000-twip window: the spare column takes 1500.
        LayoutCase{12000, 6000, true, true, 10500, 420, 12000, 5250, 1500, 16},
        // Another band in the same window: the columns need 16000.
        LayoutCase{12000, 6000, true, true, 16000, 420, 16000, 5250, 0, 16},
        // Without the bars the grid takes the whole client area.
        LayoutCase{20000, 4100, false, false, 16000, 0, 20000, 4100, 4000, 12},
        LayoutCase{20000, 4100, false, true, 16000, 0, 20000, 3770, 4000, 11},
        // Too small for the header row: no rows, never negative.
        LayoutCase{3000, 700, true, true, 16000, 420, 16000, 0, 0, 0}));

TEST(VisibleRows, RemainderIsDropped) {
  EXPECT_EQ(VisibleRowCount(3350), 10);
  EXPECT_EQ(VisibleRowCount(3349), 9);
  EXPECT_EQ(VisibleRowCount(785), 1);
  EXPECT_EQ(VisibleRowCount(784), 0);
  EXPECT_EQ(VisibleRowCount(100), 0);
}

// ---- Caption --------------------------------------------------------------------

struct CaptionCase {
  const EditionProfile* profile;
  int band;
  const char* fileName;
  const char* expected;  // "%1" stands for message 2012
};

class CaptionTest : public ::testing::TestWithParam<CaptionCase>, public MainWindowFixture {};

TEST_P(CaptionTest, FullRefreshSetsTheCaption) {
  const CaptionCase c = GetParam();
  Start(*c.profile);
  SetBand(data(), static_cast<int16_t>(c.band));
  data().dataFileName = c.fileName;
  main->ShowListByData();
  EXPECT_EQ(main->windowTitle(), QString::fromUtf8(c.expected).arg(Msg(2012)));
}

INSTANTIATE_TEST_SUITE_P(
    Editions, CaptionTest,
    ::testing::Values(
        CaptionCase{&kEditionA, 0, "new.dat",
                    "KD52L[FreeNet:Rx(149 - 149.2 MHz) Tx(149 - 149.2 MHz)][%1:new.dat]"},
        CaptionCase{&kEditionA, 1, "/home/u/site1.dat",
                    "KD52L[COM:Rx(136 - 174 MHz) Tx(136 - 174 MHz)][%1:/home/u/site1.dat]"},
        CaptionCase{&kEditionA, 2, "new.dat",
                    "KD52L[COMII:Rx(147 - 174 MHz) Tx(147 - 174 MHz)][%1:new.dat]"},
        CaptionCase{&kEditionA, 7, "new.dat", "KD52L[Unknown:Unknown Band][%1:new.dat]"},
        CaptionCase{&kEditionB, 1, "new.dat",
                    "KD52L[KD52L:Rx(136 - 173.9975 MHz) Tx(136 - 173.9975 MHz)][%1:new.dat]"},
        CaptionCase{&kEditionB, 0, "new.dat",
                    "KD52L[KD52L:Rx(136 - 173.9975 MHz) Tx(144 - 145.9975 MHz)][%1:new.dat]"}));

// ---- Language dialog ------------------------------------------------------------

TEST_F(MainWindow, LanguageEntryOpensTheDialogWhichSwitchesTheLanguage) {
  Start(kEditionB);
  bool seen = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<FrmLanguage*>(QApplication::activeModalWidget());
    if (!dialog) return;
    seen = true;
    dialog->Combo1->setCurrentIndex(1);
    dialog->CommandOK->click();
  });
  Action("MnuSetLanguage")->trigger();
  EXPECT_TRUE(seen);
  EXPECT_EQ(app->messages.LanguageNumber(), 2);
  EXPECT_EQ(grid()->model()->headerData(0, Qt::Horizontal).toString(), Msg(1101));
  EXPECT_EQ(Action("mnuFileNew")->text(), Msg(1001));
}

}  // namespace
}  // namespace kd52l::test
