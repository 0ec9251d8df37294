#pragma once
// Qt's own texts — the buttons of message boxes, the file dialogs — in the
// program's current language. They follow the language number the program
// runs in (edition A always starts in English, whatever the desktop's
// language), not the system locale, and switch with it.

#include <QLocale>
#include <QString>

namespace kd52l {

// Installs Qt's translations for `languageNumber` (2 Chinese; 1 English, Qt's
// own language, removes them). False when the Chinese translations are not
// installed (Debian package qt6-translations-l10n): Qt's texts then stay in
// English.
bool ApplyQtTranslations(int languageNumber);

// Where Qt's translation files are looked for ($KD52L_QT_TRANSLATIONS, else
// Qt's own translations folder).
QString QtTranslationsFolder();

// The locale dates and times are shown in for `languageNumber`.
QLocale LanguageLocale(int languageNumber);

}  // namespace kd52l
