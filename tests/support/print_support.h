#pragma once
// What the print tests share: a full data set built through the model and the
// text of a PDF as a reader extracts it (support/pdf_text.h), and the cells
// of the printout's tables.

#include <gtest/gtest.h>

#include <QString>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <vector>

#include "support/pdf_text.h"

namespace kd52l::test {

// ---- The document's tables --------------------------------------------------

inline QString TableCellText(QTextTable* table, int row, int column) {
  const QTextTableCell cell = table->cellAt(row, column);
  QTextCursor c = cell.firstCursorPosition();
  c.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
  // Line breaks inside a cell are block separators.
  return c.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

// Every table in document order, those inside the cells of another included.
inline void CollectTables(QTextFrame* frame, std::vector<QTextTable*>& tables) {
  for (QTextFrame* f : frame->childFrames()) {
    if (auto* t = qobject_cast<QTextTable*>(f)) tables.push_back(t);
    CollectTables(f, tables);
  }
}
inline std::vector<QTextTable*> Tables(const QTextDocument& document) {
  std::vector<QTextTable*> tables;
  CollectTables(document.rootFrame(), tables);
  return tables;
}

// Every caption / value row of the two-column tables, in order.
inline std::vector<std::pair<QString, QString>> PrintedPairs(const QTextDocument& document) {
  std::vector<std::pair<QString, QString>> pairs;
  for (QTextTable* t : Tables(document)) {
    if (t->columns() != 2) continue;
    for (int r = 0; r < t->rows(); ++r)
      pairs.emplace_back(TableCellText(t, r, 0), TableCellText(t, r, 1));
  }
  return pairs;
}

}  // namespace kd52l::test
