#include "core/channel_tsv.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "core/channel_cell_text.h"
#include "core/channel_grid_texts.h"
#include "core/message_table.h"
#include "files/channel_csv.h"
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

// Captions and list texts compare without case and with any run of blanks
// or line breaks as one space: "TX  frequency" is "TX Frequency".
QString Folded(const QString& text) {
  return text.simplified().toCaseFolded();
}

// A number as spreadsheets in many languages write it: "146,52" is 146.52.
QString PointDecimal(const QString& text) {
  QString t = text.trimmed();
  if (t.count(QLatin1Char(',')) == 1 && !t.contains(QLatin1Char('.')))
    t.replace(QLatin1Char(','), QLatin1Char('.'));
  return t;
}

// A frequency as the frequency editor lets it be typed: digits and ".".
bool ReadsAsNumber(const QString& text) {
  static const QRegularExpression kFrequency(QStringLiteral("^[0-9]*\\.?[0-9]*$"));
  const QString t = PointDecimal(text);
  return !t.isEmpty() && t != QLatin1String(".") && kFrequency.match(t).hasMatch();
}

// The position of `text` in the list of grid column `col` in the current
// language, then in the others; -1 when no list holds it.
int ListPosition(const ChannelGridTexts& texts, const std::vector<ChannelGridTexts>& languages,
                 int col, const QString& text) {
  const QString wanted = Folded(text);
  auto find = [&](const ChannelGridTexts& t) {
    const QStringList* list = ListOfColumn(t, col);
    if (!list) return -1;
    for (int i = 0; i < list->size(); ++i)
      if (!(*list)[i].isEmpty() && Folded((*list)[i]) == wanted) return i;
    return -1;
  };
  if (const int i = find(texts); i >= 0) return i;
  for (const ChannelGridTexts& t : languages)
    if (const int i = find(t); i >= 0) return i;
  return -1;
}

// The words channel lists use for the list columns, as the import reads them.
int SpelledPosition(const EditionProfile& profile, int col, const QString& text, bool* inexact) {
  const QString t = Folded(text);
  auto yesNo = [&t]() {
    static const QStringList kYes = {"y", "yes", "on", "1", "true"};
    static const QStringList kNo = {"n", "no", "off", "0", "false"};
    if (kYes.contains(t)) return 1;
    if (kNo.contains(t)) return 0;
    return -1;
  };
  switch (col) {
    case kColPower: {
      if (t == QLatin1String("low") || t == QLatin1String("l")) return 0;
      if (t == QLatin1String("mid") || t == QLatin1String("middle") || t == QLatin1String("m"))
        return 1;
      if (t == QLatin1String("high") || t == QLatin1String("h")) return 2;
      QString w = t;
      if (w.endsWith(QLatin1Char('w'))) w.chop(1);
      bool ok = false;
      const double watts = PointDecimal(w).toDouble(&ok);
      if (!ok || watts < 0) return -1;
      const int level = PowerLevelOfWatts(profile, watts);
      *inexact = std::abs(profile.powerWatts[static_cast<size_t>(level)] - watts) > 0.05;
      return level;
    }
    case kColWN: {
      if (t == QLatin1String("nfm") || t == QLatin1String("narrow")) return 0;
      if (t == QLatin1String("fm") || t == QLatin1String("wide")) return 2;
      QString k = t;
      if (k.endsWith(QLatin1String("khz"))) k.chop(3);
      bool ok = false;
      const double khz = PointDecimal(k).toDouble(&ok);
      if (!ok) return -1;
      if (std::abs(khz - 12.5) < 0.01) return 0;
      if (std::abs(khz - 20) < 0.01) return 1;
      if (std::abs(khz - 25) < 0.01) return 2;
      return -1;
    }
    case kColRepLock:
      if (t == QLatin1String("repeater")) return 1;
      if (t == QLatin1String("busy")) return 2;
      if (t == QLatin1String("none") || t == QLatin1String("off")) return 0;
      return -1;
    case kColSqlCon:
      if (t == QLatin1String("tone") || t == QLatin1String("ctcss/dcs")) return 1;
      if (t == QLatin1String("carrier")) return 0;
      return -1;
    case kColTxBan:
    case kColScan:
    case kColReverse:
    case kColNet:
      return yesNo();
    default:
      return -1;
  }
}

