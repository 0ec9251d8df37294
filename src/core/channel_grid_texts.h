#pragma once
// The fixed texts of the channel grid: column captions and the value lists
// that turn a field value into the text of a cell. The same lists are the
// items of the in-cell drop-down editors, so a position means the same in the
// grid and in its editor.

#include <QString>
#include <QStringList>
#include <array>

namespace kd52l {

class MessageTable;

// Grid columns: 0 the row labels, 1..13 channel fields, 14 a spare column.
enum GridColumn : int {
  kColLabel = 0,
  kColRxFre = 1,
  kColTxFre = 2,
  kColName = 3,
  kColWN = 4,
  kColPower = 5,
  kColRepLock = 6,
  kColTxBan = 7,
  kColScan = 8,
  kColReverse = 9,
  kColNet = 10,
  kColRxTone = 11,
  kColTxTone = 12,
  kColSqlCon = 13,
  kColSpare = 14,
};
inline constexpr int kGridColumns = 15;
inline constexpr int kGridRows = 201;  // header row + 200 records

// Column widths (twips) set when the window loads; column 14 fills what is left.
inline constexpr std::array<int, 14> kColumnWidthsTwips = {
    600, 1500, 1500, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1000, 1500, 1500, 1400};

struct ChannelGridTexts {
  std::array<QString, kGridColumns> headers;  // headers[14] stays empty
  QStringList bandwidth;                      // "12.5KHz", "20KHz", "25KHz"
  QStringList power;
  QStringList lockMode;
  QStringList txBan;
  QStringList scan;
  QStringList reverse;
  QStringList net;
  QStringList sqlCon;
  QStringList codeType;  // none, "CTCSS", "DCS"
  QStringList ctcss;     // the CTCSS table, fixed
  QStringList dcs;       // 1024 codes: "000N".."777N", then "000I".."777I"

  ChannelGridTexts();
  // Captions and the lists that follow the language, rewritten in place.
  void LoadLanguage(const MessageTable& messages);
};

// The item at `index`; the first item when the index is outside the list;
// empty text for an empty list.
QString ListItemAt(const QStringList& list, int index);
// Index of the item equal to `text`; the first item (0) when none is; -1 for
// an empty list.
int ListFindText(const QStringList& list, const QString& text);

// The list that renders a list column (4..10, 13) and feeds its editor.
const QStringList* ListOfColumn(const ChannelGridTexts& texts, int column);

}  // namespace kd52l
