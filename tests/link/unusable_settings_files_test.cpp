// Settings and language files that are FIFOs, folders, unreadable or far too
// large: refused at once with the cause, never waited for or parsed; the
// settings read as defaults and are never written; the language falls back to
// the shipped texts with a warning naming the file and the cause. A settings
// file holding no proper settings is recognised.

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "core/file_problem_texts.h"
#include "core/message_table.h"
#include "core/settings_file.h"
#include "link/port_list.h"
#include "support/unprivileged.h"

namespace kd52l {
namespace {

using test::RunUnprivileged;

bool Put(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  return f.write(bytes) == bytes.size();
}

QByteArray Get(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// A folder with one file of each kind under the given name.
struct Kinds {
  Kinds() {
    ::chmod(dir.path().toLocal8Bit().constData(), 0777);
    for (const char* kind : {"fifo", "folder", "large", "locked", "sound"})
      QDir(dir.path()).mkpath(QString::fromLatin1(kind));
  }
  QString Make(const char* kind, const QString& name) {
    const QString path = dir.path() + "/" + kind + "/" + name;
    const QByteArray local = QFile::encodeName(path);
    const QByteArray sound = "[language]\ncomPort=7\nIsFirstRun=1\n[OTHER]\n2005=Written.\n";
    if (qstrcmp(kind, "fifo") == 0) {
      EXPECT_EQ(::mkfifo(local.constData(), 0666), 0);
    }
    if (qstrcmp(kind, "folder") == 0) {
      EXPECT_TRUE(QDir().mkpath(path));
    }
    if (qstrcmp(kind, "large") == 0) {
      // A runaway line after proper settings.
      EXPECT_TRUE(Put(path, sound + QByteArray(kMaxSettingsFileBytes, 'x')));
    }
    if (qstrcmp(kind, "locked") == 0) {
      EXPECT_TRUE(Put(path, sound));
      EXPECT_EQ(::chmod(local.constData(), 0600), 0);
      if (::geteuid() == 0) {
        EXPECT_EQ(::chown(local.constData(), 0, 0), 0);
      }
    }
    if (qstrcmp(kind, "sound") == 0) {
      EXPECT_TRUE(Put(path, sound));
    }
    return path;
  }
  QTemporaryDir dir;
};

struct Case {
  const char* kind;
  FileCause cause;
};
const Case kUnusable[] = {
    {"fifo", FileCause::NotRegular}, {"folder", FileCause::Folder}, {"large", FileCause::TooLarge}};

TEST(UnusableSettingsFile, IsRefusedAtOnceReadsAsDefaultsAndIsNeverWritten) {
  Kinds kinds;
  for (const Case& c : kUnusable) {
    SCOPED_TRACE(c.kind);
    const QString path = kinds.Make(c.kind, "mysetup.ini");
    FileFailure failure;
    EXPECT_FALSE(ReadSettingsBytes(path, &failure));
    EXPECT_EQ(failure.cause, c.cause);
    EXPECT_EQ(CheckSettingsFile(path).failure.cause, c.cause);

    const StartupSettings s = ReadStartupSettings(path);
    EXPECT_EQ(s.comPort, 0);
    EXPECT_FALSE(s.isFirstRun);
    PortList(path).Ports();  // returns at once, never waits for a writer
    // No port map is read from it: COM7 is the system's own seventh port.
    EXPECT_EQ(DevicePathForPort(7, path), DevicePathForPort(7, kinds.dir.path() + "/none.ini"));

    const QByteArray before = c.cause == FileCause::TooLarge ? Get(path) : QByteArray();
    failure = {};
    EXPECT_FALSE(WriteSetting(path, "language", "comPort", "3", &failure));
    EXPECT_EQ(failure.cause, c.cause);
    if (c.cause == FileCause::TooLarge) {
      EXPECT_EQ(Get(path), before);
    }
    QFileInfo info(path);
    EXPECT_EQ(info.isDir(), c.cause == FileCause::Folder);
  }

  // One the user may not read.
  const QString locked = kinds.Make("locked", "mysetup.ini");
  const int code = RunUnprivileged([&] {
    FileFailure failure;
    if (ReadSettingsBytes(locked, &failure)) return 1;
    if (failure.cause != FileCause::NoPermission) return 2;
    if (ReadStartupSettings(locked).comPort != 0) return 3;
    if (WriteSetting(locked, "language", "comPort", "3")) return 4;
    return 0;
  });
  if (::geteuid() == 0) {
    EXPECT_EQ(code, 0);
  }

  // A sound one and a missing one are read as they are.
  const QString sound = kinds.Make("sound", "mysetup.ini");
  EXPECT_EQ(ReadStartupSettings(sound).comPort, 7);
  EXPECT_EQ(CheckSettingsFile(sound).failure.cause, FileCause::None);
  EXPECT_FALSE(CheckSettingsFile(sound).malformed);
  const QString missing = kinds.dir.path() + "/sound/none.ini";
  FileFailure failure;
  EXPECT_EQ(ReadSettingsBytes(missing, &failure), QByteArray());
  EXPECT_EQ(failure.cause, FileCause::None);
  EXPECT_TRUE(WriteSetting(missing, "language", "comPort", "5"));
  EXPECT_EQ(ReadStartupSettings(missing).comPort, 5);
}

TEST(UnusableSettingsFile, MalformedTextIsRecognised) {
  struct Text {
    QByteArray bytes;
    bool malformed;
  };
  const Text texts[] = {
      {"", false},
      {"[language]\ncomPort=3\r\n; a comment\n# another\n\n[ports]\nCOM9 = /dev/ttyUSB0\n", false},
      {"\xEF\xBB\xBF[language]\nSkin=\xE7\x9A\xAE\n", false},  // BOM, UTF-8 value
      {QByteArray("[language]\ncomPort=3\n\0\0\0", 15), true},
      {"\x89PNG\r\n\x1A\n", true},
      {"[language]\ncomPort=3\nthis is no setting\n", true},
      {"[language]\nSkin=\xFF\xFE\n", true},  // not UTF-8
      {"=value without a key\n", true},
  };
  for (const Text& t : texts) {
    EXPECT_EQ(LooksMalformed(t.bytes), t.malformed) << t.bytes.toHex().toStdString();
  }
}

TEST(UnusableLanguageFile, TheShippedTextsServeAndTheWarningNamesFileAndCause) {
  for (const Case& c : kUnusable) {
    SCOPED_TRACE(c.kind);
    Kinds kinds;
    const QString folder = kinds.dir.path() + "/" + c.kind;
    ASSERT_TRUE(QDir(folder).mkpath("language"));
    kinds.Make(c.kind, "language/english.ini");

    MessageTable messages(folder, 1);
    EXPECT_TRUE(messages.UsesShippedTexts());
    EXPECT_FALSE(messages.Message(2005).isEmpty());
    const QString warning = messages.TakeFallbackWarning();
    EXPECT_TRUE(warning.contains(folder + "/language/english.ini")) << warning.toStdString();
    EXPECT_TRUE(warning.contains(messages.Message(FileCauseMessage(c.cause))))
        << warning.toStdString();
    EXPECT_TRUE(messages.TakeFallbackWarning().isEmpty());  // said once
  }
}

}  // namespace
}  // namespace kd52l