// A CTCSS tone given in Hz ("88.5", "88,5", "88.5 Hz"): its table index, or -1.
int CtcssIndex(const ChannelGridTexts& texts, QString text) {
  text = Folded(text);
  if (text.endsWith(QLatin1String("hz"))) text.chop(2);
  bool ok = false;
  const double hz = PointDecimal(text).toDouble(&ok);
  if (!ok) return -1;
  for (int i = 0; i < texts.ctcss.size(); ++i)
    if (std::abs(texts.ctcss[i].toDouble() - hz) < 0.05) return i;
  return -1;
}

// A DCS code as the grid writes it ("D023N"), as its editor lists it ("023N"),
// with "R" for an inverted code or fewer digits ("23N"): its list position, or -1.
int DcsPosition(const ChannelGridTexts& texts, QString text) {
  text = text.trimmed().toUpper();
  if (text.startsWith(QLatin1Char('D'))) text.remove(0, 1);
  if (text.endsWith(QLatin1Char('R'))) text.back() = QLatin1Char('I');
  if (!text.isEmpty() && !text.back().isDigit()) {
    while (text.size() < 4) text.prepend(QLatin1Char('0'));
  }
  return static_cast<int>(texts.dcs.indexOf(text));
}

// One cell past the receive frequency. Returns false when the text is none
// of the column's values; `shownAs` receives the text the grid shows for
// the value the cell asked for (an import's spelling gives the grid's text).
bool PasteCell(RadioData& data, const ChannelGridTexts& texts,
               const std::vector<ChannelGridTexts>& languages, int ch, int col, QString text,
               TsvPasteResult& out, QString* shownAs) {
  text = text.trimmed();
  *shownAs = text;
  // An empty name cell is a channel without a name; other empty cells say nothing.
  if (text.isEmpty() && col != kColName) return true;
  switch (col) {
    case kColTxFre:
      *shownAs = PointDecimal(text);
      Count(out, SetTransmitFrequency(data, ch, Latin1(*shownAs)));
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
      const QString none = Folded(texts.codeType.value(0));
      bool isNone = Folded(text) == none || Folded(text) == QLatin1String("off");
      for (const ChannelGridTexts& t : languages)
        isNone = isNone || Folded(text) == Folded(t.codeType.value(0));
      if (isNone) {
        *shownAs = texts.codeType.value(0);
        Count(out, SetToneType(data, ch, side, kToneNone));
        return true;
      }
      if (const int ctcss = CtcssIndex(texts, text); ctcss >= 0) {
        *shownAs = texts.ctcss[ctcss];
        Count(out, SetToneType(data, ch, side, kToneCtcss));
        Count(out, SetCtcssTone(data, ch, side, ctcss));
        return true;
      }
      if (const int dcs = DcsPosition(texts, text); dcs >= 0) {
        *shownAs = QLatin1Char('D') + texts.dcs[dcs];
        Count(out, SetToneType(data, ch, side, kToneDcs));
        Count(out, SetDcsTone(data, ch, side, dcs));
        return true;
      }
      ++out.refused;
      return false;
    }
    default: {
      const QStringList* list = ListOfColumn(texts, col);
      if (!list) return true;
      int position = ListPosition(texts, languages, col, text);
      bool inexact = false;
      if (position < 0) position = SpelledPosition(*data.profile, col, text, &inexact);
      if (position < 0 || position >= list->size()) {
        ++out.refused;
        return false;
      }
      // A wattage the radio has no level for is shown as changed.
      if (!inexact) *shownAs = (*list)[position];
      Count(out, SetListField(data, ch, static_cast<ChannelField>(col), position));
      return true;
    }
  }
}

// Whether the channel shows the pasted text: frequencies compare as numbers
// ("145.5" is "145.50000"), names and list texts as they are shown.
bool ShowsAsked(const QString& asked, const QString& now, int col) {
  if (col == kColRxFre || col == kColTxFre) {
    bool okAsked = false;
    bool okNow = false;
    const double a = PointDecimal(asked).toDouble(&okAsked);
    const double n = now.toDouble(&okNow);
    return okAsked && okNow && std::abs(a - n) < 0.0000005;
  }
  return asked == now;
}

