// No command writes over a file it reads or over another file it writes,
// however the two are named: the same path, another spelling of it, a
// symbolic link or a hard link. It is refused before anything is written,
// naming both, and every file stays as it was.

#include <gtest/gtest.h>

#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "cli/batch_ports.h"
#include "cli/cli_fixtures.h"
#include "cli/cli_process.h"
#include "core/option_table.h"

namespace kd52l::cli::test {
namespace {

// How the second name of a file is made from the first.
enum class Spelling { SamePath, DotSlash, SymbolicLink, HardLink };

const char* NameOf(Spelling s) {
  switch (s) {
    case Spelling::SamePath:
      return "same path";
    case Spelling::DotSlash:
      return "./ spelling";
    case Spelling::SymbolicLink:
      return "symbolic link";
    case Spelling::HardLink:
      return "hard link";
  }
  return "";
}

struct Clash {
  const char* what;
  // The command line; "IN" is the existing file, "OUT" its second name.
  QStringList words;
  const char* existing;  // which fixture IN is
};

TEST(SameFile, EveryCommandRefusesAnOutputThatIsAnInputOrAnotherOutput) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString data = dir.filePath("fleet.dat");
  ASSERT_TRUE(WriteDataFileOf(kEditionA, e2e::EditionAMemory(), 0, data));
  const QString image = dir.filePath("fleet.img");
  ASSERT_TRUE(WriteBytes(image, ImageBytes(e2e::EditionAMemory())));
  const QString csv = dir.filePath("fleet.csv");
  ASSERT_TRUE(WriteBytes(csv, "Location,Name,Frequency\n1,A,146.52\n"));

