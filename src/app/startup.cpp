#include "app/startup.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QLoggingCategory>
#include <QSysInfo>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <future>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "app/app_icon.h"
#include "app/app_messages.h"
#include "app/command_line.h"
#include "app/frm_main.h"
#include "app/frm_splash.h"
#include "app/program_style.h"
#include "app/qt_translations.h"
#include "app/qt_ui.h"
#include "app/startup_clock.h"
#include "app/termination_signal.h"
#include "core/app_context.h"
#include "core/factory_test.h"
#include "core/file_commands.h"
#include "core/file_problem_texts.h"
#include "core/program_folder.h"
#include "core/program_version.h"
#include "core/recovery_copy.h"
#include "core/replace_file_with.h"
#include "core/settings_file.h"
#include "core/settings_keys.h"
#include "files/safe_file.h"
#include "files/snapshot.h"
#include "link/port_list.h"
#include "model/model_information_record.h"

namespace kd52l {

namespace {

// "The folder %1 cannot be prepared (%2)...": the per-user folder of an
// installed program could not be made.
constexpr int kMessageFolderNotPrepared = 6300;

// Reports the folders start-up settled on, and any file it will miss.
void ReportFolders(const ProgramFolders& folders, const AppContext& app) {
  qCInfo(lcStartup).noquote() << "program folder:" << folders.folder;
  qCInfo(lcStartup).noquote() << "data folder:" << folders.dataFolder;
  for (const QString& file : folders.copied)
    qCInfo(lcStartup).noquote() << "copied from the installed defaults:" << file;
  if (!folders.problem.isEmpty()) qCWarning(lcStartup).noquote() << folders.problem;
  const QString languageFile = app.messages.LanguageFilePath();
  if (QFileInfo::exists(languageFile)) {
    // The first menu's caption shows that the file has the program's texts.
    qCInfo(lcStartup).noquote() << "language file:" << languageFile << "(first menu:"
                                << app.messages.Message(kMsgFileMenu) + QLatin1Char(')');
  } else {
    qCWarning(lcStartup).noquote() << "The language file" << languageFile
                                   << "is missing: menus and messages will have no texts.";
  }
  const QString initFile =
      QString::fromStdString(InitFilePath(app.data, app.dataFolder.toLocal8Bit().toStdString()));
  if (QFileInfo::exists(initFile)) {
    qCInfo(lcStartup).noquote() << "initial data file:" << initFile;
  } else {
    qCWarning(lcStartup).noquote()
        << "The initial data file" << initFile << "is missing: new data start from the defaults.";
  }
}

}  // namespace

int StartLanguageNumber(const EditionProfile& profile, const QLocale& systemLocale) {
  if (profile.startLanguage == StartLanguageRule::AlwaysEnglish) return 1;
  const bool is0804 =
      systemLocale.language() == QLocale::Chinese && systemLocale.territory() == QLocale::China;
  return is0804 ? 2 : 1;
}

bool OperatingSystemFlag(const QString& productType, const QString& productVersion, bool* failed) {
  *failed = productType.isEmpty() && productVersion.isEmpty();
  if (*failed) return false;
  // Windows Vista is the NT platform with version 6.0.
  return productType == QLatin1String("windows") && productVersion.startsWith(QLatin1String("6.0"));
}

int16_t CheckComPort(int16_t configured, bool osFlag, const PortQueries& ports) {
  if (osFlag) return configured;
  if (ports.portExists(configured)) return configured;
  return static_cast<int16_t>(ports.firstPort());
}

PortQueries StartupPortQueries(const PortList& ports) {
  // The system's ports are listed once, and only when the check needs them:
  // a listing walks every terminal device of the system.
  auto present = std::make_shared<std::optional<QList<ComPort>>>();
  auto listed = [&ports, present]() -> const QList<ComPort>& {
    if (!*present) *present = ports.Ports();
    return **present;
  };
  PortQueries queries;
  queries.portExists = [listed](int n) {
    const QList<ComPort>& list = listed();
    return std::any_of(list.begin(), list.end(), [n](const ComPort& p) { return p.number == n; });
  };
  queries.firstPort = [listed] {
    const QList<ComPort>& list = listed();
    return list.isEmpty() ? 0 : static_cast<int>(list.first().number);
  };
  return queries;
}

int16_t ApplySettingsFile(const QString& settingsFile, bool osFlag, const PortQueries& ports) {
  const StartupSettings s = ReadStartupSettings(settingsFile);
  const int16_t port = CheckComPort(s.comPort, osFlag, ports);
  if (s.isFirstRun)
    WriteSetting(settingsFile, settings::kSection, settings::kIsFirstRun, QStringLiteral("0"));
  WriteSetting(settingsFile, settings::kSection, settings::kComPort, QString::number(port));
  return port;
}

int RunProgram(int argc, char** argv, const EditionProfile& profile) {
  StartStartupClock();
  if (argc > 1) {
    // --help and --version answer before any window or display connection
    // (without arguments there is nothing to answer).
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    if (const auto answer = AnswerCommandLine(arguments, profile)) {
      const QByteArray text = answer->text.toLocal8Bit();
      std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stdout);
      return answer->exitCode;
    }
  }
  QApplication application(argc, argv);
  // Ended by a signal (a session closing), no temporary file of a save
  // under way stays beside the user's file.
  StopCleanlyOnSignals();
  QApplication::setStyle(new ProgramStyle);
  StartupMark("application");
  // Listing the system's serial ports walks every terminal device of the
  // system: it runs on a thread of its own, started when the port check is
  // near (edition A: once the main window shows, so it does not compete with
  // building the window; edition B: before the splash).
  std::future<QList<SystemPort>> systemPorts;
  bool listing = false;
  auto listPorts = [&systemPorts, &listing] {
    if (listing) return;
    listing = true;
    systemPorts = std::async(std::launch::async, SystemSerialPorts);
  };
  const QString title =
      QString::fromUtf8(profile.programTitle.data(), static_cast<int>(profile.programTitle.size()));
  QApplication::setApplicationName(title);
  QApplication::setApplicationVersion(ProgramVersion());
  // The desktop matches the windows to the edition's menu entry and icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("org.kd52l.KD52L_") +
                                      QLatin1Char(profile.edition));
  // Number text is always written and read with "."; the user's own locale
  // settings are never touched. Qt switched the C library to the user's
  // locale; numbers go back to "C" for this process only.
  std::setlocale(LC_NUMERIC, "C");

  QtUi ui(title);
  const ProgramFolders folders = FindProgramFolders();
  AppContext app(profile, folders.folder, ui);
  app.dataFolder = folders.dataFolder;

  // The factory export is offered only when the marker file is present.
  app.factoryTestEnabled = CheckFactoryMarker(app.folder, profile);

  // Language.
  app.messages.SetLanguageNumber(StartLanguageNumber(profile, QLocale::system()));
  // Qt's own buttons and dialogs speak the program's language, not the desktop's.
  if (!ApplyQtTranslations(app.messages.LanguageNumber()))
    qCWarning(lcStartup).noquote()
        << "Qt's Chinese texts are not installed in" << QtTranslationsFolder();
  StartupMark("languages");
  // A missing or empty language file: the window still gets every menu and
  // caption from the shipped texts, and the user is told once which file.
  if (const QString warning = app.messages.TakeFallbackWarning(); !warning.isEmpty()) {
    qCWarning(lcStartup).noquote() << warning;
    static_cast<Ui&>(ui).Show(warning, UiButtons::Ok, UiIcon::Warning);
  }

  // Operating system.
  bool versionFailed = false;
  app.osFlag =
      OperatingSystemFlag(QSysInfo::productType(), QSysInfo::productVersion(), &versionFailed);
  if (versionFailed) static_cast<Ui&>(ui).Show(QString::fromUtf8("未知操作系统"));

  // A settings file that cannot be used (a FIFO, a folder, unreadable, far
  // too large) is never waited for or parsed: the program runs on defaults
  // and says which file and why. One that start-up rewrites because it held
  // no proper settings is named too. Both are said once the main window
  // shows, so the program is seen to be running.
  QStringList laterWarnings;
  const QString settingsFile = SettingsFilePath(app.folder);
  const SettingsFileCheck settings = CheckSettingsFile(settingsFile);
  if (settings.failure.cause != FileCause::None) {
    laterWarnings << app.messages.Message(kMsgSettingsFileUnusable)
                         .arg(QDir::toNativeSeparators(settingsFile),
                              FileCauseText(app.messages, settings.failure.cause));
  }
  QString damagedCopy;
  if (settings.malformed) {
    // What it held is kept beside it before start-up writes the file anew;
    // the program's own settings never merge with the damage.
    damagedCopy = settingsFile + QStringLiteral(".damaged");
    const auto bytes = ReadSettingsBytes(settingsFile);
    if (!bytes || !ReplaceFileWith(damagedCopy, *bytes) ||
        !ReplaceFileWith(settingsFile, QByteArray())) {
      damagedCopy.clear();
    }
  }
  // The port check and the settings it writes need the system's port
  // listing, which can take longer than building the main window: the window
  // shows first and the check follows as soon as the listing is ready. Nothing
  // uses the port before that without finishing the check first
  // (AppContext::FinishPortCheck), and a program closed sooner finishes it on
  // its way out. With a splash window the check comes before the splash.
  bool portSettled = false;
  auto settlePort = [&] {
    if (portSettled) return;
    portSettled = true;
    listPorts();
    const PortList ports(settingsFile, [&systemPorts] { return systemPorts.get(); });
    app.comPort = ApplySettingsFile(settingsFile, app.osFlag, StartupPortQueries(ports));
    StartupMark("port checked");
  };
  if (!damagedCopy.isEmpty()) {
    laterWarnings << app.messages.Message(kMsgSettingsFileRewritten)
                         .arg(QDir::toNativeSeparators(settingsFile),
                              QDir::toNativeSeparators(damagedCopy));
  }
  for (const QString& warning : laterWarnings) qCWarning(lcStartup).noquote() << warning;

  // New data: defaults of the records, then the initial data file of the
  // current model and band; then the defaults of the model information.
  NewData(app.data, app.dataFolder.toLocal8Bit().toStdString());
  ResetModelInfo(app.data);
  ReportFolders(folders, app);
  StartupMark("settings and new data");
  // The icon is drawn only now, for the first window: the settings and new
  // data above come first.
  QApplication::setWindowIcon(ApplicationIcon());
  StartupMark("icon");
  if (folders.source == FolderSource::PerUser && !folders.problem.isEmpty()) {
    // Without any language file the reason itself is the message.
    const QString text = app.messages.Message(kMessageFolderNotPrepared);
    static_cast<Ui&>(ui).Show(text.isEmpty() ? folders.problem
                                             : text.arg(PerUserFolder(), folders.problem));
  }
  const QString dataFile = DataFileArgument(QApplication::arguments());
  std::unique_ptr<FrmMain> main;
  auto openMain = [&] {
    main = std::make_unique<FrmMain>(app);
    StartupMark("main window built");
    ui.SetParent(main.get());
    if (!portSettled) app.pendingPortCheck = settlePort;
    main->show();
    qCInfo(lcStartup) << "main window shown";
    if (app.pendingPortCheck) {
      // The listing runs beside the window's first paint; the check is made
      // the moment it is there.
      listPorts();
      auto* portWatch = new QTimer(main.get());
      portWatch->setInterval(2);
      QObject::connect(portWatch, &QTimer::timeout, portWatch, [&app, &systemPorts, portWatch] {
        if (!app.pendingPortCheck ||
            systemPorts.wait_for(std::chrono::seconds(0)) == std::future_status::ready) {
          portWatch->stop();
          app.FinishPortCheck();
        }
      });
      portWatch->start();
    }
    for (const QString& warning : laterWarnings) {
      QTimer::singleShot(0, main.get(), [&ui, warning] {
        static_cast<Ui&>(ui).Show(warning, UiButtons::Ok, UiIcon::Warning);
      });
    }
    // A data file given on the command line (the desktop's "Open with").
    if (!dataFile.isEmpty() && main->Files().OpenFile(dataFile))
      qCInfo(lcStartup).noquote() << "data file opened:" << dataFile;
    // Changes the last run did not save: offered back once the window shows.
    QTimer::singleShot(0, main.get(), [&main] {
      if (RecoveryCopyTime(main->RecoveryCopyPath()))
        qCInfo(lcStartup).noquote()
            << "offering the unsaved changes of the last run:" << main->RecoveryCopyPath();
      main->OfferRecoveryCopy();
    });
  };
  // Ended by the desktop (log-out): the window closes as if the user had
  // closed it, which keeps its place and the unsaved document.
  TerminationSignal termination;
  QObject::connect(&termination, &TerminationSignal::Received, [&main] {
    if (main) main->close();
    QApplication::quit();
  });
  std::unique_ptr<FrmSplash> splash;
  if (profile.hasSplash) {
    settlePort();
    splash = std::make_unique<FrmSplash>(app.dataFolder, app.messages.LanguageNumber(), openMain);
    splash->show();
    splash->repaint();
  } else {
    openMain();
  }
  const int code = QApplication::exec();
  app.FinishPortCheck();
  main.reset();
  return code;
}

}  // namespace kd52l
