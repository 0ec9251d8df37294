// The language of the windows: ApplyLanguage retitles menus, tool bars and
// controls by the numbers they carry, and the language dialog applies the
// choice only on OK.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QToolBar>

#include "core/message_table.h"
#include "dialogs/apply_language.h"
#include "dialogs/frm_language.h"
#include "support/language_folder.h"

namespace kd52l {
namespace {

using test::LanguageFolder;

TEST(ApplyLanguage, MenusKeepTheirNumberAcrossSwitches) {
  LanguageFolder folder;
  folder.Write("english.ini",
               "[OTHER]\n1000=Main\n1001=&File\n1053=Auto test\n1040=Open a file\n"
               "1100=Port:\n101=OK\n102=Cancel\n20=DejaVu Sans\n21=10\n");
  folder.Write("chinese.ini",
               "[OTHER]\n1000=主窗口\n1001=文件(&F)\n1053=自动测试\n1040=打开文件\n"
               "1100=端口：\n");
  MessageTable m(folder.path(), 1);

  QMainWindow window;
  SetTag(&window, 1000);
  QMenu* file = window.menuBar()->addMenu("1001");
  QAction* autoTest = file->addAction("1053");
  file->addSeparator();
  QToolBar* bar = window.addToolBar("tools");
  QAction* open = bar->addAction("open");
  open->setProperty("toolbarButton", true);
  open->setToolTip("1040");
  auto* label = new QLabel("design", &window);
  SetTag(label, 1100);
  auto* untagged = new QLabel("keep me", &window);
  auto* ok = new QPushButton(&window);
  ok->setObjectName("CommandOK");

  ApplyLanguage(&window, m);
  EXPECT_EQ(window.windowTitle(), "Main");
  EXPECT_EQ(file->title(), "&File");
  EXPECT_EQ(autoTest->text(), "Auto test");
  EXPECT_EQ(autoTest->property("tag").toString(), "1053");
  EXPECT_EQ(open->toolTip(), "Open a file");
  EXPECT_EQ(label->text(), "Port:");
  EXPECT_EQ(untagged->text(), "keep me");
  EXPECT_EQ(window.font().family(), "DejaVu Sans");
  EXPECT_EQ(window.font().pointSizeF(), 10);

  m.SetLanguageNumber(2);
  ApplyLanguage(&window, m);
  EXPECT_EQ(autoTest->text(), QString::fromUtf8("自动测试"));
  EXPECT_EQ(file->title(), QString::fromUtf8("文件(&F)"));
  EXPECT_EQ(open->toolTip(), QString::fromUtf8("打开文件"));
  EXPECT_EQ(window.font().family(), "DejaVu Sans");  // no font keys: the font stays

  m.SetLanguageNumber(1);
  ApplyLanguage(&window, m);
  EXPECT_EQ(autoTest->text(), "Auto test");
  EXPECT_EQ(open->toolTip(), "Open a file");

  SetOkCancelCaptions(&window, m);
  EXPECT_EQ(ok->text(), "OK");
}

// A missing or empty language file would leave a window without menus or
// column captions: the shipped texts compiled into the program stand in, and
// the user is warned once, naming the file.
TEST(ApplyLanguage, MissingOrEmptyFileFallsBackToTheShippedTextsAndWarnsOnce) {
  LanguageFolder folder;
  MessageTable m(folder.path(), 1);
  QMainWindow window;
  QMenu* file = window.menuBar()->addMenu("1000");
  ApplyLanguage(&window, m);
  EXPECT_EQ(file->title(), "&File");
  EXPECT_TRUE(m.UsesShippedTexts());
  const QString englishPath = folder.path() + "/language/english.ini";
  EXPECT_EQ(m.TakeFallbackWarning(),
            QStringLiteral("The language file %1 is missing or empty. The program uses the texts "
                           "built into it.")
                .arg(englishPath));
  EXPECT_EQ(m.TakeFallbackWarning(), "");  // once

  // An empty Chinese file: the shipped Chinese texts, and its own warning.
  folder.Write("chinese.ini", "");
  m.SetLanguageNumber(2);
  ApplyLanguage(&window, m);
  EXPECT_EQ(file->title(), QString::fromUtf8("文件(&F)"));
  EXPECT_TRUE(m.TakeFallbackWarning().contains(folder.path() + "/language/chinese.ini"));

  // A file with its messages is used as it is, and warns about nothing.
  folder.Write("english.ini", "[OTHER]\n1000=Data\n");
  m.SetLanguageNumber(1);
  ApplyLanguage(&window, m);
  EXPECT_EQ(file->title(), "Data");
  EXPECT_FALSE(m.UsesShippedTexts());
  EXPECT_EQ(m.Message(1001), "");  // a key the file lacks stays empty, as before
  EXPECT_EQ(m.TakeFallbackWarning(), "");

  EXPECT_EQ(LeadingNumber("12ab"), 12);
  EXPECT_EQ(LeadingNumber("ab"), 0);
}

TEST(FrmLanguage, OkAppliesTheChoiceCancelDoesNot) {
  LanguageFolder folder;
  folder.Write("english.ini",
               "[OTHER]\n1501=English\n1502=Chinese\n1503=Language\n101=OK\n102=Cancel\n");
  MessageTable m(folder.path(), 1);
  int applied = 0;
  {
    FrmLanguage dialog(m, [&](int n) { applied = n; });
    EXPECT_EQ(dialog.windowTitle(), "Language");
    EXPECT_EQ(dialog.Label1->text(), "Language");
    ASSERT_EQ(dialog.Combo1->count(), 2);
    EXPECT_EQ(dialog.Combo1->itemText(1), "Chinese");
    EXPECT_EQ(dialog.Combo1->currentIndex(), 0);
    EXPECT_EQ(dialog.CommandOK->text(), "OK");
    dialog.Combo1->setCurrentIndex(1);
    dialog.CommandCancel->click();
    EXPECT_EQ(applied, 0);
  }
  FrmLanguage dialog(m, [&](int n) { applied = n; });
  dialog.Combo1->setCurrentIndex(1);
  dialog.CommandOK->click();
  EXPECT_EQ(applied, 2);
}

}  // namespace
}  // namespace kd52l
