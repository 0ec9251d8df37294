#include "print/print_document.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QLocale>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <algorithm>
#include <cmath>
#include <span>
#include <vector>

#include "core/channel_cell_text.h"
#include "core/channel_grid_texts.h"
#include "core/core_messages.h"
#include "core/message_table.h"
#include "core/program_version.h"
#include "core/replace_file_with.h"
#include "core/setting_texts.h"
#include "files/safe_file.h"
#include "model/band_plan.h"
#include "model/channel_table.h"
#include "model/edition_profile.h"
#include "model/radio_data.h"

namespace kd52l {

namespace {

// Message numbers of the printout's own texts.
enum PrintText : int {
  kTextProgram = 6210,
  kTextModel = 6211,
  kTextBand = 6212,
  kTextFile = 6213,
  kTextDate = 6214,
  kTextEdition = 6215,
  kTextChannels = 6220,
  kTextModelInfo = 6221,
  kTextNoChannels = 6222,
  kTextPageOf = 6230,
  // Titles shared with the windows: the function options and scan dialogs.
  kTextOptions = kMsgOptionsTitle,
  kTextScan = kMsgScanTitle,
};

constexpr double kTablePointSize = 8.0;
constexpr double kTitlePointSize = 14.0;
constexpr double kSectionPointSize = 11.0;
constexpr double kMarginMm = 10.0;
const QColor kHeaderShade(225, 228, 240);
const QColor kRowShade(245, 245, 240);
const QColor kRule(120, 120, 120);

constexpr int kKeepTogether = kPrintKeepTogether;
constexpr int kKeepWithNext = kPrintKeepWithNext;
constexpr int kChannelPart = kPrintChannelPart;

QString FromView(std::string_view s) {
  return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

QString FromLocal(const std::string& s) {
  return QString::fromLocal8Bit(s.data(), static_cast<qsizetype>(s.size()));
}

// Text of a message, or `fallback` when the language file lacks it, so a
// stale language file still gives a readable printout.
QString Text(const MessageTable& m, int number, const char* fallback) {
  const QString text = m.Message(number);
  return text.isEmpty() ? QString::fromUtf8(fallback) : text;
}

class DocumentWriter {
 public:
  // `unit`: layout units per point.
  DocumentWriter(QTextDocument& document, const QFont& font, qreal unit)
      : cursor_(&document), font_(font), unit_(unit) {}

  void Title(const QString& text) {
    QTextCharFormat f = Plain();
    f.setFontPointSize(kTitlePointSize);
    f.setFontWeight(QFont::Bold);
    cursor_.insertText(text, f);
  }

  void Section(const QString& text) {
    QTextBlockFormat b;
    b.setTopMargin(10 * unit_);
    b.setBottomMargin(4 * unit_);
    b.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
    b.setProperty(kKeepWithNext, true);
    QTextCharFormat f = Plain();
    f.setFontPointSize(kSectionPointSize);
    f.setFontWeight(QFont::Bold);
    cursor_.insertBlock(b, f);
    cursor_.insertText(text, f);
  }

  void Paragraph(const QString& text) {
    cursor_.insertBlock(QTextBlockFormat(), Plain());
    cursor_.insertText(text, Plain());
  }

  // Caption / value pairs in two columns; `title` (when any) heads them as
  // a row of its own.
  void Pairs(const std::vector<SettingText>& rows, const QString& title = QString()) {
    PairsAt(cursor_, rows, title, QTextLength(QTextLength::VariableLength, 0));
    cursor_.movePosition(QTextCursor::End);
  }

  // Groups of pairs side by side, `columns` groups to a row, so the many
  // short settings take a part of a page rather than pages of their own.
  void GroupsInColumns(const std::vector<SettingGroup>& groups, int columns) {
    if (groups.empty()) return;
    QTextTableFormat outer;
    outer.setBorder(0);
    outer.setCellSpacing(0);
    outer.setCellPadding(0);
    outer.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    // Each row of groups is a table of its own, kept whole on one page.
    outer.setProperty(kKeepTogether, true);
    QList<QTextLength> widths;
    for (int c = 0; c < columns; ++c)
      widths << QTextLength(QTextLength::PercentageLength, 100.0 / columns);
    outer.setColumnWidthConstraints(widths);
    for (size_t first = 0; first < groups.size(); first += static_cast<size_t>(columns)) {
      cursor_.movePosition(QTextCursor::End);
      QTextTable* table = cursor_.insertTable(1, columns, outer);
      for (size_t i = first; i < groups.size() && i < first + static_cast<size_t>(columns); ++i) {
        QTextTableCell cell = table->cellAt(0, static_cast<int>(i - first));
        QTextTableCellFormat gap = cell.format().toTableCellFormat();
        gap.setRightPadding(8 * unit_);
        gap.setBottomPadding(4 * unit_);
        cell.setFormat(gap);
        QTextCursor at = cell.firstCursorPosition();
        PairsAt(at, groups[i].settings, groups[i].title,
                QTextLength(QTextLength::PercentageLength, 100));
      }
    }
    cursor_.movePosition(QTextCursor::End);
  }

  // A table whose first row is the header, repeated on every page.
  // `firstRecord` marks which records the table holds (its rows are laid out
  // at their own height: a new part starts on a new page of its own).
  QTextTable* Grid(int rows, const std::vector<double>& columnWeights, int firstRecord = 0,
                   bool newPage = false) {
    cursor_.movePosition(QTextCursor::End);
    QTextTableFormat format = TableFormat();
    format.setProperty(kChannelPart, firstRecord);
    if (newPage) format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    format.setHeaderRowCount(1);
    double total = 0;
    for (double w : columnWeights) total += w;
    QList<QTextLength> widths;
    for (double w : columnWeights)
      widths << QTextLength(QTextLength::PercentageLength, 100.0 * w / total);
    format.setColumnWidthConstraints(widths);
    return cursor_.insertTable(rows, static_cast<int>(columnWeights.size()), format);
  }

  void End() { cursor_.movePosition(QTextCursor::End); }

  void Cell(QTextTable* table, int row, int column, const QString& text,
            const QTextCharFormat& format, const QColor& shade = QColor(),
            Qt::Alignment align = Qt::AlignLeft) {
    QTextTableCell cell = table->cellAt(row, column);
    // Collapsed borders: each cell draws its own thin rule.
    QTextTableCellFormat f = cell.format().toTableCellFormat();
    if (shade.isValid()) f.setBackground(shade);
    cell.setFormat(f);
    QTextCursor c = cell.firstCursorPosition();
    if (align != Qt::AlignLeft) {
      QTextBlockFormat b = c.blockFormat();
      b.setAlignment(align);
      c.setBlockFormat(b);
    }
    // The grid's two-line captions break where the grid breaks them.
    const QStringList lines = QString(text).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
      if (i > 0) c.insertBlock();
      c.insertText(lines[i], format);
    }
  }

  QTextCharFormat Plain() const {
    QTextCharFormat f;
    f.setFont(font_, QTextCharFormat::FontPropertiesAll);
    f.setFontPointSize(kTablePointSize);
    return f;
  }
  QTextCharFormat Bold() const {
    QTextCharFormat f = Plain();
    f.setFontWeight(QFont::Bold);
    return f;
  }

 private:
  void PairsAt(QTextCursor& at, const std::vector<SettingText>& rows, const QString& title,
               const QTextLength& width) {
    if (rows.empty()) return;
    const int extra = title.isEmpty() ? 0 : 1;
    QTextTableFormat format = TableFormat();
    format.setWidth(width);
    format.setHeaderRowCount(extra);
    format.setProperty(kKeepTogether, true);
    QTextTable* table = at.insertTable(static_cast<int>(rows.size()) + extra, 2, format);
    if (extra) {
      table->mergeCells(0, 0, 1, 2);
      Cell(table, 0, 0, title, Bold(), kHeaderShade);
    }
    for (size_t i = 0; i < rows.size(); ++i) {
      const int r = static_cast<int>(i) + extra;
      Cell(table, r, 0, rows[i].caption, Plain());
      Cell(table, r, 1, rows[i].value, Bold());
    }
  }

  QTextTableFormat TableFormat() const {
    QTextTableFormat format;
    format.setCellPadding(1.5 * unit_);
    format.setCellSpacing(0);
    format.setBorder(0.3 * unit_);
    format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
    format.setBorderBrush(kRule);
    format.setBorderCollapse(false);
    format.setTopMargin(2 * unit_);
    format.setBottomMargin(2 * unit_);
    return format;
  }

  QTextCursor cursor_;
  QFont font_;
  qreal unit_;
};

QString BandText(const RadioData& data) {
  const EditionProfile& p = *data.profile;
  const QString band = FromView(data.band.bandString);
  if (!p.hasBandNames) return band;
  return FromLocal(BandPlan(p).BandName(data.band.variant)) + QStringLiteral(": ") + band;
}

void WriteHeading(DocumentWriter& w, const PrintSource& s) {
  const MessageTable& m = s.messages;
  const EditionProfile& p = *s.data.profile;
  w.Title(FromView(p.programTitle));
  const QString edition = Text(m, kTextEdition, "edition %1").arg(QChar::fromLatin1(p.edition));
  // The program's own version, as --version and the About box's build line say it.
  const QString program = FromView(p.productName) + QLatin1Char(' ') + ProgramVersion() +
                          QStringLiteral(", ") + edition;
  const QString date = QLocale(m.LanguageNumber() == 2 ? QLocale::Chinese : QLocale::English)
                           .toString(s.printedAt, QStringLiteral("yyyy-MM-dd HH:mm"));
  w.Paragraph(QString());
  w.Pairs({
      {Text(m, kTextProgram, "Program"), program},
      {Text(m, kTextModel, "Model"), FromLocal(s.data.modelString)},
      {Text(m, kTextBand, "Band"), BandText(s.data)},
      {Text(m, kTextFile, "File"), FromLocal(s.data.dataFileName)},
      {Text(m, kTextDate, "Date"), date},
  });
}

// `breaks`: positions in the list of records printed at which a new page
// starts, found by laying the table out (see LayOutPrintDocument).
void WriteChannels(DocumentWriter& w, const PrintSource& s, const std::vector<int>& breaks) {
  const MessageTable& m = s.messages;
  const RadioData& data = s.data;
  ChannelGridTexts texts;
  texts.LoadLanguage(m);

  // The grid's columns as the band shows them; the spare column holds nothing.
  std::vector<int> columns = {kColLabel};
  for (int c = kColRxFre; c < kColSpare; ++c)
    if (IsGridColumnShown(*data.profile, data.band.variant, c)) columns.push_back(c);
  std::vector<int> records;
  for (int i = 0; i < kChannelCount; ++i)
    if (data.channels[i].Valid == 1 && IsGridRecordShown(*data.profile, i)) records.push_back(i);

  w.Section(Text(m, kTextChannels, "Channels"));
  if (records.empty()) {
    w.Paragraph(Text(m, kTextNoChannels, "No channel is in use."));
    return;
  }
  std::vector<double> weights;
  for (int c : columns) weights.push_back(kColumnWidthsTwips[static_cast<size_t>(c)]);
  const QTextCharFormat bold = w.Bold();
  const QTextCharFormat plain = w.Plain();
  // One table per page: a row the page cannot hold starts the next table
  // rather than stretching the row before it to the page's end.
  std::vector<int> starts = {0};
  for (int b : breaks)
    if (b > starts.back() && b < static_cast<int>(records.size())) starts.push_back(b);
  starts.push_back(static_cast<int>(records.size()));
  for (size_t part = 0; part + 1 < starts.size(); ++part) {
    const int from = starts[part];
    const int to = starts[part + 1];
    QTextTable* table = w.Grid(to - from + 1, weights, from, part > 0);
    for (size_t k = 0; k < columns.size(); ++k)
      w.Cell(table, 0, static_cast<int>(k), ChannelCellText(data, texts, 0, columns[k]), bold,
             kHeaderShade, Qt::AlignCenter);
    for (int r = from; r < to; ++r) {
      const int gridRow = RowOfChannel(records[static_cast<size_t>(r)]);
      // Every other row shaded, as on screen, so a long row is easy to follow.
      const QColor shade = r % 2 == 1 ? kRowShade : QColor();
      for (size_t k = 0; k < columns.size(); ++k) {
        w.Cell(table, r - from + 1, static_cast<int>(k),
               ChannelCellText(data, texts, gridRow, columns[k]), k == 0 ? bold : plain, shade,
               Qt::AlignCenter);
      }
    }
  }
  w.End();
}

void WriteSettings(DocumentWriter& w, const PrintSource& s) {
  const MessageTable& m = s.messages;
  w.Section(Text(m, kTextOptions, "Function Settings"));
  w.GroupsInColumns(OptionSettingTexts(s.data, m), 4);

  // The scan settings and the model information side by side.
  std::vector<SettingGroup> more = {
      {Text(m, kTextScan, "Scan Settings"), ScanSettingTexts(s.data, m)}};
  if (s.data.modelInfoRead) {
    const int language = m.LanguageNumber() == 2 ? 2 : 1;
    more.push_back({Text(m, kTextModelInfo, "Model Information"),
                    ModelInfoTexts(s.data.modelInfo, *s.data.profile, language)});
  }
  w.Paragraph(QString());
  w.GroupsInColumns(more, 2);
}

}  // namespace

QFont PrintFont(const MessageTable& messages) {
  QFont font;
  QStringList families;
  const QString named = messages.Message(kMsgFontName);
  if (!named.isEmpty()) families << named;
  // Glyphs the named font lacks come from these, Chinese ones included.
  families << QStringLiteral("WenQuanYi Micro Hei") << QStringLiteral("Noto Sans CJK SC")
           << QStringLiteral("DejaVu Sans");
  font.setFamilies(families);
  font.setPointSizeF(kTablePointSize);
  return font;
}

namespace {

std::unique_ptr<QTextDocument> BuildDocument(const PrintSource& source,
                                             const std::vector<int>& breaks) {
  // Filled before anything asks for its layout: a document with a layout
  // lays itself out again after every cell written.
  auto document = std::make_unique<QTextDocument>();
  // Rules and spacing are given in points; the layout measures them in
  // pixels of a 96 dpi screen, whatever the device.
  const qreal unit = 96.0 / 72.0;
  const QFont font = PrintFont(source.messages);
  document->setDefaultFont(font);
  // The page margins are the device's; the document keeps only a sliver at
  // each page's edges so that a rule at a page break is not cut off.
  document->setDocumentMargin(3);
  document->setUndoRedoEnabled(false);
  DocumentWriter writer(*document, font, unit);
  WriteHeading(writer, source);
  WriteChannels(writer, source, breaks);
  WriteSettings(writer, source);
  return document;
}

// The page body: the device's page less the footer's two lines.
QSizeF PageBody(QPagedPaintDevice& device, const MessageTable& messages) {
  const QFont footerFont(PrintFont(messages), &device);
  const QFontMetricsF metrics(footerFont, &device);
  return QSizeF(device.width(), device.height() - 2 * metrics.height());
}

int PageOf(qreal y, qreal pageHeight) {
  return static_cast<int>(std::floor(y / pageHeight));
}

// Positions (in the list of printed records) of rows that start on a later
// page than the first row of their table: there a new table must begin.
std::vector<int> CrossingRows(QTextDocument& document) {
  std::vector<int> rows;
  const qreal height = document.pageSize().height();
  QAbstractTextDocumentLayout* layout = document.documentLayout();
  for (QTextFrame* frame : document.rootFrame()->childFrames()) {
    auto* table = qobject_cast<QTextTable*>(frame);
    if (!table || !table->format().hasProperty(kChannelPart)) continue;
    const int first = table->format().intProperty(kChannelPart);
    auto top = [&](int row) {
      return layout->blockBoundingRect(table->cellAt(row, 0).firstCursorPosition().block()).top();
    };
    if (table->rows() < 2) continue;
    const int page = PageOf(top(1), height);
    for (int r = 2; r < table->rows(); ++r) {
      if (PageOf(top(r), height) != page) {
        rows.push_back(first + r - 1);
        break;
      }
    }
  }
  return rows;
}

// Settings tables that fit on a page but would start on one and end on the
// next begin on the next page instead, with the heading right above them.
void KeepTablesTogether(QTextDocument& document) {
  const qreal height = document.pageSize().height();
  if (height <= 0) return;
  QAbstractTextDocumentLayout* layout = document.documentLayout();
  QTextBlock blockBefore;
  for (auto it = document.rootFrame()->begin(); !it.atEnd(); ++it) {
    QTextFrame* frame = it.currentFrame();
    if (!frame) {
      blockBefore = it.currentBlock();
      continue;
    }
    auto* table = qobject_cast<QTextTable*>(frame);
    if (!table || !table->format().boolProperty(kKeepTogether)) continue;
    const QRectF box = layout->frameBoundingRect(table);
    if (box.height() >= height || PageOf(box.top(), height) == PageOf(box.bottom() - 1, height))
      continue;
    if (blockBefore.isValid() && blockBefore.blockFormat().boolProperty(kKeepWithNext)) {
      QTextBlockFormat f = blockBefore.blockFormat();
      f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
      QTextCursor(blockBefore).setBlockFormat(f);
    } else {
      QTextTableFormat f = table->format();
      f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
      table->setFormat(f);
    }
  }
}

void LayOutPages(QTextDocument& document, QPagedPaintDevice& device, const MessageTable& messages) {
  // Laid out at the device's resolution, so point sizes are true on paper.
  document.documentLayout()->setPaintDevice(&device);
  document.setPageSize(PageBody(device, messages));
}

}  // namespace

std::unique_ptr<QTextDocument> BuildPrintDocument(const PrintSource& source) {
  return BuildDocument(source, {});
}

std::unique_ptr<QTextDocument> LayOutPrintDocument(const PrintSource& source,
                                                   QPagedPaintDevice& device) {
  // The channel table is cut where its pages end: laid out, cut, laid out
  // again until every table's rows are on one page (a fresh page holds the
  // header again, so a cut can move a row or two).
  std::vector<int> breaks;
  std::unique_ptr<QTextDocument> document;
  for (int pass = 0; pass < 8; ++pass) {
    document = BuildDocument(source, breaks);
    LayOutPages(*document, device, source.messages);
    const std::vector<int> more = CrossingRows(*document);
    if (more.empty()) break;
    breaks.insert(breaks.end(), more.begin(), more.end());
    std::sort(breaks.begin(), breaks.end());
    breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());
  }
  KeepTablesTogether(*document);
  return document;
}

