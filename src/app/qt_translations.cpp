#include "app/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace kd52l {

namespace {
// Installed once per language switch; the application keeps the pointer, so
// the translator lives as long as the program.
std::unique_ptr<QTranslator>& Installed() {
  static std::unique_ptr<QTranslator> translator;
  return translator;
}
}  // namespace

QString QtTranslationsFolder() {
  const QString configured = qEnvironmentVariable("KD52L_QT_TRANSLATIONS");
  return configured.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : configured;
}

bool ApplyQtTranslations(int languageNumber) {
  std::unique_ptr<QTranslator>& installed = Installed();
  if (installed) {
    QCoreApplication::removeTranslator(installed.get());
    installed.reset();
  }
  if (languageNumber != 2) return true;
  auto translator = std::make_unique<QTranslator>();
  // Message boxes and file dialogs are Qt Base's: its file alone, not the
  // catalogue that would load every module's texts.
  if (!translator->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
                        QStringLiteral("_"), QtTranslationsFolder()))
    return false;
  QCoreApplication::installTranslator(translator.get());
  installed = std::move(translator);
  return true;
}

QLocale LanguageLocale(int languageNumber) {
  if (languageNumber == 2) return QLocale(QLocale::Chinese, QLocale::China);
  // English: the user's own date order where the desktop speaks English.
  const QLocale system = QLocale::system();
  if (system.language() == QLocale::English) return system;
  return QLocale(QLocale::English, QLocale::UnitedStates);
}

}  // namespace kd52l
