// Pictures for the documentation of what a new user meets first, in both
// languages: a message box and the file dialog with Qt's own texts in the
// program's language, and the summary of a paste of rows from another
// program. Written only with KD52L_SCREENSHOT_DIR set, as
// message-box-<en|zh>.png, file-dialog-<en|zh>.png, paste-summary-<en|zh>.png.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include "app/frm_main.h"
#include "app/qt_translations.h"
#include "app/qt_ui.h"
#include "core/app_context.h"
#include "core/channel_grid_texts.h"
#include "editor/channel_grid.h"
#include "support/dialog_closer.h"

namespace kd52l {
namespace {

TEST(NewUserScreenshots, MessageBoxFileDialogAndPasteSummary) {
  const QString dir = qEnvironmentVariable("KD52L_SCREENSHOT_DIR");
  if (dir.isEmpty()) GTEST_SKIP() << "KD52L_SCREENSHOT_DIR not set";
  for (int language : {1, 2}) {
    const QString suffix = language == 1 ? "en" : "zh";
    QtUi ui(QStringLiteral("KD52L"));
    AppContext app(kEditionB, QStringLiteral(KD52L_BIN_DIR), ui);
    FrmMain main(app);
    ui.SetParent(&main);
    main.SetLanguage(language);
    main.setWindowState(Qt::WindowNoState);
    main.resize(1100, 600);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));

    // Each window is drawn once it has laid itself out, then closed.
    auto shoot = [&](const QString& name) {
      return [name, dir](QDialog* d) {
        QTimer::singleShot(0, d, [d, name, dir] {
          if (qobject_cast<QFileDialog*>(d)) d->resize(720, 440);
          EXPECT_TRUE(d->grab().save(QDir(dir).filePath(name)));
        });
      };
    };
    {
      test::DialogCloser closer(shoot("message-box-" + suffix + ".png"));
      static_cast<Ui&>(ui).Show(app.messages.MsgSection(9001), UiButtons::YesNoCancel,
                                UiIcon::Warning);
    }
    {
      test::DialogCloser closer(shoot("file-dialog-" + suffix + ".png"));
      ui.ChooseOpenFile(QString(), main.DataFileFilter(), QStringLiteral(KD52L_BIN_DIR));
    }
    {
      // Rows a spreadsheet put on the clipboard: one moved to the band edge,
      // one name cut short, one row without a frequency.
      QGuiApplication::clipboard()->setText(QStringLiteral(
          "RX\tTX\tName\n145.5\t\tHOME\n500\t\tSIMPLEX\nunknown\t\tX\n146.52\t\tCALL\n"));
      main.activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
      main.MSFlexGrid1->setFocus(Qt::MouseFocusReason);
      main.MSFlexGrid1->SetCurrentCell(10, 1);
      test::DialogCloser closer(shoot("paste-summary-" + suffix + ".png"));
      main.findChild<QAction*>(QStringLiteral("MnuCHPasteText"))->trigger();
      EXPECT_EQ(closer.shown, 1);
    }
  }
  ApplyQtTranslations(1);
}

}  // namespace
}  // namespace kd52l