void SetUpPrintPage(QPagedPaintDevice& device, const QPageSize& size) {
  device.setPageLayout(QPageLayout(size, QPageLayout::Landscape,
                                   QMarginsF(kMarginMm, kMarginMm, kMarginMm, kMarginMm),
                                   QPageLayout::Millimeter));
}

int PaintPrintPages(QTextDocument& document, QPagedPaintDevice& device,
                    const MessageTable& messages) {
  QPainter painter;
  if (!painter.begin(&device)) return 0;

  LayOutPages(document, device, messages);
  KeepTablesTogether(document);
  const QFont footerFont(PrintFont(messages), &device);
  const QFontMetricsF metrics(footerFont, &device);
  const QRectF page(0, 0, device.width(), device.height());
  const QSizeF body = document.pageSize();
  const int pages = document.pageCount();
  const QString pattern = Text(messages, kTextPageOf, "page %1 of %2");

  for (int p = 0; p < pages; ++p) {
    if (p > 0 && !device.newPage()) break;
    const QRectF slice(0, p * body.height(), body.width(), body.height());
    painter.save();
    painter.translate(0, -slice.top());
    // A table's frame runs on past a page break: nothing may reach the footer.
    painter.setClipRect(slice);
    QAbstractTextDocumentLayout::PaintContext context;
    context.clip = slice;
    context.palette.setColor(QPalette::Text, Qt::black);
    document.documentLayout()->draw(&painter, context);
    painter.restore();
    painter.setFont(footerFont);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(0, page.height() - metrics.height(), page.width(), metrics.height()),
                     Qt::AlignHCenter | Qt::AlignBottom, pattern.arg(p + 1).arg(pages));
  }
  painter.end();
  return pages;
}

