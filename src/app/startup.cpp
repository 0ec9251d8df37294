#include "app/startup.h"

#include <QApplication>
#include <QIcon>
#include <QSysInfo>
#include <clocale>

#include "core/app_context.h"
#include "core/factory_test.h"
#include "app/frm_main.h"
#include "app/frm_splash.h"
#include "core/program_folder.h"
#include "app/qt_ui.h"
#include "core/settings_file.h"
#include "files/snapshot.h"
#include "link/port_list.h"
#include "model/model_information_record.h"

namespace kd52l {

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

int16_t ApplySettingsFile(const QString& settingsFile, bool osFlag, const PortQueries& ports) {
  const StartupSettings s = ReadStartupSettings(settingsFile);
  const int16_t port = CheckComPort(s.comPort, osFlag, ports);
  if (s.isFirstRun) WriteSetting(settingsFile, "language", "IsFirstRun", QStringLiteral("0"));
  WriteSetting(settingsFile, "language", "comPort", QString::number(port));
  return port;
}

int RunProgram(int argc, char** argv, const EditionProfile& profile) {
  QApplication application(argc, argv);
  const QString title =
      QString::fromUtf8(profile.programTitle.data(), static_cast<int>(profile.programTitle.size()));
  QApplication::setApplicationName(title);
  // Number text is always written and read with "."; the user's own locale
  // settings are never touched. Qt switched the C library to the user's
  // locale; numbers go back to "C" for this process only.
  std::setlocale(LC_NUMERIC, "C");

  QtUi ui(title);
  AppContext app(profile, ProgramFolder(), ui);

  // The factory export is offered only when the marker file is present.
  app.factoryTestEnabled = CheckFactoryMarker(app.folder, profile);

  // Language.
  app.messages.SetLanguageNumber(StartLanguageNumber(profile, QLocale::system()));
  // A missing or empty language file: the window still gets every menu and
  // caption from the shipped texts, and the user is told once which file.
  if (const QString warning = app.messages.TakeFallbackWarning(); !warning.isEmpty()) {
    static_cast<Ui&>(ui).Show(warning, UiButtons::Ok, UiIcon::Warning);
  }

  // Operating system.
  bool versionFailed = false;
  app.osFlag =
      OperatingSystemFlag(QSysInfo::productType(), QSysInfo::productVersion(), &versionFailed);
  if (versionFailed) static_cast<Ui&>(ui).Show(QString::fromUtf8("未知操作系统"));

  const PortList ports(SettingsFilePath(app.folder));
  app.comPort = ApplySettingsFile(
      SettingsFilePath(app.folder), app.osFlag,
      {[&](int n) { return ports.PortExists(n); }, [&] { return ports.FirstPort(); }});

  // New data: defaults of the records, then the initial data file of the
  // current model and band; then the defaults of the model information.
  NewData(app.data, app.folder.toLocal8Bit().toStdString());
  ResetModelInfo(app.data);

  std::unique_ptr<FrmMain> main;
  auto openMain = [&] {
    main = std::make_unique<FrmMain>(app);
    ui.SetParent(main.get());
    main->show();
  };
  std::unique_ptr<FrmSplash> splash;
  if (profile.hasSplash) {
    splash = std::make_unique<FrmSplash>(app.folder, app.messages.LanguageNumber(), openMain);
    splash->show();
    splash->repaint();
  } else {
    openMain();
  }
  const int code = QApplication::exec();
  main.reset();
  return code;
}

}  // namespace kd52l
