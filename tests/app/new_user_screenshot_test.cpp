// Pictures for the documentation of what a new user meets first, in both
// languages: a message box and the file dialog with Qt's own texts in the
// program's language, and the summary of a paste of rows from another
// program (rows of a spreadsheet, and rows of another program whose header
// line names columns this grid does not have), and the offer of the changes
// the last run did not save. Written only with KD52L_SCREENSHOT_DIR set, as
// message-box-<en|zh>.png, file-dialog-<en|zh>.png, paste-summary-<en|zh>.png,
// paste-by-header-<en|zh>.png, restore-unsaved-<en|zh>.png.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "app/frm_main.h"
#include "app/qt_translations.h"
#include "app/qt_ui.h"
#include "core/app_context.h"
#include "core/channel_grid_texts.h"
#include "core/recovery_copy.h"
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
    {
      // Rows by a header line: a column this grid does not know, values as
      // channel lists write them, a row with cells beyond the header, and a
      // short row over a channel in use.
      const ChannelGridTexts& t = main.MSFlexGrid1->Texts();
      QGuiApplication::clipboard()->setText(
          t.headers[1] + "\t" + t.headers[3] + "\t" + t.headers[5] + "\tComment\n" +
          "146,52\tCALL\tMid\tcalling\n145.5\tHOME\t2W\n147.0\tX\tLow\ta\tb\n");
      main.activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
      QApplication::processEvents();
      main.MSFlexGrid1->setFocus(Qt::MouseFocusReason);
      main.MSFlexGrid1->SetCurrentCell(1, 1);
      test::DialogCloser closer(shoot("paste-by-header-" + suffix + ".png"));
      main.findChild<QAction*>(QStringLiteral("MnuCHPasteText"))->trigger();
      EXPECT_EQ(closer.shown, 1);
    }
    {
      QTemporaryDir folder;
      const QString copy = folder.filePath("unsaved.dat");
      ASSERT_TRUE(WriteRecoveryCopy(app.data, copy));  // the pastes above are unsaved
      main.SetRecoveryCopyPath(copy);
      test::DialogCloser closer(shoot("restore-unsaved-" + suffix + ".png"));
      main.OfferRecoveryCopy();
      EXPECT_EQ(closer.shown, 1);
      main.SetRecoveryCopyPath(QString());
    }
  }
  ApplyQtTranslations(1);
}

}  // namespace
}  // namespace kd52l
