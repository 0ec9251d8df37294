// A program folder whose language files are missing or empty still gives a
// main window with every menu and column caption (the shipped texts compiled
// into the program), and the user is warned once, naming the file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>

#include "support/main_window_fixture.h"

namespace kd52l::test {
namespace {

TEST(LanguageFallback, TheMainWindowKeepsItsMenusAndCaptions) {
  QTemporaryDir folder;  // no language files at all
  ASSERT_TRUE(QDir(folder.path()).mkpath("language"));
  ScriptedUi ui;
  AppContext app(kEditionA, folder.path(), ui);
  FrmMain main(app);
  main.resize(1100, 500);
  main.show();

  EXPECT_EQ(main.mnuFile->title(), "&File");
  QStringList titles;
  for (QAction* a : main.menuBar()->actions()) titles << a->text();
  EXPECT_FALSE(titles.contains(QString())) << titles.join('|').toStdString();
  EXPECT_EQ(main.MSFlexGrid1->CellText(0, kColRxFre), app.messages.Message(1101));
  EXPECT_FALSE(app.messages.Message(1101).isEmpty());

  // Switching to an empty Chinese file: Chinese menus, and one warning naming it.
  QFile empty(folder.filePath("language/chinese.ini"));
  ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
  empty.close();
  (void)app.messages.TakeFallbackWarning();  // the English one, shown at start-up
  main.SetLanguage(2);
  EXPECT_EQ(main.mnuFile->title(), QString::fromUtf8("文件(&F)"));
  ASSERT_EQ(ui.shown.size(), 1u);
  EXPECT_TRUE(ui.shown[0].text.contains(folder.filePath("language/chinese.ini")))
      << ui.shown[0].text.toStdString();
  EXPECT_EQ(ui.shown[0].icon, UiIcon::Warning);
  main.SetLanguage(1);
  main.SetLanguage(2);
  EXPECT_EQ(ui.shown.size(), 1u);  // once

  if (const QByteArray dir = qgetenv("KD52L_SCREENSHOT_DIR"); !dir.isEmpty()) {
    QApplication::processEvents();  // lets the menu bar lay out its new titles
    main.grab().save(QDir(QString::fromLocal8Bit(dir)).filePath("language-fallback-zh.png"));
  }
}

}  // namespace
}  // namespace kd52l::test
