#include "cli/batch_report.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>

#include "files/channel_csv.h"
#include "model/value_codecs.h"

namespace kd52l::cli {

namespace {

QString Number(double value) {
  return QString::fromStdString(DecimalText(value, 1));
}

// The report's fields are quoted as the channel lists' are.
QString CsvField(const QString& text) {
  return QString::fromStdString(kd52l::CsvField(text.toStdString()));
}

QString ResultWord(const BatchResult& r) {
  return r.ok ? QStringLiteral("ok") : QStringLiteral("FAILED");
}

QString BandColumn(const BatchResult& r) {
  return r.bandVariant < 0 ? QStringLiteral("-") : QString::number(r.bandVariant);
}

QString ModelColumn(const BatchResult& r) {
  return r.model.isEmpty() ? QStringLiteral("-") : r.model;
}

}  // namespace

QString SummaryTable(const std::vector<BatchResult>& results) {
  const QStringList header = {QStringLiteral("PORT"),   QStringLiteral("MODEL"),
                              QStringLiteral("BAND"),   QStringLiteral("RESULT"),
                              QStringLiteral("BLOCKS"), QStringLiteral("SECONDS"),
                              QStringLiteral("REASON")};
  std::vector<QStringList> rows;
  rows.push_back(header);
  for (const BatchResult& r : results) {
    QString port = r.port;
    if (r.radio > 0) port += QStringLiteral(" #") + QString::number(r.radio);
    rows.push_back({port, ModelColumn(r), BandColumn(r), ResultWord(r), QString::number(r.blocks),
                    Number(r.seconds), r.reason});
  }
  std::vector<qsizetype> width(header.size(), 0);
  for (const QStringList& row : rows) {
    for (qsizetype c = 0; c < row.size(); ++c) {
      width[static_cast<size_t>(c)] = std::max(width[static_cast<size_t>(c)], row[c].size());
    }
  }
  QString table;
  for (const QStringList& row : rows) {
    QString line;
    for (qsizetype c = 0; c < row.size(); ++c) {
      const int w = static_cast<int>(width[static_cast<size_t>(c)]);
      // Numbers to the right, words to the left; the reason runs on.
      const bool number = c == 4 || c == 5;
      if (c + 1 == row.size()) {
        line += row[c];
      } else {
        line +=
            (number ? row[c].rightJustified(w) : row[c].leftJustified(w)) + QStringLiteral("  ");
      }
    }
    while (line.endsWith(QLatin1Char(' '))) line.chop(1);
    table += line + QLatin1Char('\n');
  }
  const auto succeeded =
      std::count_if(results.begin(), results.end(), [](const BatchResult& r) { return r.ok; });
  table += QStringLiteral("%1 of %2 radios succeeded.\n").arg(succeeded).arg(results.size());
  return table;
}

QByteArray ReportCsv(const std::vector<BatchResult>& results) {
  QString text = QStringLiteral("port,model,band,result,blocks,seconds,reason\n");
  for (const BatchResult& r : results) {
    text += QStringList{CsvField(r.port),
                        CsvField(r.model),
                        r.bandVariant < 0 ? QString() : QString::number(r.bandVariant),
                        r.ok ? QStringLiteral("ok") : QStringLiteral("failed"),
                        QString::number(r.blocks),
                        Number(r.seconds),
                        CsvField(r.reason)}
                .join(QLatin1Char(',')) +
            QLatin1Char('\n');
  }
  return text.toUtf8();
}

QByteArray ReportJson(const std::vector<BatchResult>& results) {
  QJsonArray array;
  for (const BatchResult& r : results) {
    QJsonObject o;
    o[QStringLiteral("port")] = r.port;
    o[QStringLiteral("device")] = r.device;
    if (r.radio > 0) o[QStringLiteral("radio")] = r.radio;
    o[QStringLiteral("model")] = r.model.isEmpty() ? QJsonValue() : QJsonValue(r.model);
    o[QStringLiteral("band")] = r.bandVariant < 0 ? QJsonValue() : QJsonValue(r.bandVariant);
    o[QStringLiteral("bandText")] = r.bandText.isEmpty() ? QJsonValue() : QJsonValue(r.bandText);
    o[QStringLiteral("result")] = r.ok ? QStringLiteral("ok") : QStringLiteral("failed");
    o[QStringLiteral("blocks")] = r.blocks;
    o[QStringLiteral("seconds")] = std::round(r.seconds * 1000.0) / 1000.0;
    o[QStringLiteral("reason")] = r.reason;
    o[QStringLiteral("file")] = r.file.isEmpty() ? QJsonValue() : QJsonValue(r.file);
    array.append(o);
  }
  return QJsonDocument(array).toJson(QJsonDocument::Indented);
}

QString RadioLine(const BatchResult& result, size_t count) {
  QString line =
      QStringLiteral("radio %1 on %2: %3").arg(count).arg(result.port, ResultWord(result));
  if (result.ok) {
    line += QStringLiteral(" (%1, band %2, %3 blocks, %4 s)")
                .arg(ModelColumn(result), BandColumn(result), QString::number(result.blocks),
                     Number(result.seconds));
  } else {
    line += QStringLiteral(" (%1)").arg(result.reason);
  }
  return line;
}

}  // namespace kd52l::cli
