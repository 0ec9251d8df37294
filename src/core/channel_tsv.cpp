#include "core/channel_tsv.h"

#include <QRegularExpression>

#include "core/channel_cell_text.h"
#include "core/channel_grid_texts.h"
#include "model/channel_edit.h"
#include "model/radio_data.h"

namespace kd52l {

namespace {

std::string Latin1(const QString& text) {
  const QByteArray b = text.toLatin1();
  return std::string(b.constData(), static_cast<size_t>(b.size()));
}

void Count(TsvPasteResult& out, const EditResult& r) {
  out.warnings += r.warnings;
  if (r.refused) ++out.refused;
}

int FindExact(const QStringList& list, const QString& text) {
  return static_cast<int>(list.indexOf(text));
}

// One cell past the receive frequency.
void PasteCell(RadioData& data, const ChannelGridTexts& texts, int ch, int col, QString text,
               TsvPasteResult& out) {
  text = text.trimmed();
  if (text.isEmpty()) return;
  switch (col) {
    case kColTxFre:
      Count(out, SetTransmitFrequency(data, ch, Latin1(text)));
      return;
    case kColName: {
      // What the name editor lets through: capitals, digits and "-".
      static const QRegularExpression kNotInName(QStringLiteral("[^A-Z0-9-]"));
      Count(out, SetName(data, ch, Latin1(text.toUpper().remove(kNotInName))));
      return;
    }
    case kColRxTone:
    case kColTxTone: {
      const ToneSide side = col == kColRxTone ? ToneSide::Rx : ToneSide::Tx;
      if (text == texts.codeType.value(0)) {
        Count(out, SetToneType(data, ch, side, kToneNone));
        return;
      }
      if (const int ctcss = FindExact(texts.ctcss, text); ctcss >= 0) {
        Count(out, SetToneType(data, ch, side, kToneCtcss));
        Count(out, SetCtcssTone(data, ch, side, ctcss));
        return;
      }
      // The grid writes DCS codes as "D023N"; the editor's list has "023N".
      QString code = text.toUpper();
      if (code.startsWith(QLatin1Char('D'))) code.remove(0, 1);
      if (const int dcs = FindExact(texts.dcs, code); dcs >= 0) {
        Count(out, SetToneType(data, ch, side, kToneDcs));
        Count(out, SetDcsTone(data, ch, side, dcs));
        return;
      }
      ++out.refused;
      return;
    }
    default: {
      const QStringList* list = ListOfColumn(texts, col);
      const int position = list ? FindExact(*list, text) : -1;
      if (position < 0) {
        ++out.refused;
        return;
      }
      Count(out, SetListField(data, ch, static_cast<ChannelField>(col), position));
      return;
    }
  }
}

// A frequency as the frequency editor lets it be typed: digits and ".".
bool ReadsAsNumber(const QString& text) {
  static const QRegularExpression kFrequency(QStringLiteral("^[0-9]*\\.?[0-9]*$"));
  const QString t = text.trimmed();
  return !t.isEmpty() && t != QLatin1String(".") && kFrequency.match(t).hasMatch();
}

}  // namespace

std::vector<int> TsvColumns(const RadioData& data) {
  std::vector<int> columns;
  for (int c = kColRxFre; c <= kColSqlCon; ++c) {
    if (IsGridColumnShown(*data.profile, data.band.variant, c)) columns.push_back(c);
  }
  return columns;
}

QString ChannelRowsTsv(const RadioData& data, const ChannelGridTexts& texts,
                       const std::vector<int>& channels) {
  const std::vector<int> columns = TsvColumns(data);
  QString out;
  for (int ch : channels) {
    QStringList cells;
    for (int c : columns) cells << ChannelFieldText(data, texts, ch, c);
    out += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
  }
  return out;
}

std::vector<QStringList> ParseTsv(const QString& text) {
  static const QRegularExpression kLineEnd(QStringLiteral("\r\n|\n|\r"));
  QStringList lines = text.split(kLineEnd);
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
  // A spreadsheet's heading line (its first cell no frequency) is not a channel.
  if (!lines.isEmpty()) {
    const QString first = lines.front().section(QLatin1Char('\t'), 0, 0).trimmed();
    if (!first.isEmpty() && !ReadsAsNumber(first)) lines.removeFirst();
  }
  std::vector<QStringList> rows;
  bool tabular = text.contains(QLatin1Char('\t'));
  for (const QString& line : lines) {
    rows.push_back(line.split(QLatin1Char('\t')));
    if (ReadsAsNumber(rows.back().value(0))) tabular = true;
  }
  if (!tabular) rows.clear();
  return rows;
}

TsvPasteResult PasteChannelTsv(RadioData& data, const ChannelGridTexts& texts, int first,
                               const std::vector<QStringList>& rows) {
  TsvPasteResult out;
  const std::vector<int> columns = TsvColumns(data);
  int ch = first;
  for (const QStringList& cells : rows) {
    if (ch < 0 || ch >= kChannelCount) break;
    out.channels.push_back(ch);
    const QString rx = cells.value(0).trimmed();
    if (!rx.isEmpty() && !ReadsAsNumber(rx)) {
      ++out.refused;  // no frequency: the row leaves its channel alone
      ++ch;
      continue;
    }
    const ChannelRecord& r = data.channels[ch];
    // An empty receive frequency on an empty channel leaves it empty.
    if (!(rx.isEmpty() && r.Valid != 1)) Count(out, SetReceiveFrequency(data, ch, Latin1(rx)));
    if (data.channels[ch].Valid == 1) {
      for (size_t i = 1; i < columns.size() && i < static_cast<size_t>(cells.size()); ++i)
        PasteCell(data, texts, ch, columns[i], cells[static_cast<qsizetype>(i)], out);
    }
    ++ch;
  }
  return out;
}

}  // namespace kd52l