int PrintRadioData(const PrintSource& source, QPagedPaintDevice& device) {
  const std::unique_ptr<QTextDocument> document = LayOutPrintDocument(source, device);
  return PaintPrintPages(*document, device, source.messages);
}

PdfResult WritePrintPdf(const PrintSource& source, const QString& path, const QPageSize& size) {
  PdfResult result;
  if (QFileInfo(path).isDir()) {
    result.error = QStringLiteral("%1 is a folder").arg(path);
    return result;
  }
  // The PDF is made in memory and saved through the program's one save
  // routine, so a PDF over an existing file keeps that file's identity (links,
  // owner, permissions) and a device or FIFO is written to, never replaced.
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    writer.setCreator(FromView(source.data.profile->programTitle));
    writer.setTitle(QFileInfo(FromLocal(source.data.dataFileName)).fileName());
    SetUpPrintPage(writer, size);
    result.pages = PrintRadioData(source, writer);
  }
  if (result.pages <= 0) {
    result.error = QStringLiteral("the PDF could not be drawn");
    return result;
  }
  const QByteArray& bytes = buffer.data();
  FileFailure failure;
  if (!ReplaceFileWith(path, bytes, &failure)) {
    result.error = QString::fromLocal8Bit(failure.text.c_str());
    result.pages = 0;
    return result;
  }
  result.ok = true;
  return result;
}

}  // namespace kd52l
