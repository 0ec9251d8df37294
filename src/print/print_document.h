#pragma once
// The printed copy of the radio's data, for the print preview, the printer
// and PDF files alike: a heading (program edition, model, band, file, date),
// the channels in use as the grid shows them, the function options, the scan
// settings and, once read, the model information. Everything is in the
// current language; pages carry "page N of M" footers and the table's header
// row on each page.
//
// QtGui only (plus the paged paint devices), so the headless PDF maker and
// the program share it.

#include <QDateTime>
#include <QFont>
#include <QPageSize>
#include <QString>
#include <QTextFormat>
#include <memory>

class QPagedPaintDevice;
class QTextDocument;

namespace kd52l {

class MessageTable;
struct RadioData;

// What one printout shows.
// Marks on the printout's tables and blocks that the page layout reads.
inline constexpr int kPrintKeepTogether = QTextFormat::UserProperty + 1;  // a settings table
inline constexpr int kPrintKeepWithNext = QTextFormat::UserProperty + 2;  // a section heading
inline constexpr int kPrintChannelPart = QTextFormat::UserProperty + 3;   // its first record

struct PrintSource {
  const RadioData& data;
  const MessageTable& messages;  // the language
  QDateTime printedAt = QDateTime::currentDateTime();
};

// The font of the printout: the language file's font (which has the
// language's glyphs), with CJK-capable fallbacks so Chinese text is never
// printed as empty boxes.
QFont PrintFont(const MessageTable& messages);

// The whole printout as one text document, not yet laid out on pages.
std::unique_ptr<QTextDocument> BuildPrintDocument(const PrintSource& source);

// The printout laid out on the pages of `device`: the channel table cut into
// one table per page (each row at its own height, the header row on every
// page), each settings table kept on one page when it fits on one.
std::unique_ptr<QTextDocument> LayOutPrintDocument(const PrintSource& source,
                                                   QPagedPaintDevice& device);

// Lays `document` out on the pages of `device` and paints every page with its
// footer, starting new pages on the device as needed. Returns the number of
// pages painted, 0 when the device could not be painted on (a printer that
// would not start).
int PaintPrintPages(QTextDocument& document, QPagedPaintDevice& device,
                    const MessageTable& messages);

// Landscape pages with 10 mm margins: the channel table's columns fit the
// width of A4 and Letter alike.
void SetUpPrintPage(QPagedPaintDevice& device, const QPageSize& size = QPageSize(QPageSize::A4));

// Builds and paints the printout on `device` in one go; the page count, 0 on
// failure.
int PrintRadioData(const PrintSource& source, QPagedPaintDevice& device);

struct PdfResult {
  bool ok = false;
  int pages = 0;
  QString error;  // why the file could not be written, for the message
};

// Writes the printout as a PDF file. The file appears whole or not at all:
// it is written beside its place and renamed over it at the end, so a
// failure leaves an existing file as it was.
PdfResult WritePrintPdf(const PrintSource& source, const QString& path,
                        const QPageSize& size = QPageSize(QPageSize::A4));

}  // namespace kd52l
