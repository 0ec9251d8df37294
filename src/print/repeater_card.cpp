#include "print/repeater_card.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <span>

#include "core/core_messages.h"
#include "core/message_table.h"
#include "core/replace_file_with.h"
#include "files/safe_file.h"

namespace kd52l {

namespace {

constexpr int kFields = 8;
// Headings: channel and name are the grid's own column captions.
constexpr int kHeadings[kFields] = {kMsgChannelColumn, kMsgChannelName, kMsgNearOutput,
                                    kMsgNearOffset,    kMsgNearTones,   kMsgNearTown,
                                    kMsgNearDistance,  kMsgNearBearing};

}  // namespace

QList<QStringList> ReadCardRows(const QByteArray& text) {
  QList<QStringList> rows;
  for (const QByteArray& line : text.split('\n')) {
    const QString row = QString::fromUtf8(line).remove(QLatin1Char('\r'));
    if (row.trimmed().isEmpty()) continue;
    QStringList fields = row.split(QLatin1Char('\t'));
    while (fields.size() < kFields) fields << QString();
    rows << fields.mid(0, kFields);
  }
  return rows;
}

PdfResult WriteRepeaterCard(const QList<QStringList>& rows, const MessageTable& messages,
                            const QString& title, const QString& path, const QPageSize& size) {
  PdfResult result;
  if (QFileInfo(path).isDir()) {
    result.error = QStringLiteral("%1 is a folder").arg(path);
    return result;
  }
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  {
    QPdfWriter writer(&buffer);
    writer.setTitle(title);
    writer.setPageSize(size);
    writer.setPageOrientation(QPageLayout::Portrait);
    writer.setPageMargins(QMarginsF(12, 12, 12, 12), QPageLayout::Millimeter);
    writer.setResolution(300);
    QPainter p(&writer);
    QFont font = p.font();
    font.setPointSizeF(9);
    p.setFont(font);
    const QRectF page = writer.pageLayout().paintRectPixels(writer.resolution());
    const QRectF area(0, 0, page.width(), page.height());
    const QFontMetricsF fm(p.font(), &writer);
    const double lineHeight = fm.height() * 1.35;
    // Column widths from the longest text of each column.
    QStringList headings;
    for (int h : kHeadings) headings << messages.Message(h).remove(QLatin1Char('&'));
    std::vector<double> width(kFields, 0);
    for (int c = 0; c < kFields; ++c) {
      width[static_cast<size_t>(c)] = fm.horizontalAdvance(headings[c]);
      for (const QStringList& row : rows)
        width[static_cast<size_t>(c)] =
            std::max(width[static_cast<size_t>(c)], fm.horizontalAdvance(row[c]));
    }
    const double gap = fm.horizontalAdvance(QStringLiteral("  "));
    double total = gap * (kFields - 1);
    for (double w : width) total += w;
    // A town that makes the table wider than the page gets what is left.
    if (total > area.width()) {
      width[5] = std::max(area.width() / 8, width[5] - (total - area.width()));
    }
    const int perPage =
        std::max(1, static_cast<int>((area.height() - 2 * lineHeight) / lineHeight));
    const int shown = std::min<int>(static_cast<int>(rows.size()), 2 * perPage);
    int page0 = 0;
    for (int first = 0; first < std::max(shown, 1); first += perPage) {
      if (page0++ > 0) writer.newPage();
      ++result.pages;
      QFont bold = font;
      bold.setBold(true);
      p.setFont(bold);
      p.drawText(QRectF(0, 0, area.width(), lineHeight), Qt::AlignLeft | Qt::AlignVCenter, title);
      double y = lineHeight;
      double x = 0;
      for (int c = 0; c < kFields; ++c) {
        p.drawText(QRectF(x, y, width[static_cast<size_t>(c)], lineHeight),
                   Qt::AlignLeft | Qt::AlignVCenter, headings[c]);
        x += width[static_cast<size_t>(c)] + gap;
      }
      p.drawLine(QPointF(0, y + lineHeight), QPointF(area.width(), y + lineHeight));
      p.setFont(font);
      y += lineHeight * 1.1;
      for (int r = first; r < std::min(shown, first + perPage); ++r) {
        x = 0;
        for (int c = 0; c < kFields; ++c) {
          const double w = width[static_cast<size_t>(c)];
          p.drawText(QRectF(x, y, w, lineHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     fm.elidedText(rows[r][c], Qt::ElideRight, w));
          x += w + gap;
        }
        y += lineHeight;
      }
    }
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