  const Clash clashes[] = {
      {"encode -o over its data file", {"encode", "IN", "-o", "OUT"}, "dat"},
      {"decode -o over its image", {"decode", "IN", "--band", "0", "-o", "OUT"}, "img"},
      {"export -o over its data file", {"export", "IN", "-o", "OUT"}, "dat"},
      {"import -o over its CSV", {"import", "IN", "-o", "OUT"}, "csv"},
      {"import -o over --into", {"import", "CSV", "--into", "IN", "-o", "OUT"}, "dat"},
      {"print -o over its data file", {"print", "IN", "-o", "OUT"}, "dat"},
      {"write --backup over its data file",
       {"write", "IN", "--port", "x", "--backup", "OUT"},
       "dat"},
      {"read -o and --image", {"read", "--port", "x", "-o", "IN", "--image", "OUT"}, "dat"},
      {"batch write --report over its data file",
       {"batch", "write", "IN", "--port", "x", "--report", "OUT"},
       "json"},
  };
  for (const Clash& c : clashes) {
    for (Spelling spelling :
         {Spelling::SamePath, Spelling::DotSlash, Spelling::SymbolicLink, Spelling::HardLink}) {
      SCOPED_TRACE(std::string(c.what) + ", " + NameOf(spelling));
      // The input as its command expects it; a report's input is a data file
      // whose name ends as a report's must.
      QString in = QString::fromLatin1(c.existing) == QLatin1String("img")   ? image
                   : QString::fromLatin1(c.existing) == QLatin1String("csv") ? csv
                                                                             : data;
      if (QString::fromLatin1(c.existing) == QLatin1String("json")) {
        in = dir.filePath("fleet.json");
        QFile::remove(in);
        ASSERT_TRUE(QFile::copy(data, in));
      }
      const QByteArray before = ReadBytes(in);
      // A report's name must end as a report's does.
      const QString other = dir.filePath("second-name.json");
      QFile::remove(other);
      QString out;
      QString workingDir;
      switch (spelling) {
        case Spelling::SamePath:
          out = in;
          break;
        case Spelling::DotSlash:
          // The relative spelling, from the file's own folder.
          workingDir = dir.path();
          in = QFileInfo(in).fileName();
          out = QStringLiteral("./") + in;
          break;
        case Spelling::SymbolicLink:
          ASSERT_EQ(::symlink(in.toLocal8Bit().constData(), other.toLocal8Bit().constData()), 0);
          out = other;
          break;
        case Spelling::HardLink:
          ASSERT_EQ(::link(in.toLocal8Bit().constData(), other.toLocal8Bit().constData()), 0);
          out = other;
          break;
      }
      QStringList words;
      for (const QString& w : c.words)
        words << (w == QLatin1String("IN")    ? in
                  : w == QLatin1String("OUT") ? out
                  : w == QLatin1String("CSV") ? csv
                                              : w);
      const CliRun run = RunCli(words, QString(), workingDir);
      EXPECT_EQ(run.exitCode, 2) << Describe(run);
      EXPECT_TRUE(run.err.contains(in) && run.err.contains(out)) << Describe(run);
      EXPECT_TRUE(run.err.contains(QStringLiteral("nothing was written"))) << Describe(run);
      const QString inPath = workingDir.isEmpty() ? in : dir.filePath(in);
      EXPECT_EQ(ReadBytes(inPath), before);
      EXPECT_TRUE(QFileInfo(inPath).isFile());
      if (spelling == Spelling::SymbolicLink) {
        EXPECT_TRUE(QFileInfo(other).isSymLink());
      }
    }
  }
}

TEST(SameFile, TellsFilesApartByDeviceAndInodeOrPlace) {
  QTemporaryDir dir;
  const QString a = dir.filePath("a.dat");
  ASSERT_TRUE(WriteBytes(a, "x"));
  ASSERT_TRUE(QDir(dir.path()).mkdir("sub"));
  const QString linked = dir.filePath("sub/link.dat");
  ASSERT_EQ(::symlink(a.toLocal8Bit().constData(), linked.toLocal8Bit().constData()), 0);
  const struct {
    QString first, second;
    bool same;
  } cases[] = {
      {a, a, true},
      {a, dir.filePath("sub/../a.dat"), true},
      {a, linked, true},
      {a, dir.filePath("b.dat"), false},                                // one there, one not
      {dir.filePath("new.dat"), dir.filePath("sub/../new.dat"), true},  // neither there yet
      {dir.filePath("new.dat"), dir.filePath("sub/new.dat"), false},
      {dir.filePath("new.dat"), QString(), false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SameFileOrPlace(c.first, c.second), c.same)
        << c.first.toStdString() << " / " << c.second.toStdString();
  }
}

TEST(SameFile, ThePdfMakerNeverReplacesItsDataFile) {
  QTemporaryDir dir;
  const QString data = dir.filePath("fleet.dat");
  ASSERT_TRUE(WriteDataFileOf(kEditionA, e2e::EditionAMemory(), 0, data));
  const QByteArray before = ReadBytes(data);
  QProcess pdf;
  pdf.setWorkingDirectory(dir.path());
  pdf.start(BinFile("kd52l-pdf"),
            {QStringLiteral("fleet.dat"), QStringLiteral("-o"), QStringLiteral("./fleet.dat")});
  ASSERT_TRUE(pdf.waitForFinished(kGenerousMs));
  EXPECT_EQ(pdf.exitCode(), 2);
  EXPECT_TRUE(pdf.readAllStandardError().contains("nothing was written"));
  EXPECT_EQ(ReadBytes(data), before);
}

// The files a batch command makes per port (a backup DIR/PORT.img, a read's
// DIR/PORT.dat) fall under the same rule as the files named on the command
// line: a name that is the data file, a link to it, or the trace is refused
// before any radio is touched.
TEST(SameFile, BatchRefusesAPerPortFileThatIsAnInputOrAnotherOutput) {
  enum class Make { DataFileItself, HardLink, SymbolicLink, DotFolder, TraceOverReadResult };
  const struct {
    const char* what;
    Make make;
  } cases[] = {
      {"batch write: the backup DIR/PORT.img is the data file", Make::DataFileItself},
      {"batch write: the backup is a hard link to the data file", Make::HardLink},
      {"batch write: the backup is a symbolic link to the data file", Make::SymbolicLink},
      {"batch write PORT.img --backup-dir .", Make::DotFolder},
      {"batch read -o DIR --trace DIR/PORT.dat", Make::TraceOverReadResult},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RadioSim sim(e2e::EditionAMemory(), {});
    ASSERT_TRUE(sim.ok());
    const QString port = PortFileName(sim.Device());
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("bk"));
    const QString fleet = dir.filePath("fleet.dat");
    ASSERT_TRUE(WriteDataFileOf(kEditionA, e2e::EditionAMemory(), 0, fleet,
                                [](RadioData& d) { d.channels[2].Name = "FLEET "; }));
    const QString backup = dir.filePath("bk/" + port + ".img");
    QString data = fleet;
    QString workingDir;
    QStringList words;
    switch (c.make) {
      case Make::DataFileItself:
        ASSERT_TRUE(QFile::rename(fleet, backup));
        data = backup;
        break;
      case Make::HardLink:
        ASSERT_EQ(::link(fleet.toLocal8Bit().constData(), backup.toLocal8Bit().constData()), 0);
        break;
      case Make::SymbolicLink:
        ASSERT_EQ(::symlink(fleet.toLocal8Bit().constData(), backup.toLocal8Bit().constData()), 0);
        break;
      case Make::DotFolder:
        data = dir.filePath(port + ".img");
        ASSERT_TRUE(QFile::rename(fleet, data));
        workingDir = dir.path();
        words = QStringList{"batch",        "write", port + ".img", "--port", sim.Device(),
                            "--backup-dir", "."};
        break;
      case Make::TraceOverReadResult:
        data = dir.filePath("bk/" + port + ".dat");
        ASSERT_TRUE(QFile::rename(fleet, data));
        words = QStringList{"batch",   "read", "--port", sim.Device(), "-o", dir.filePath("bk"),
                            "--trace", data};
        break;
    }
    if (words.isEmpty()) {
      words = QStringList{"batch",        "write",           data, "--port", sim.Device(),
                          "--backup-dir", dir.filePath("bk")};
    }
    const QByteArray before = ReadBytes(data);
    const CliRun run = RunCli(words, QString(), workingDir);
    EXPECT_EQ(run.exitCode, 2) << Describe(run);
    EXPECT_TRUE(run.err.contains(port)) << Describe(run);
    EXPECT_TRUE(run.err.contains(QStringLiteral("nothing was written"))) << Describe(run);
    EXPECT_EQ(ReadBytes(data), before);
    if (c.make == Make::SymbolicLink) {
      EXPECT_TRUE(QFileInfo(backup).isSymLink());
    }
    // Found before the first transfer: the radio heard nothing.
    EXPECT_TRUE(sim.Frames().isEmpty()) << sim.Frames().join(' ').toStdString();
  }
}

}  // namespace
}  // namespace kd52l::cli::test
