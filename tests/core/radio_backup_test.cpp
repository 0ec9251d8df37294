// The backups kept after a read: names, listing, pruning, and a folder that
// cannot be written, on real files.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimeZone>

#include "core/radio_backup.h"
#include "files/data_file.h"
#include "model/radio_data.h"
#include "support/unprivileged.h"

namespace kd52l {
namespace {

QDateTime Utc(const char* text) {
  QDateTime t = QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate);
  t.setTimeZone(QTimeZone::utc());
  return t;
}

bool Touch(const QString& path, const QByteArray& bytes = "x") {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QStringList Files(const QString& folder) {
  return QDir(folder).entryList(QDir::Files, QDir::Name);
}

TEST(RadioBackup, ReadsInOneSecondKeepEachTheirOwnFilesAndListNewestFirst) {
  QTemporaryDir dir;
  const QString folder = dir.filePath("deep/backups");  // made on the way
  RadioData data(kEditionA);
  data.modelString = "KD52L";
  data.image[0x10] = 0xAB;
  const QDateTime second = Utc("2026-12-13T17:30:05");

  std::vector<BackupResult> made;
  for (int i = 0; i < 3; ++i) {
    data.channels.records[1].Name = "READ" + std::to_string(i) + " ";
    made.push_back(WriteReadBackup(data, folder, second));
    ASSERT_TRUE(made.back().ok) << made.back().failure.text;
  }
  made.push_back(WriteReadBackup(data, folder, second.addSecs(-3600)));
  EXPECT_EQ(Files(folder),
            QStringList({"KD52L_20261213T163005Z.dat", "KD52L_20261213T163005Z.img",
                         "KD52L_20261213T173005Z-2.dat", "KD52L_20261213T173005Z-2.img",
                         "KD52L_20261213T173005Z-3.dat", "KD52L_20261213T173005Z-3.img",
                         "KD52L_20261213T173005Z.dat", "KD52L_20261213T173005Z.img"}));

  const QList<BackupEntry> list = ListBackups(folder);
  ASSERT_EQ(list.size(), 4);
  EXPECT_EQ(list[0].dataFile, made[2].dataFile);
  EXPECT_EQ(list[1].dataFile, made[1].dataFile);
  EXPECT_EQ(list[2].dataFile, made[0].dataFile);
  EXPECT_EQ(list[3].dataFile, made[3].dataFile);
  EXPECT_EQ(list[0].model, "KD52L");
  EXPECT_EQ(list[0].time, second);
  // Each holds what was read at its time: its own data file and the image.
  for (int i = 0; i < 3; ++i) {
    RadioData opened(kEditionA);
    ASSERT_EQ(OpenDataFile(opened, QFile::encodeName(made[i].dataFile).toStdString()),
              DataFileResult::Ok);
    EXPECT_EQ(opened.channels.records[1].Name, "READ" + std::to_string(i) + " ");
  }
  QFile image(list[0].imageFile);
  ASSERT_TRUE(image.open(QIODevice::ReadOnly));
  const QByteArray bytes = image.readAll();
  ASSERT_EQ(bytes.size(), kImageSize);
  EXPECT_EQ(static_cast<uint8_t>(bytes[0x10]), 0xAB);
}

TEST(RadioBackup, ModelTextsBecomeNamesEveryFileSystemTakes) {
  const struct {
    const char* model;
    const char* name;
  } cases[] =
      {
          {"KD52L", "KD52L"},        {" KD-52L ", "KD-52L"}, {"KD/52:L*?", "KD52L"},
          {"a\\b|c<d>\"e", "abcde"}, {"", "radio"},          {"..", "radio"},
          {"K\xC3\xA9X", "KX"},  // letters outside ASCII are left out
      };
  for (const auto& c : cases) {
    EXPECT_EQ(BackupModelName(QString::fromUtf8(c.model)), QString::fromLatin1(c.name)) << c.model;
  }
}

TEST(RadioBackup, PruningKeepsTheNewestWithinAYearAndNeverTouchesWhatIsNotOurs) {
  const QDateTime now = Utc("2026-12-13T12:00:00");
  // Backup names in the folder, newest first, by their age.
  struct Case {
    const char* what;
    int backups;       // one per day, the newest made now
    int keep;          // how many are kept at most
    int maxAgeDays;    // and for how long
    int protectedAge;  // the backup just made, by its age in days (-1: none)
    int expectedLeft;  // backups left
    bool oldestLeft;   // whether the oldest one survives
  };
  const Case cases[] = {
      {"under both limits", 5, 100, 365, 0, 5, true},
      {"over the count", 8, 5, 365, 0, 5, false},
      {"over the age", 10, 100, 6, 0, 7, false},  // ages 0..6 are within 6 days
      {"count and age", 10, 3, 6, 0, 3, false},
      {"the one just made is kept although it is over the count", 6, 2, 365, 5, 3, true},
      {"the one just made is kept although it is too old", 4, 100, 1, 3, 3, true},
  };
  for (const Case& c : cases) {
    QTemporaryDir dir;
    const QString folder = dir.path();
    QString protectedFile;
    QString oldest;
    for (int age = 0; age < c.backups; ++age) {
      const QString stem =
          "KD52L_" + now.addDays(-age).toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
      ASSERT_TRUE(Touch(folder + "/" + stem + ".dat"));
      ASSERT_TRUE(Touch(folder + "/" + stem + ".img"));
      if (age == c.protectedAge) protectedFile = folder + "/" + stem + ".dat";
      oldest = folder + "/" + stem + ".dat";
    }
    // Not ours: other names, other extensions, a folder, a name ours would
    // be but for its case or a suffix.
    const QStringList foreign = {"notes.txt",
                                 "my radio.dat",
                                 "KD52L_20000101T000000Z.dat.bak",
                                 "KD52L_20000101T000000Z.DAT",
                                 "kd52l-keep.img",
                                 "KD52L_2000-01-01.dat"};
    for (const QString& name : foreign) ASSERT_TRUE(Touch(folder + "/" + name));
    ASSERT_TRUE(QDir(folder).mkdir("KD52L_20000101T000000Z.img"));

    PruneBackups(folder, now, protectedFile, c.keep, c.maxAgeDays);

    const QList<BackupEntry> left = ListBackups(folder);
    EXPECT_EQ(left.size(), c.expectedLeft) << c.what;
    EXPECT_EQ(QFileInfo::exists(oldest), c.oldestLeft) << c.what;
    if (!protectedFile.isEmpty()) {
      EXPECT_TRUE(QFileInfo::exists(protectedFile)) << c.what;
    }
    for (const BackupEntry& e : left) {
      // A backup goes as a whole: no data file without its image.
      EXPECT_TRUE(QFileInfo::exists(e.dataFile)) << c.what;
      EXPECT_TRUE(QFileInfo::exists(e.imageFile)) << c.what;
    }
    for (const QString& name : foreign)
      EXPECT_TRUE(QFileInfo::exists(folder + "/" + name)) << c.what;
    EXPECT_TRUE(QFileInfo(folder + "/KD52L_20000101T000000Z.img").isDir()) << c.what;
  }
}

TEST(RadioBackup, AFolderThatCannotBeWrittenIsReportedAndLeavesNothingBehind) {
  QTemporaryDir dir;
  RadioData data(kEditionA);
  data.modelString = "KD52L";

  // A file where the folder should be: refused even for root.
  const QString blocked = dir.filePath("backups");
  ASSERT_TRUE(Touch(blocked));
  const BackupResult onFile = WriteReadBackup(data, blocked);
  EXPECT_FALSE(onFile.ok);
  EXPECT_NE(onFile.failure.cause, FileCause::None);
  EXPECT_FALSE(onFile.failure.text.empty());

  // A folder the user may not write, as an unprivileged user.
  const QString locked = dir.filePath("locked");
  ASSERT_TRUE(QDir().mkpath(locked));
  ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
  ::chmod(QFile::encodeName(locked).constData(), test::RunningAsRoot() ? 0755 : 0555);
  const int code = test::RunUnprivileged([&] {
    const BackupResult r = WriteReadBackup(data, locked);
    if (r.ok) return 11;
    if (r.failure.cause != FileCause::NoPermission) return 12;
    return 0;
  });
  ::chmod(QFile::encodeName(locked).constData(), 0755);
  EXPECT_EQ(code, 0) << "-1 no privilege drop, 11 written, 12 wrong cause";
  EXPECT_TRUE(Files(locked).isEmpty());
}

}  // namespace
}  // namespace kd52l
