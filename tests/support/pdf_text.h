#pragma once
// A full data set built through the model, and the text of a PDF as a reader
// extracts it (poppler's pdftotext and pdfinfo, as a user would check a
// file). QtCore only: the command line's print tests share it.

#include <gtest/gtest.h>

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <vector>

#include "model/band_plan.h"
#include "model/channel_table.h"
#include "model/radio_data.h"
#include "model/value_codecs.h"

namespace kd52l::test {

inline constexpr int kToolMs = 60000;

inline double RxOf(int ch) {
  return 140.0 + 0.025 * ch;
}
inline QString RxTextOf(int ch) {
  return QString::fromStdString(FormatRxFre(RxOf(ch)));
}
inline QString NameOf(int ch) {
  return QStringLiteral("K%1").arg(ch, 3, 10, QLatin1Char('0'));
}

// All 199 memory channels in use, each with its own receive frequency (140.025
// .. 144.975 MHz, transmit 10 MHz above, so no frequency is printed twice)
// and name ("K001" ..), with a mix of the other values.
inline void FillAllChannels(RadioData& data) {
  for (int ch = 1; ch < kChannelCount; ++ch) {
    SetChannelDefaults(data, ch, RxOf(ch));
    ChannelRecord& r = data.channels[ch];
    r.Name = PadRight(NameOf(ch).toStdString(), 6);
    r.ShiftDir = 1;
    r.OffsetFre = 10.0;
    r.Power = static_cast<int16_t>(ch % 3);
    r.Scan = static_cast<int16_t>(ch % 2);
    r.RxCodeType = static_cast<int16_t>(ch % 3);
    r.RxCtcss = static_cast<int16_t>(ch % 50);
    r.RxDcs = static_cast<int16_t>(ch % 100);
    r.TxCodeType = static_cast<int16_t>((ch + 1) % 3);
    r.TxCtcss = static_cast<int16_t>(ch % 50);
    r.TxDcs = static_cast<int16_t>(ch % 100);
  }
}

// Runs a poppler tool; its standard output.
inline QString RunTool(const QString& program, const QStringList& arguments) {
  QProcess p;
  p.start(program, arguments);
  if (!p.waitForStarted(kToolMs)) {
    ADD_FAILURE() << program.toStdString() << " is missing (scripts/deps installs poppler-utils)";
    return {};
  }
  p.waitForFinished(kToolMs);
  EXPECT_EQ(p.exitCode(), 0) << program.toStdString() << ": "
                             << p.readAllStandardError().toStdString();
  return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of the whole PDF, or of one page (1-based).
inline QString PdfText(const QString& path, int page = 0) {
  QStringList args;
  if (page > 0) args << "-f" << QString::number(page) << "-l" << QString::number(page);
  args << path << "-";
  return RunTool(QStringLiteral("pdftotext"), args);
}

inline QStringList Words(const QString& text) {
  return text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
}

struct PdfInfo {
  int pages = 0;
  double width = 0, height = 0;  // points, first page
};
inline PdfInfo PdfInfoOf(const QString& path) {
  PdfInfo info;
  const QString text = RunTool(QStringLiteral("pdfinfo"), {path});
  const auto pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(text);
  if (pages.hasMatch()) info.pages = pages.captured(1).toInt();
  const auto size =
      QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)")).match(text);
  if (size.hasMatch()) {
    info.width = size.captured(1).toDouble();
    info.height = size.captured(2).toDouble();
  }
  return info;
}

// The right edge (points) of the rightmost word on each page.
inline std::vector<double> RightmostWordEdges(const QString& path) {
  const QString html = RunTool(QStringLiteral("pdftotext"), {"-bbox", path, "-"});
  std::vector<double> edges;
  for (const QString& page : html.split(QStringLiteral("<page "), Qt::SkipEmptyParts).mid(1)) {
    double right = 0;
    auto it = QRegularExpression(QStringLiteral("xMax=\"([\\d.]+)\"")).globalMatch(page);
    while (it.hasNext()) right = std::max(right, it.next().captured(1).toDouble());
    edges.push_back(right);
  }
  return edges;
}

}  // namespace kd52l::test
