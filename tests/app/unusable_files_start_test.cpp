// Both programs start with a settings or language file that is a FIFO or a
// folder: they neither wait nor fail, they say which file cannot be used and
// why, and (for the settings file) the main window shows on the defaults. A
// settings file with no proper settings is named when start-up writes it anew.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

void CopyFolder(const QString& from, const QString& to) {
  QDir().mkpath(to);
  for (const QFileInfo& info :
       QDir(from).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
    if (info.isDir()) {
      CopyFolder(info.filePath(), to + "/" + info.fileName());
    } else {
      QFile::copy(info.filePath(), to + "/" + info.fileName());
    }
  }
}

enum class Kind { Fifo, Folder, Binary };

struct Case {
  const char* name;
  const char* file;  // in the program folder's language folder
  Kind kind;
  const char* says;      // a part of the warning
  bool mainWindowFirst;  // the warning waits for the main window
};

const Case kCases[] = {
    {"settings FIFO", "mysetup.ini", Kind::Fifo, "cannot be used", true},
    {"settings folder", "mysetup.ini", Kind::Folder, "cannot be used", true},
    {"settings binary", "mysetup.ini", Kind::Binary, "was damaged", true},
    {"language FIFO", "english.ini", Kind::Fifo, "cannot be used", false},
    {"language folder", "english.ini", Kind::Folder, "cannot be used", false},
};

class UnusableFilesAtStart : public ::testing::TestWithParam<const char*> {};

TEST_P(UnusableFilesAtStart, AWarningNamesTheFileAndTheProgramRuns) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir home;
    CopyFolder(QStringLiteral(KD52L_BIN_DIR) + "/language", home.path() + "/language");
    const QString path = home.path() + "/language/" + c.file;
    QFile::remove(path);
    // Whatever language the program starts in, its file is the unusable one.
    if (QString::fromLatin1(c.file) == "english.ini") {
      QFile::remove(home.path() + "/language/chinese.ini");
    }
    switch (c.kind) {
      case Kind::Fifo:
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0666), 0);
        if (QString::fromLatin1(c.file) == "english.ini") {
          ASSERT_EQ(
              ::mkfifo(QFile::encodeName(home.path() + "/language/chinese.ini").constData(), 0666),
              0);
        }
        break;
      case Kind::Folder:
        ASSERT_TRUE(QDir().mkpath(path));
        if (QString::fromLatin1(c.file) == "english.ini") {
          ASSERT_TRUE(QDir().mkpath(home.path() + "/language/chinese.ini"));
        }
        break;
      case Kind::Binary: {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16));
        break;
      }
    }

    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("KD52L_HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.path() + "/config");
    env.insert("QT_LOGGING_RULES", "kd52l.startup.info=true");
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(KD52L_BIN_DIR) + "/" + GetParam(), {});
    ASSERT_TRUE(program.waitForStarted(10000));
    QByteArray err;
    const QByteArray file = QFile::encodeName(QDir::toNativeSeparators(path));
    auto seen = [&] {
      const bool warned = err.contains(file) && err.contains(c.says);
      // The port check (and the settings it writes) may follow the window.
      return warned && (!c.mainWindowFirst ||
                        (err.contains("main window shown") && err.contains("port checked")));
    };
    QDeadlineTimer deadline(60000);
    while (!seen() && !deadline.hasExpired() && program.state() == QProcess::Running) {
      program.waitForReadyRead(100);
      err += program.readAllStandardError();
    }
    EXPECT_TRUE(seen()) << err.toStdString();
    EXPECT_EQ(program.state(), QProcess::Running) << err.toStdString();
    if (c.kind == Kind::Binary) {
      // Written anew, with the program's settings; the damaged one kept.
      QFile f(path);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      EXPECT_TRUE(f.readAll().contains("comPort")) << c.name;
      QFile kept(path + ".damaged");
      ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
      EXPECT_TRUE(kept.readAll().startsWith("\x89PNG"));
    } else {
      // Nothing was put in its place.
      EXPECT_EQ(QFileInfo(path).isDir(), c.kind == Kind::Folder);
      EXPECT_FALSE(QFileInfo(path).isFile());
    }
    program.kill();
    program.waitForFinished(5000);
  }
}

INSTANTIATE_TEST_SUITE_P(BothEditions, UnusableFilesAtStart,
                         ::testing::Values("kd52l-a", "kd52l-b"));

}  // namespace