// The number of cells up to the last one that holds text.
qsizetype UsedCells(const QStringList& cells) {
  qsizetype n = cells.size();
  while (n > 0 && cells[n - 1].trimmed().isEmpty()) --n;
  return n;
}

QString HeaderCaption(const ChannelGridTexts& texts, int col) {
  return texts.headers[static_cast<size_t>(col)].simplified();
}

}  // namespace

std::vector<int> TsvColumns(const RadioData& data) {
  std::vector<int> columns;
  for (int c = kColRxFre; c <= kColSqlCon; ++c) {
    if (IsGridColumnShown(*data.profile, data.band.variant, c)) columns.push_back(c);
  }
  return columns;
}

QString TsvHeaderLine(const RadioData& data, const ChannelGridTexts& texts) {
  QStringList names;
  for (int c : TsvColumns(data)) names << HeaderCaption(texts, c);
  return names.join(QLatin1Char('\t'));
}

QString ChannelRowsTsv(const RadioData& data, const ChannelGridTexts& texts,
                       const std::vector<int>& channels) {
  const std::vector<int> columns = TsvColumns(data);
  QString out = TsvHeaderLine(data, texts) + QLatin1Char('\n');
  for (int ch : channels) {
    QStringList cells;
    for (int c : columns) cells << ChannelFieldText(data, texts, ch, c);
    out += cells.join(QLatin1Char('\t')) + QLatin1Char('\n');
  }
  return out;
}

std::vector<ChannelGridTexts> GridTextsOfAllLanguages(const QString& programFolder) {
  std::vector<ChannelGridTexts> all(2);
  for (int language = 1; language <= 2; ++language) {
    const MessageTable messages(programFolder, language);
    all[static_cast<size_t>(language - 1)].LoadLanguage(messages);
  }
  return all;
}

ChannelText ParseTsv(const QString& text, const std::vector<ChannelGridTexts>& languages) {
  static const QRegularExpression kLineEnd(QStringLiteral("\r\n|\n|\r"));
  ChannelText out;
  QStringList lines = text.split(kLineEnd);
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
  if (!lines.isEmpty()) {
    const QStringList first = lines.front().split(QLatin1Char('\t'));
    if (!ReadsAsNumber(first.value(0))) {
      // A header line names the grid's columns in one of the languages, the
      // receive frequency among them (without it no row makes a channel).
      std::vector<int> columns;
      QStringList unknown;
      bool known = false;
      for (const QString& cell : first) {
        const QString name = Folded(cell);
        int col = 0;
        for (const ChannelGridTexts& t : languages) {
          for (int c = kColRxFre; c <= kColSqlCon && col == 0; ++c)
            if (!name.isEmpty() && Folded(t.headers[static_cast<size_t>(c)]) == name) col = c;
        }
        known = known || col == kColRxFre;
        if (col == 0 && !cell.trimmed().isEmpty()) unknown << cell.trimmed();
        columns.push_back(col);
      }
      if (known) {
        out.header = true;
        out.columns = std::move(columns);
        out.unknownColumns = unknown;
        lines.removeFirst();
      } else if (lines.size() > 1 && !first.value(0).trimmed().isEmpty()) {
        // A spreadsheet's own headings above the rows; a lone line is a
        // row, and its summary says why it could not be used.
        out.heading = lines.front().simplified();
        lines.removeFirst();
      }
    }
  }
  bool tabular = out.header || text.contains(QLatin1Char('\t'));
  for (const QString& line : lines) {
    out.rows.push_back(line.split(QLatin1Char('\t')));
    if (ReadsAsNumber(out.rows.back().value(0))) tabular = true;
  }
  if (!tabular) out.rows.clear();
  return out;
}

