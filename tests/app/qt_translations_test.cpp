// Qt's own texts follow the program's language number: in Chinese the
// standard buttons of the program's message boxes and the file dialogs' own
// texts are Chinese; texts the program keeps in English stay English; back in
// English, Qt's texts are English again.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include "app/qt_translations.h"
#include "app/qt_ui.h"
#include "support/dialog_closer.h"

namespace kd52l {
namespace {

bool HasChinese(const QString& text) {
  return std::any_of(text.begin(), text.end(),
                     [](QChar c) { return c.unicode() >= 0x4E00 && c.unicode() <= 0x9FFF; });
}

struct SeenBox {
  QString text;
  QStringList buttons;
};

// Shows a question through the program's Ui and reads the box as it shows.
SeenBox ShowQuestion(QtUi& ui, const QString& text) {
  SeenBox seen;
  test::DialogCloser closer([&](QDialog* d) {
    if (auto* box = qobject_cast<QMessageBox*>(d)) {
      seen.text = box->text();
      for (QAbstractButton* b : box->buttons()) seen.buttons << b->text();
    }
  });
  ui.Show(text, UiButtons::YesNoCancel, UiIcon::Question, QStringLiteral("KD52L"));
  return seen;
}

// Opens the program's file dialog and reads its own labels and buttons.
QStringList FileDialogTexts(QtUi& ui) {
  QStringList texts;
  test::DialogCloser closer([&](QDialog* d) {
    if (!qobject_cast<QFileDialog*>(d)) return;
    for (QLabel* l : d->findChildren<QLabel*>())
      if (!l->text().isEmpty()) texts << l->text();
    for (QDialogButtonBox* box : d->findChildren<QDialogButtonBox*>())
      for (QAbstractButton* b : box->buttons()) texts << b->text();
  });
  ui.ChooseOpenFile(QString(), QStringLiteral("*.dat"), QDir::tempPath());
  return texts;
}

TEST(QtTranslations, FollowTheProgramsLanguageNumber) {
  QtUi ui(QStringLiteral("KD52L"));
  ASSERT_TRUE(ApplyQtTranslations(2))
      << "Qt's Chinese texts missing in " << QtTranslationsFolder().toStdString();
  // A text the program keeps in English stays as it is; the buttons are Chinese.
  const SeenBox chinese = ShowQuestion(ui, QStringLiteral("File Model Error"));
  EXPECT_EQ(chinese.text, QStringLiteral("File Model Error"));
  ASSERT_EQ(chinese.buttons.size(), 3);
  for (const QString& b : chinese.buttons) EXPECT_TRUE(HasChinese(b)) << b.toStdString();

  const QStringList dialog = FileDialogTexts(ui);
  ASSERT_FALSE(dialog.isEmpty());
  int inChinese = 0;
  for (const QString& t : dialog) inChinese += HasChinese(t) ? 1 : 0;
  // "Look in:", "File name:", "Files of type:", Open, Cancel.
  EXPECT_GE(inChinese, 4) << dialog.join(" | ").toStdString();

  // Back to English: Qt's own English.
  ASSERT_TRUE(ApplyQtTranslations(1));
  const SeenBox english = ShowQuestion(ui, QStringLiteral("File Model Error"));
  for (const QString& b : english.buttons) EXPECT_FALSE(HasChinese(b)) << b.toStdString();
  EXPECT_TRUE(english.buttons.contains(QStringLiteral("&Yes")) ||
              english.buttons.contains(QStringLiteral("Yes")))
      << english.buttons.join(" | ").toStdString();
  for (const QString& t : FileDialogTexts(ui)) EXPECT_FALSE(HasChinese(t)) << t.toStdString();
}

TEST(QtTranslations, AFolderWithoutThemLeavesQtInEnglish) {
  qputenv("KD52L_QT_TRANSLATIONS", QDir::tempPath().toLocal8Bit() + "/no-such-folder");
  EXPECT_FALSE(ApplyQtTranslations(2));
  qunsetenv("KD52L_QT_TRANSLATIONS");
  QtUi ui(QStringLiteral("KD52L"));
  for (const QString& b : ShowQuestion(ui, QStringLiteral("x")).buttons)
    EXPECT_FALSE(HasChinese(b)) << b.toStdString();
  EXPECT_TRUE(ApplyQtTranslations(1));
}

}  // namespace
}  // namespace kd52l
