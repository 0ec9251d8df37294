#include "core/channel_tsv.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "core/channel_cell_text.h"
#include "core/channel_grid_texts.h"
#include "core/message_table.h"
#include "model/channel_edit.h"
#include "model/channel_table.h"
#include "model/radio_data.h"

namespace kd52l {

namespace {

std::string Latin1(const QString& text) {
  const QByteArray b = text.toLatin1();
  return std::string(b.constData(), static_cast<size_t>(b.size()));
}

// Returns whether the edit was refused.
bool Count(TsvPasteResult& out, const EditResult& r) {
  out.warnings += r.warnings;
  if (r.refused) ++out.refused;
  return r.refused;
}

int FindExact(const QStringList& list, const QString& text) {
  return static_cast<int>(list.indexOf(text));
}

// One cell past the receive frequency. Returns false when the text is none
// of the column's values.
bool PasteCell(RadioData& data, const ChannelGridTexts& texts, int ch, int col, QString text,
               TsvPasteResult& out) {
  text = text.trimmed();
  if (text.isEmpty()) return true;
  switch (col) {
    case kColTxFre:
      Count(out, SetTransmitFrequency(data, ch, Latin1(text)));
      return true;
    case kColName: {
      // What the name editor lets through: capitals, digits and "-".
      static const QRegularExpression kNotInName(QStringLiteral("[^A-Z0-9-]"));
      Count(out, SetName(data, ch, Latin1(text.toUpper().remove(kNotInName))));
      return true;
    }
    case kColRxTone:
    case kColTxTone: {
      const ToneSide side = col == kColRxTone ? ToneSide::Rx : ToneSide::Tx;
      if (text == texts.codeType.value(0)) {
        Count(out, SetToneType(data, ch, side, kToneNone));
        return true;
      }
      if (const int ctcss = FindExact(texts.ctcss, text); ctcss >= 0) {
        Count(out, SetToneType(data, ch, side, kToneCtcss));
        Count(out, SetCtcssTone(data, ch, side, ctcss));
        return true;
      }
      // The grid writes DCS codes as "D023N"; the editor's list has "023N".
      QString code = text.toUpper();
      if (code.startsWith(QLatin1Char('D'))) code.remove(0, 1);
      if (const int dcs = FindExact(texts.dcs, code); dcs >= 0) {
        Count(out, SetToneType(data, ch, side, kToneDcs));
        Count(out, SetDcsTone(data, ch, side, dcs));
        return true;
      }
      ++out.refused;
      return false;
    }
    default: {
      const QStringList* list = ListOfColumn(texts, col);
      const int position = list ? FindExact(*list, text) : -1;
      if (position < 0) {
        ++out.refused;
        return false;
      }
      Count(out, SetListField(data, ch, static_cast<ChannelField>(col), position));
      return true;
    }
  }
}

// A frequency as the frequency editor lets it be typed: digits and ".".
bool ReadsAsNumber(const QString& text) {
  static const QRegularExpression kFrequency(QStringLiteral("^[0-9]*\\.?[0-9]*$"));
  const QString t = text.trimmed();
  return !t.isEmpty() && t != QLatin1String(".") && kFrequency.match(t).hasMatch();
}

// Whether the channel shows the pasted text: frequencies compare as numbers
// ("145.5" is "145.50000"), names and list texts as they are shown.
bool ShowsAsked(const QString& asked, const QString& now, int col) {
  if (col == kColRxFre || col == kColTxFre) {
    bool okAsked = false;
    bool okNow = false;
    const double a = asked.toDouble(&okAsked);
    const double n = now.toDouble(&okNow);
    return okAsked && okNow && std::abs(a - n) < 0.0000005;
  }
  return asked == now;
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
  int row = 0;
  for (const QStringList& cells : rows) {
    ++row;
    const QString rx = cells.value(0).trimmed();
    if (ch < 0 || ch >= kChannelCount) {
      ++out.skipped;
      out.notes.push_back({TsvNoteKind::NoChannelLeft, row, -1, 0, rx, {}});
      continue;
    }
    out.channels.push_back(ch);
    if (!rx.isEmpty() && !ReadsAsNumber(rx)) {
      ++out.refused;  // no frequency: the row leaves its channel alone
      ++out.skipped;
      out.notes.push_back({TsvNoteKind::NoFrequency, row, ch, kColRxFre, rx, {}});
      ++ch;
      continue;
    }
    ++out.pasted;
    // Which cells the rules refused, and which texts no list holds.
    std::vector<bool> refused(columns.size(), false);
    std::vector<bool> notInList(columns.size(), false);
    const ChannelRecord& r = data.channels[ch];
    // An empty receive frequency on an empty channel leaves it empty.
    if (!(rx.isEmpty() && r.Valid != 1))
      refused[0] = Count(out, SetReceiveFrequency(data, ch, Latin1(rx)));
    if (data.channels[ch].Valid == 1) {
      for (size_t i = 1; i < columns.size() && i < static_cast<size_t>(cells.size()); ++i) {
        const int before = out.refused;
        notInList[i] =
            !PasteCell(data, texts, ch, columns[i], cells[static_cast<qsizetype>(i)], out);
        refused[i] = !notInList[i] && out.refused > before;
      }
    }
    // What the channel shows now against what the row asked for.
    for (size_t i = 0; i < columns.size() && i < static_cast<size_t>(cells.size()); ++i) {
      const QString asked = cells[static_cast<qsizetype>(i)].trimmed();
      if (asked.isEmpty()) continue;
      const int col = columns[i];
      if (notInList[i]) {
        out.notes.push_back({TsvNoteKind::NotInList, row, ch, col, asked, {}});
      } else if (refused[i]) {
        out.notes.push_back({TsvNoteKind::Refused, row, ch, col, asked, {}});
      } else if (data.channels[ch].Valid == 1) {
        const QString now = ChannelFieldText(data, texts, ch, col);
        if (!ShowsAsked(asked, now, col))
          out.notes.push_back({TsvNoteKind::Adjusted, row, ch, col, asked, now});
      }
    }
    ++ch;
  }
  return out;
}

QString TsvPasteSummary(const MessageTable& messages, const ChannelGridTexts& texts,
                        const TsvPasteResult& result, int listed) {
  auto quoted = [](const QString& t) { return t; };
  auto line = [&](const TsvPasteNote& n) {
    const QString channel = QString::fromStdString(ChannelLabel(n.channel));
    const QString column = n.column > 0 && n.column < kGridColumns
                               ? texts.headers[static_cast<size_t>(n.column)]
                               : QString();
    switch (n.kind) {
      case TsvNoteKind::Adjusted:
        return messages.Message(kMsgPasteNoteAdjusted)
            .arg(channel, column, quoted(n.asked), quoted(n.now));
      case TsvNoteKind::NotInList:
        return messages.Message(kMsgPasteNoteNotInList).arg(channel, column, quoted(n.asked));
      case TsvNoteKind::Refused:
        return messages.Message(kMsgPasteNoteRefused).arg(channel, column, quoted(n.asked));
      case TsvNoteKind::NoFrequency:
        return messages.Message(kMsgPasteNoteNoFrequency)
            .arg(QString::number(n.row), quoted(n.asked));
      case TsvNoteKind::NoChannelLeft:
        return messages.Message(kMsgPasteNoteNoChannel).arg(n.row);
    }
    return QString();
  };
  QString out = messages.Message(kMsgPasteRowsPasted).arg(result.pasted);
  auto part = [&](int heading, std::initializer_list<TsvNoteKind> kinds) {
    QStringList lines;
    int more = 0;
    for (const TsvPasteNote& n : result.notes) {
      if (std::find(kinds.begin(), kinds.end(), n.kind) == kinds.end()) continue;
      if (lines.size() < listed) {
        lines << line(n);
      } else {
        ++more;
      }
    }
    if (lines.isEmpty()) return;
    if (more > 0) lines << messages.Message(kMsgPasteMore).arg(more);
    out += QStringLiteral("\n\n") + messages.Message(heading) + QLatin1Char('\n') +
           lines.join(QLatin1Char('\n'));
  };
  part(kMsgPasteAdjusted, {TsvNoteKind::Adjusted});
  part(kMsgPasteNotTaken, {TsvNoteKind::NotInList, TsvNoteKind::Refused});
  part(kMsgPasteSkipped, {TsvNoteKind::NoFrequency, TsvNoteKind::NoChannelLeft});
  return out;
}

}  // namespace kd52l