TsvPasteResult PasteChannelTsv(RadioData& data, const ChannelGridTexts& texts, int first,
                               const ChannelText& text,
                               const std::vector<ChannelGridTexts>& languages) {
  TsvPasteResult out;
  out.headingLeftOut = text.heading;
  const std::vector<int> shown = TsvColumns(data);
  auto isShown = [&shown](int col) {
    return std::find(shown.begin(), shown.end(), col) != shown.end();
  };
  // Which grid column each cell position fills: the header line's, else the
  // grid's own order.
  const std::vector<int> columns = text.header ? text.columns : shown;
  int rxAt = -1;
  for (size_t i = 0; i < columns.size(); ++i) {
    if (columns[i] == kColRxFre && rxAt < 0) rxAt = static_cast<int>(i);
  }
  if (text.header) {
    out.columnsUnknown = text.unknownColumns;
    for (int col : columns)
      if (col > 0 && !isShown(col)) out.columnsNotInBand << HeaderCaption(texts, col);
  }
  int ch = first;
  int row = 0;
  for (const QStringList& cells : text.rows) {
    ++row;
    const QString rx = rxAt >= 0 ? cells.value(rxAt).trimmed() : QString();
    if (ch < 0 || ch >= kChannelCount) {
      ++out.skipped;
      out.notes.push_back({TsvNoteKind::NoChannelLeft, row, -1, 0, rx, {}});
      continue;
    }
    out.channels.push_back(ch);
    // A row whose cells cannot be given their columns leaves its channel
    // alone: a cell in the wrong column would make another channel.
    auto skip = [&](TsvPasteNote note) {
      ++out.refused;
      ++out.skipped;
      note.row = row;
      note.channel = ch;
      out.notes.push_back(std::move(note));
      ++ch;
    };
    const qsizetype used = UsedCells(cells);
    if (used > static_cast<qsizetype>(columns.size())) {
      skip({text.header ? TsvNoteKind::BeyondHeader : TsvNoteKind::TooManyCells,
            0,
            0,
            0,
            {},
            {},
            static_cast<int>(used),
            static_cast<int>(columns.size())});
      continue;
    }
    if (!rx.isEmpty() && !ReadsAsNumber(rx)) {
      skip({TsvNoteKind::NoFrequency, 0, 0, kColRxFre, rx, {}});
      continue;
    }
    if (!text.header) {
      bool shifted = false;
      for (qsizetype i = 1; i < used && !shifted; ++i) {
        const QString cell = cells[i].trimmed();
        if (columns[static_cast<size_t>(i)] == kColTxFre && !cell.isEmpty() &&
            !ReadsAsNumber(cell)) {
          skip({TsvNoteKind::Shifted, 0, 0, kColTxFre, cell, {}});
          shifted = true;
        }
      }
      if (shifted) continue;
    }
    ++out.pasted;
    const bool wasInUse = data.channels[ch].Valid == 1;
    // Which cells the rules refused, which texts no list holds, and the text
    // the grid would show for what each cell asked.
    const size_t n = std::min(columns.size(), static_cast<size_t>(cells.size()));
    std::vector<bool> refused(n, false);
    std::vector<bool> notInList(n, false);
    std::vector<QString> asked(n);
    for (size_t i = 0; i < n; ++i) asked[i] = cells[static_cast<qsizetype>(i)].trimmed();
    const ChannelRecord& r = data.channels[ch];
    // An empty receive frequency on an empty channel leaves it empty.
    if (!(rx.isEmpty() && r.Valid != 1)) {
      const bool rxRefused = Count(out, SetReceiveFrequency(data, ch, Latin1(PointDecimal(rx))));
      refused[static_cast<size_t>(rxAt)] = rxRefused;
    }
    std::vector<int> given;  // grid columns the row gave a value for
    if (data.channels[ch].Valid == 1) {
      for (size_t i = 0; i < n; ++i) {
        const int col = columns[i];
        if (col == kColRxFre || col == 0 || !isShown(col)) continue;
        if (asked[i].isEmpty() && col != kColName) continue;
        given.push_back(col);
        const int before = out.refused;
        notInList[i] = !PasteCell(data, texts, languages, ch, col, asked[i], out, &asked[i]);
        refused[i] = !notInList[i] && out.refused > before;
      }
    }
    // What the channel shows now against what the row asked for.
    for (size_t i = 0; i < n; ++i) {
      const int col = columns[i];
      const QString original = cells[static_cast<qsizetype>(i)].trimmed();
      if (original.isEmpty() || col == 0 || !isShown(col)) continue;
      if (notInList[i]) {
        out.notes.push_back({TsvNoteKind::NotInList, row, ch, col, original, {}});
      } else if (refused[i]) {
        out.notes.push_back({TsvNoteKind::Refused, row, ch, col, original, {}});
      } else if (data.channels[ch].Valid == 1) {
        const QString now = ChannelFieldText(data, texts, ch, col);
        if (!ShowsAsked(asked[i], now, col))
          out.notes.push_back({TsvNoteKind::Adjusted, row, ch, col, original, now});
      }
    }
    // A channel in use keeps what the row does not say: the user is told
    // which fields those are.
    if (wasInUse && data.channels[ch].Valid == 1) {
      QStringList kept;
      for (int col : shown) {
        if (col == kColRxFre) continue;
        if (std::find(given.begin(), given.end(), col) == given.end())
          kept << HeaderCaption(texts, col);
      }
      if (!kept.isEmpty())
        out.notes.push_back({TsvNoteKind::Kept, row, ch, 0, kept.join(QStringLiteral(", ")), {}});
    }
    ++ch;
  }
  return out;
}

