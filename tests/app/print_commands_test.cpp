// The File menu's print commands in the main window, offscreen and without a
// printer installed: the preview shows the pages, the print dialog prints to
// its PDF printer, the export writes a PDF; each first commits an open grid
// edit. With KD52L_SCREENSHOT_DIR set, the preview is saved there as
// print-preview-<language>.png.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTemporaryDir>
#include <QTimer>

#include "print/print_commands.h"
#include "support/main_window_fixture.h"
#include "support/print_support.h"

namespace kd52l::test {
namespace {

// Runs `act` on the modal dialog of type D once it is up; `act` closes it. A
// dialog that does not close within a generous bound is closed, so a failing
// test cannot hang.
template <class D>
void WhenShown(std::function<void(D*)> act) {
  auto* timer = new QTimer;
  auto ticks = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, ticks, act] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* dialog = qobject_cast<D*>(modal)) {
      timer->stop();
      timer->deleteLater();
      act(dialog);
      if (dialog->isVisible()) {
        ADD_FAILURE() << "the dialog was left open";
        dialog->reject();
      }
    } else if (++*ticks > 3000) {  // 60 s
      timer->stop();
      timer->deleteLater();
      ADD_FAILURE() << "no such dialog showed";
      if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();
    }
  });
  timer->start(20);
}

class PrintCommandsTest : public ::testing::Test, public MainWindowFixture {
 protected:
  void SetUp() override {
    Start(kEditionB, 1);
    FillAllChannels(data());
    main->ShowListByData();
  }
  QTemporaryDir dir_;
};

TEST_F(PrintCommandsTest, PreviewOpensWithThePagesInEitherLanguage) {
  for (int language : {1, 2}) {
    main->SetLanguage(language);
    int pages = 0;
    WhenShown<QPrintPreviewDialog>([&](QPrintPreviewDialog* preview) {
      auto* view = preview->findChild<QPrintPreviewWidget*>();
      ASSERT_NE(view, nullptr);
      pages = view->pageCount();
      EXPECT_EQ(preview->printer()->pageLayout().orientation(), QPageLayout::Landscape);
      // Opened at a readable size: most of the screen, the page as wide as
      // the view (its own default is a small window with the whole page).
      const QRect screen = preview->screen()->availableGeometry();
      EXPECT_GE(preview->width(), screen.width() * 3 / 4);
      EXPECT_GE(preview->height(), screen.height() * 3 / 4);
      EXPECT_EQ(view->zoomMode(), QPrintPreviewWidget::FitToWidth);
      // The menu caption without its access key and ellipsis.
      EXPECT_EQ(preview->windowTitle(),
                QString::fromUtf8(language == 1 ? "Print Preview" : "打印预览"));
      const QByteArray shots = qgetenv("KD52L_SCREENSHOT_DIR");
      if (!shots.isEmpty()) {
        preview->resize(1100, 780);
        view->setZoomMode(QPrintPreviewWidget::FitInView);
        QApplication::processEvents();
        const QString name = language == 1 ? "print-preview-en.png" : "print-preview-zh.png";
        EXPECT_TRUE(preview->grab().save(QDir(QString::fromLocal8Bit(shots)).filePath(name)));
        // The last page: the settings, each table whole.
        view->setCurrentPage(pages);
        QApplication::processEvents();
        const QString settings =
            language == 1 ? "print-preview-settings-en.png" : "print-preview-settings-zh.png";
        EXPECT_TRUE(preview->grab().save(QDir(QString::fromLocal8Bit(shots)).filePath(settings)));
      }
      preview->reject();
    });
    main->printPreviewAction->trigger();
    EXPECT_GE(pages, 4) << "199 channels and the settings take several pages";
  }
}

TEST_F(PrintCommandsTest, PrintsToThePdfPrinterOfThePrintDialog) {
  const QString path = dir_.filePath("printed.pdf");
  WhenShown<QPrintDialog>([&](QPrintDialog* dialog) {
    auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
    auto* fileName = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
    ASSERT_NE(printers, nullptr);
    ASSERT_NE(fileName, nullptr);
    // No printer is installed: the dialog's own PDF printer is what there is.
    const int pdf = printers->count() - 1;
    ASSERT_GE(pdf, 0);
    ASSERT_TRUE(printers->itemText(pdf).contains(QStringLiteral("PDF")))
        << printers->itemText(pdf).toStdString();
    printers->setCurrentIndex(pdf);
    fileName->setText(path);
    dialog->accept();
  });
  QTest::keySequence(main.get(), QKeySequence(Qt::CTRL | Qt::Key_P));
  ASSERT_TRUE(QFileInfo::exists(path));
  const QString text = PdfText(path);
  EXPECT_TRUE(text.contains(NameOf(1)) && text.contains(NameOf(199)));
  EXPECT_TRUE(ui.shown.empty());
}

TEST_F(PrintCommandsTest, ExportCommitsTheOpenEditFirst) {
  Open(7, kColName);
  Type(QStringLiteral("EDITED"));
  ASSERT_NE(Editor(), nullptr);                 // still open: nothing is stored yet
  const QString path = dir_.filePath("fleet");  // the export adds ".pdf"
  ui.files.push_back(path);
  main->exportPdfAction->trigger();
  EXPECT_EQ(ui.lastFilter, Msg(kMsgPdfFilter));
  EXPECT_TRUE(ui.shown.empty());
  EXPECT_EQ(TrimName(rec(7).Name), "EDITED");
  const QStringList words = Words(PdfText(path + ".pdf"));
  EXPECT_TRUE(words.contains("EDITED"));
  EXPECT_FALSE(words.contains(NameOf(7)));
}

TEST_F(PrintCommandsTest, AnExportThatFailsSaysSoAndWritesNothing) {
  const QString path = dir_.filePath("no-such-folder/fleet.pdf");
  ui.files.push_back(path);
  main->exportPdfAction->trigger();
  ASSERT_EQ(ui.shown.size(), 1u);
  EXPECT_TRUE(ui.shown[0].text.startsWith(Msg(kMsgPdfNotWritten).arg(path, QString())))
      << ui.shown[0].text.toStdString();
  EXPECT_EQ(ui.shown[0].icon, UiIcon::Critical);
  EXPECT_FALSE(QFileInfo::exists(dir_.filePath("no-such-folder")));

  // Cancelled file dialog: nothing at all.
  ui.shown.clear();
  ui.files.push_back(std::nullopt);
  main->exportPdfAction->trigger();
  EXPECT_TRUE(ui.shown.empty());
  EXPECT_TRUE(QDir(dir_.path()).isEmpty());
}

}  // namespace
}  // namespace kd52l::test
