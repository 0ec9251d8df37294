// The Debian package, built from this build folder with the project's CPack
// settings (what scripts/package does after a build).
#include <QDirIterator>
#include <QRegularExpression>
#include <QStandardPaths>

#include "install_fixture.h"

namespace kd52l::install_test {
namespace {

TEST(DebianPackage, HoldsEverythingInstalledAndDependsOnTheQtRuntime) {
  for (const char* tool : {"cpack", "dpkg-deb", "dpkg-shlibdeps", "readelf"}) {
    ASSERT_FALSE(QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
        << tool << " is missing (scripts/deps installs it)";
  }
  QTemporaryDir out;
  ToolRun run =
      RunTool(QStringLiteral("cpack"),
              {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("-B"), out.path()},
              QProcessEnvironment::systemEnvironment(), BuildFolder());
  ASSERT_EQ(run.exitCode, 0) << run.Describe(QStringLiteral("cpack"));
  const QStringList debs = QDir(out.path()).entryList({QStringLiteral("*.deb")}, QDir::Files);
  ASSERT_EQ(debs.size(), 1) << debs.join(' ').toStdString();
  EXPECT_TRUE(debs.first().startsWith(QStringLiteral("kd52l_" KD52L_VERSION "_")))
      << debs.first().toStdString();
  const QString deb = out.path() + QLatin1Char('/') + debs.first();

  run = RunTool(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), deb});
  ASSERT_EQ(run.exitCode, 0) << run.Describe(QStringLiteral("dpkg-deb -c"));
  const QString contents = run.out;
  for (const char* file : {"./usr/bin/kd52l-a",
                           "./usr/bin/kd52l-b",
                           "./usr/bin/kd52l-cli",
                           "./usr/bin/radio-sim",
                           "./usr/share/applications/org.kd52l.KD52L_A.desktop",
                           "./usr/share/applications/org.kd52l.KD52L_B.desktop",
                           "./usr/share/metainfo/org.kd52l.KD52L_A.metainfo.xml",
                           "./usr/share/metainfo/org.kd52l.KD52L_B.metainfo.xml",
                           "./usr/share/icons/hicolor/scalable/apps/org.kd52l.KD52L.svg",
                           "./usr/share/icons/hicolor/48x48/apps/org.kd52l.KD52L.png",
                           "./usr/lib/udev/rules.d/60-kd52l-cable.rules",
                           "./usr/share/man/man1/kd52l-a.1.gz",
                           "./usr/share/man/man1/kd52l-b.1.gz",
                           "./usr/share/man/man1/kd52l-cli.1.gz",
                           "./usr/share/man/man1/kd52l-pdf.1.gz",
                           "./usr/share/man/man1/radio-sim.1.gz",
                           "./usr/share/doc/kd52l/copyright",
                           "./usr/share/doc/kd52l/changelog.gz",
                           "./usr/share/bash-completion/completions/kd52l-cli",
                           "./usr/share/kd52l/language/english.ini",
                           "./usr/share/kd52l/language/chinese.ini",
                           "./usr/share/kd52l/Init/KD52L_0.dat",
                           "./usr/share/kd52l/Init/MR-412K_1.dat",
                           "./usr/share/kd52l/StartE.jpg",
                           "./usr/share/kd52l/StartC.jpg"}) {
    EXPECT_TRUE(contents.contains(QLatin1Char(' ') + QString::fromLatin1(file) + QLatin1Char('\n')))
        << file << " is not in the package:\n"
        << contents.toStdString();
  }
  // Neither the tests, the benchmarks nor a developer's settings file.
  EXPECT_FALSE(contents.contains(QLatin1String("_tests"))) << contents.toStdString();
  EXPECT_FALSE(contents.contains(QLatin1String("bench"))) << contents.toStdString();
  EXPECT_FALSE(contents.contains(QLatin1String("mysetup.ini"))) << contents.toStdString();

  run = RunTool(QStringLiteral("dpkg-deb"), {QStringLiteral("-I"), deb});
  ASSERT_EQ(run.exitCode, 0) << run.Describe(QStringLiteral("dpkg-deb -I"));
  EXPECT_TRUE(run.out.contains(QLatin1String("Section: hamradio"))) << run.out.toStdString();
  const QRegularExpressionMatch depends =
      QRegularExpression(QStringLiteral("\\n Depends: ([^\\n]*)")).match(run.out);
  ASSERT_TRUE(depends.hasMatch()) << run.out.toStdString();
  for (const char* library :
       {"libqt6core6", "libqt6gui6", "libqt6widgets6", "libqt6serialport6", "libqt6svg6"}) {
    EXPECT_TRUE(depends.captured(1).contains(QString::fromLatin1(library)))
        << library << " missing from: " << depends.captured(1).toStdString();
  }

  // The packaged programs look for libraries in the system only, and run.
  const QString tree = out.path() + QStringLiteral("/tree");
  run = RunTool(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), deb, tree});
  ASSERT_EQ(run.exitCode, 0) << run.Describe(QStringLiteral("dpkg-deb -x"));
  for (const char* program : {"kd52l-a", "kd52l-b", "kd52l-cli", "radio-sim"}) {
    const QString path = tree + QStringLiteral("/usr/bin/") + QString::fromLatin1(program);
    run = RunTool(QStringLiteral("readelf"), {QStringLiteral("-d"), path});
    ASSERT_EQ(run.exitCode, 0) << run.Describe(QStringLiteral("readelf"));
    EXPECT_FALSE(run.out.contains(QLatin1String("RPATH")) ||
                 run.out.contains(QLatin1String("RUNPATH")))
        << program << ":\n"
        << run.out.toStdString();
    // Stripped as Debian strips: no compiler notes either.
    run = RunTool(QStringLiteral("readelf"), {QStringLiteral("-S"), QStringLiteral("-W"), path});
    ASSERT_EQ(run.exitCode, 0) << run.Describe(QStringLiteral("readelf -S"));
    EXPECT_FALSE(run.out.contains(QLatin1String(" .comment "))) << program;
    EXPECT_FALSE(run.out.contains(QLatin1String(" .symtab "))) << program;
  }
  QTemporaryDir home;
  run = RunTool(tree + QStringLiteral("/usr/bin/kd52l-a"), {QStringLiteral("--version")},
                NewUserEnvironment(home.path()));
  EXPECT_EQ(run.out, QStringLiteral("kd52l-a " KD52L_VERSION "\n")) << run.Describe("kd52l-a");
}

}  // namespace
}  // namespace kd52l::install_test
