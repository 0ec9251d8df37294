#include "print/print_commands.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpression>
#include <QScreen>

#include "core/app_context.h"
#include "core/ui.h"
#include "print/print_document.h"

namespace kd52l {

namespace {

// A menu caption without its access key and ellipsis, for a window title:
// "Print Pre&view…" and "打印预览(&V)…" become "Print Preview" and "打印预览".
QString TitleOf(const QString& caption) {
  QString title = caption;
  title.remove(QRegularExpression(QStringLiteral("\\(&[^)]\\)")));
  title.remove(QChar(0x2026));
  title.remove(QLatin1String("..."));
  title.remove(QLatin1Char('&'));
  return title.trimmed();
}

}  // namespace

PrintCommands::PrintCommands(AppContext& app, std::function<void()> commitGridEdit, QWidget* parent)
    : app_(app), commitGridEdit_(std::move(commitGridEdit)), parent_(parent) {}

void PrintCommands::Commit() {
  if (commitGridEdit_) commitGridEdit_();
}

void PrintCommands::SetUpPrinter(QPrinter& printer) const {
  SetUpPrintPage(printer);
  printer.setCreator(QString::fromUtf8(app_.profile.programTitle.data(),
                                       static_cast<qsizetype>(app_.profile.programTitle.size())));
  printer.setDocName(QFileInfo(QString::fromLocal8Bit(app_.data.dataFileName)).fileName());
}

int PrintCommands::PrintTo(QPrinter& printer) {
  const int pages = PrintRadioData({app_.data, app_.messages}, printer);
  if (pages <= 0)
    app_.ui.Show(app_.messages.Message(kMsgPrinterFailed), UiButtons::Ok, UiIcon::Warning);
  return pages;
}

void PrintCommands::PrintPreview() {
  Commit();
  QPrinter printer(QPrinter::HighResolution);
  SetUpPrinter(printer);
  QPrintPreviewDialog dialog(&printer, parent_);
  dialog.setObjectName("PrintPreview");
  dialog.setWindowTitle(TitleOf(app_.messages.Message(kMsgPrintPreview)));
  // The preview and a print from it both draw from the data as they are now.
  QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                   [this](QPrinter* target) {
                     PrintRadioData({app_.data, app_.messages}, *target);
                   });
  // Qt's preview opens small with the whole landscape page in it, too small
  // to read: most of the screen, the page as wide as the view.
  const QScreen* screen = parent_ ? parent_->screen() : QGuiApplication::primaryScreen();
  if (screen) {
    const QRect area = screen->availableGeometry();
    dialog.resize(area.width() * 9 / 10, area.height() * 9 / 10);
  }
  if (auto* view = dialog.findChild<QPrintPreviewWidget*>())
    view->setZoomMode(QPrintPreviewWidget::FitToWidth);
  dialog.exec();
}

void PrintCommands::Print() {
  Commit();
  QPrinter printer(QPrinter::HighResolution);
  SetUpPrinter(printer);
  QPrintDialog dialog(&printer, parent_);
  dialog.setObjectName("PrintDialog");
  dialog.setWindowTitle(TitleOf(app_.messages.Message(kMsgPrint)));
  if (dialog.exec() != QDialog::Accepted) return;
  PrintTo(printer);
}

void PrintCommands::ExportPdf() {
  Commit();
  const QFileInfo data(QString::fromLocal8Bit(app_.data.dataFileName));
  const QString folder = data.isAbsolute() ? data.absolutePath() : QString();
  const auto chosen = app_.ui.ChooseSaveFile(TitleOf(app_.messages.Message(kMsgExportPdf)),
                                             app_.messages.Message(kMsgPdfFilter), folder,
                                             data.completeBaseName() + QStringLiteral(".pdf"));
  if (!chosen || chosen->isEmpty()) return;
  QString path = *chosen;
  if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".pdf");
  const PdfResult result = WritePrintPdf({app_.data, app_.messages}, path);
  if (!result.ok)
    app_.ui.Show(app_.messages.Message(kMsgPdfNotWritten).arg(path, result.error), UiButtons::Ok,
                 UiIcon::Critical);
}

}  // namespace kd52l
