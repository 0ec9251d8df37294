// Closing the main window does not ask about unsaved changes; they are kept
// as a recovery copy in the per-user folder and offered back, once, at the
// next start. Also when the desktop ends the program with SIGTERM.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

#include "app/app_messages.h"
#include "app/frm_main.h"
#include "app/qt_translations.h"
#include "app/termination_signal.h"
#include "core/channel_grid_texts.h"
#include "core/recovery_copy.h"
#include "files/data_file.h"
#include "files/snapshot.h"
#include "model/value_codecs.h"
#include "support/main_window_fixture.h"
#include "support/patience.h"

namespace kd52l::test {
namespace {

class RecoveryCopy : public ::testing::TestWithParam<const EditionProfile*>,
                     public MainWindowFixture {
 protected:
  void SetUp() override { ASSERT_TRUE(folder_.isValid()); }
  void TearDown() override { main.reset(); }
  QString CopyPath() const { return RecoveryCopyPath(*GetParam(), folder_.path()); }
  // A main window of the edition that keeps its copy in the test's folder.
  void StartWindow() {
    Start(*GetParam());
    main->SetRecoveryCopyPath(CopyPath());
  }
  // A change as the user makes it: a name typed into the grid.
  void EditName(int ch, const QString& name) {
    Open(ch, kColName);
    Type(name);
    PressEnter();
    Focus();
  }
  // The user closes the window (File > Exit): no question.
  void Exit() {
    const size_t boxes = ui.shown.size();
    Action("mnuFileExit")->trigger();
    EXPECT_EQ(ui.shown.size(), boxes) << "closing asked or said something";
    main.reset();
  }

  QTemporaryDir folder_;
};

TEST_P(RecoveryCopy, UnsavedChangesAreKeptAtExitAndRestoredOnceUntitledAndModified) {
  StartWindow();
  Use(5, data().band.rxMin);
  EditName(5, QStringLiteral("KEEP"));
  ASSERT_TRUE(IsDataModified(data()));
  const ChannelRecord edited = rec(5);
  Exit();
  ASSERT_TRUE(QFileInfo(CopyPath()).isFile()) << "no recovery copy at exit";
  EXPECT_EQ(QFileInfo(CopyPath()).size(), static_cast<qint64>(kDataFileSize));

  // The next start: the question names when the changes were left.
  StartWindow();
  const QDateTime written = *RecoveryCopyTime(CopyPath());
  ui.answers = {UiAnswer::Yes};
  EXPECT_TRUE(main->OfferRecoveryCopy());
  ASSERT_FALSE(ui.shown.empty());
  const ShownBox& box = ui.shown.back();
  EXPECT_EQ(box.buttons, UiButtons::YesNo);
  EXPECT_TRUE(box.text.startsWith(Msg(kMsgRestoreUnsaved).section(QStringLiteral("%1"), 0, 0)))
      << box.text.toStdString();
  EXPECT_TRUE(box.text.contains(LanguageLocale(1).toString(written, QLocale::ShortFormat)));

  EXPECT_EQ(TrimName(rec(5).Name), "KEEP");
  EXPECT_EQ(rec(5).RxFre, edited.RxFre);
  EXPECT_EQ(Cell(5, kColName), QStringLiteral("KEEP"));
  EXPECT_TRUE(data().untitled);
  EXPECT_EQ(data().dataFileName, "new.dat");
  EXPECT_TRUE(IsDataModified(data())) << "a restored document must count as unsaved";
  EXPECT_TRUE(main->windowTitle().contains(QStringLiteral("new.dat")));
  // Offered once.
  EXPECT_FALSE(QFileInfo::exists(CopyPath()));
  const size_t boxes = ui.shown.size();
  EXPECT_FALSE(main->OfferRecoveryCopy());
  EXPECT_EQ(ui.shown.size(), boxes);
}

TEST_P(RecoveryCopy, DeclinedCopyIsGoneAndTheNewDataStay) {
  StartWindow();
  Use(7, data().band.rxMin);
  Exit();
  ASSERT_TRUE(QFileInfo::exists(CopyPath()));
  StartWindow();
  const ChannelTable fresh = data().channels;
  ui.answers = {UiAnswer::No};
  EXPECT_FALSE(main->OfferRecoveryCopy());
  EXPECT_EQ(ui.shown.size(), 1u);
  EXPECT_EQ(rec(7).Valid, fresh[7].Valid);
  EXPECT_FALSE(IsDataModified(data()));
  EXPECT_FALSE(QFileInfo::exists(CopyPath()));
}

TEST_P(RecoveryCopy, CleanExitLeavesNoCopyAndSavedWorkIsNotKept) {
  StartWindow();
  Exit();
  EXPECT_FALSE(QFileInfo::exists(CopyPath()));

  // Changed, then saved: nothing is unsaved at exit.
  StartWindow();
  EditName(1, QStringLiteral("SAVED"));
  const QString file = folder_.filePath("site.dat");
  ui.files.push_back(file);
  Action("mnuFileSaveAs")->trigger();
  ASSERT_TRUE(QFileInfo::exists(file));
  Exit();
  EXPECT_FALSE(QFileInfo::exists(CopyPath()));
}

TEST_P(RecoveryCopy, ACopyThatCannotBeWrittenIsIgnoredSilently) {
  StartWindow();
  // The folder the copy would go in is a file.
  QFile blocker(folder_.filePath("blocker"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  main->SetRecoveryCopyPath(folder_.filePath("blocker/unsaved.dat"));
  EditName(1, QStringLiteral("LOST"));
  Exit();  // no message, no crash
  EXPECT_FALSE(QFileInfo::exists(folder_.filePath("blocker/unsaved.dat")));
}

TEST_P(RecoveryCopy, TheOtherEditionsCopyIsNeitherOfferedNorTouched) {
  const EditionProfile& other = GetParam() == &kEditionA ? kEditionB : kEditionA;
  StartWindow();
  const QString otherCopy = RecoveryCopyPath(other, folder_.path());
  EXPECT_NE(otherCopy, CopyPath());
  // The other edition left its changes (written as it writes them).
  {
    AppContext otherApp(other, QStringLiteral(KD52L_BIN_DIR), ui);
    SetChannelDefaults(otherApp.data, 3, otherApp.data.band.rxMin);
    ASSERT_TRUE(WriteRecoveryCopy(otherApp.data, otherCopy));
  }
  EXPECT_FALSE(main->OfferRecoveryCopy());
  EXPECT_TRUE(ui.shown.empty());
  EXPECT_TRUE(QFileInfo::exists(otherCopy));
  // A copy that is not this edition's data under this edition's name is
  // refused and the document stays as it was.
  ASSERT_TRUE(QFile::copy(otherCopy, CopyPath()));
  ui.answers = {UiAnswer::Yes};
  EXPECT_FALSE(main->OfferRecoveryCopy());
  EXPECT_FALSE(IsDataModified(data()));
  EXPECT_FALSE(QFileInfo::exists(CopyPath()));
}

INSTANTIATE_TEST_SUITE_P(BothEditions, RecoveryCopy, ::testing::Values(&kEditionA, &kEditionB),
                         [](const auto& info) { return std::string(1, info.param->edition); });

// SIGTERM arrives on the event loop instead of ending the process.
TEST(TerminationSignal, SigtermReachesTheEventLoop) {
  TerminationSignal termination;
  ASSERT_TRUE(termination.Active());
  QSignalSpy received(&termination, &TerminationSignal::Received);
  ASSERT_EQ(::raise(SIGTERM), 0);
  EXPECT_TRUE(received.wait(kGenerousMs));
}

// kd52l-a offscreen on a program folder of its own; `home` gets the
// per-user folders.
class EndedProgram {
 public:
  EndedProgram() {
    QDir().mkpath(home.filePath("language"));
    for (const char* file : {"english.ini", "chinese.ini"})
      QFile::copy(QStringLiteral(KD52L_BIN_DIR "/language/") + file,
                  home.filePath(QStringLiteral("language/") + file));
  }
  QString CopyPath() const { return RecoveryCopyPath(kEditionA, home.filePath("data/KD52L")); }
  // Starts the program and waits for its start-up log to say `line`.
  void StartAndWaitFor(const char* line) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("KD52L_HOME", home.path());
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_DATA_HOME", home.filePath("data"));
    env.insert("QT_LOGGING_RULES", "kd52l.startup.info=true");
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(KD52L_BIN_DIR "/kd52l-a"), {});
    ASSERT_TRUE(program.waitForStarted(kGenerousMs));
    QDeadlineTimer deadline(kGenerousMs);
    while (!log.contains(line) && !deadline.hasExpired() && program.state() == QProcess::Running) {
      program.waitForReadyRead(100);
      log += program.readAll();
    }
    ASSERT_TRUE(log.contains(line)) << log.toStdString();
  }
  QTemporaryDir home;
  QProcess program;
  QByteArray log;
};

// The desktop ends the program at log-out: the window closes as if the user
// had closed it (its place is kept) and the program ends normally.
TEST(TerminationSignal, ProgramEndedBySigtermUnloadsTheWindow) {
  EndedProgram ended;
  QProcess& program = ended.program;
  const QTemporaryDir& home = ended.home;
  ended.StartAndWaitFor("main window shown");
  program.terminate();
  ASSERT_TRUE(program.waitForFinished(kGenerousMs));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << "ended by the signal itself";
  EXPECT_EQ(program.exitCode(), 0);
  const QSettings store(home.filePath("config/KD52L/KD52L.conf"), QSettings::IniFormat);
  EXPECT_TRUE(store.contains(QStringLiteral("Settings/MainWidth")))
      << "the unload did not run: " << store.allKeys().join(' ').toStdString();
}

// Ended while it offers the last run's changes: nothing was decided, the
// copy stays for the next start.
TEST(TerminationSignal, EndedWhileOfferingTheCopyKeepsIt) {
  EndedProgram ended;
  {
    ScriptedUi ui;
    AppContext app(kEditionA, QStringLiteral(KD52L_BIN_DIR), ui);
    SetChannelDefaults(app.data, 9, app.data.band.rxMin);
    ASSERT_TRUE(WriteRecoveryCopy(app.data, ended.CopyPath()));
  }
  QFile copy(ended.CopyPath());
  ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
  const QByteArray bytes = copy.readAll();
  copy.close();
  ended.StartAndWaitFor("offering the unsaved changes of the last run");
  ended.program.terminate();
  ASSERT_TRUE(ended.program.waitForFinished(kGenerousMs));
  EXPECT_EQ(ended.program.exitStatus(), QProcess::NormalExit);
  ASSERT_TRUE(copy.open(QIODevice::ReadOnly)) << "the copy was lost";
  EXPECT_EQ(copy.readAll(), bytes);
}

}  // namespace
}  // namespace kd52l::test
