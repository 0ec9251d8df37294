// The About box offscreen: title, version of each edition, captions by
// message number, and the system-information button.
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "dialogs/dialog_fixture.h"
#include "dialogs/frm_about.h"

namespace kd52l::test {
namespace {

class FrmAboutTest : public ::testing::Test, public DialogFixture {};

TEST_F(FrmAboutTest, ShowsTitleAndVersionInTheLanguage) {
  EXPECT_EQ(FrmAbout::VersionText(kEditionA), "1.0.0");
  EXPECT_EQ(FrmAbout::VersionText(kEditionB), "1.0.0");
  constexpr EditionProfile kLater = [] {
    EditionProfile p = kEditionB;
    p.fileVersion = {2, 13, 7, 99, "2.13.0007"};
    return p;
  }();
  EXPECT_EQ(FrmAbout::VersionText(kLater), "2.13.7");

  for (int language : {1, 2}) {
    Start(kEditionB, -1, language);
    FrmAbout dlg(app->messages, kLater, QString());
    EXPECT_EQ(dlg.objectName(), "FrmAbout");
    EXPECT_EQ(dlg.windowTitle(), Msg(2100));
    EXPECT_EQ(dlg.lblTitle->text(), "KD52L");
    EXPECT_EQ(dlg.lblVersion->text(), Msg(2101) + " 2.13.7");
    // The build line names the program's one version, whatever the edition's
    // file version says.
    EXPECT_EQ(
        dlg.lblBuild->text(),
        Msg(kMsgAboutBuild).arg(QStringLiteral(KD52L_VERSION), QString::fromLatin1(qVersion())));
    EXPECT_TRUE(Msg(kMsgAboutBuild).contains("%2"));
    EXPECT_EQ(dlg.CommandOK->text(), Msg(101));
    EXPECT_EQ(dlg.CommandSysInfo->text(), Msg(2200));
    EXPECT_TRUE(dlg.CommandOK->isDefault());
    EXPECT_EQ(dlg.font().family(), Msg(20));
  }
}

TEST_F(FrmAboutTest, SystemInformationButtonOnlyWhereAProgramExists) {
  Start(kEditionA);
  {
    FrmAbout dlg(app->messages, kEditionA, QString());
    dlg.show();
    EXPECT_FALSE(dlg.CommandSysInfo->isVisible());
  }
  QStringList started;
  FrmAbout dlg(app->messages, kEditionA, "/usr/bin/some-info", nullptr,
               [&](const QString& program) {
                 started << program;
                 return true;
               });
  dlg.show();
  ASSERT_TRUE(dlg.CommandSysInfo->isVisible());
  dlg.CommandSysInfo->click();
  EXPECT_EQ(started, QStringList({"/usr/bin/some-info"}));
  EXPECT_TRUE(dlg.isVisible());
  dlg.CommandOK->click();
  EXPECT_FALSE(dlg.isVisible());
}

TEST_F(FrmAboutTest, FindsOnlyKnownProgramsOnThePath) {
  const QString found = FindSystemInfoProgram();
  if (!found.isEmpty()) {
    bool known = false;
    for (const QString& name : SystemInfoPrograms()) known |= found.endsWith("/" + name);
    EXPECT_TRUE(known) << found.toStdString();
  }
  const QByteArray path = qgetenv("PATH");
  qputenv("PATH", "/nonexistent-folder");
  EXPECT_EQ(FindSystemInfoProgram(), QString());
  qputenv("PATH", path);
}

}  // namespace
}  // namespace kd52l::test