QString TsvPasteSummary(const MessageTable& messages, const ChannelGridTexts& texts,
                        const TsvPasteResult& result, int listed) {
  auto line = [&](const TsvPasteNote& n) {
    const QString channel = QString::fromStdString(ChannelLabel(n.channel));
    const QString column = n.column > 0 && n.column < kGridColumns
                               ? texts.headers[static_cast<size_t>(n.column)].simplified()
                               : QString();
    const QString row = QString::number(n.row);
    switch (n.kind) {
      case TsvNoteKind::Adjusted:
        return messages.Message(kMsgPasteNoteAdjusted).arg(channel, column, n.asked, n.now);
      case TsvNoteKind::NotInList:
        return messages.Message(kMsgPasteNoteNotInList).arg(channel, column, n.asked);
      case TsvNoteKind::Refused:
        return messages.Message(kMsgPasteNoteRefused).arg(channel, column, n.asked);
      case TsvNoteKind::NoFrequency:
        return messages.Message(kMsgPasteNoteNoFrequency).arg(row, n.asked);
      case TsvNoteKind::NoChannelLeft:
        return messages.Message(kMsgPasteNoteNoChannel).arg(n.row);
      case TsvNoteKind::TooManyCells:
        return messages.Message(kMsgPasteNoteTooManyCells)
            .arg(row, QString::number(n.cells), QString::number(n.expected));
      case TsvNoteKind::Shifted:
        return messages.Message(kMsgPasteNoteShifted).arg(row, n.asked, column);
      case TsvNoteKind::BeyondHeader:
        return messages.Message(kMsgPasteNoteBeyondHeader)
            .arg(row, QString::number(n.cells), QString::number(n.expected));
      case TsvNoteKind::Kept:
        return messages.Message(kMsgPasteNoteKept).arg(channel, n.asked);
    }
    return QString();
  };
  QString out = messages.Message(result.pasted == 1 ? kMsgPasteOneRowPasted : kMsgPasteRowsPasted)
                    .arg(result.pasted);
  // What of the text as a whole was left out comes first: it explains the rest.
  QStringList whole;
  if (!result.headingLeftOut.isEmpty())
    whole << messages.Message(kMsgPasteHeadingLeftOut).arg(result.headingLeftOut);
  if (!result.columnsNotInBand.isEmpty())
    whole << messages.Message(kMsgPasteColumnsNotInBand)
                 .arg(result.columnsNotInBand.join(QStringLiteral(", ")));
  if (!result.columnsUnknown.isEmpty())
    whole << messages.Message(kMsgPasteColumnsUnknown)
                 .arg(result.columnsUnknown.join(QStringLiteral(", ")));
  if (!whole.isEmpty()) out += QStringLiteral("\n\n") + whole.join(QLatin1Char('\n'));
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
  part(kMsgPasteSkipped,
       {TsvNoteKind::NoFrequency, TsvNoteKind::NoChannelLeft, TsvNoteKind::TooManyCells,
        TsvNoteKind::Shifted, TsvNoteKind::BeyondHeader});
  part(kMsgPasteAdjusted, {TsvNoteKind::Adjusted});
  part(kMsgPasteNotTaken, {TsvNoteKind::NotInList, TsvNoteKind::Refused});
  part(kMsgPasteKept, {TsvNoteKind::Kept});
  return out;
}

}  // namespace kd52l
