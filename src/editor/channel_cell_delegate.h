#pragma once
// Draws the grid's cells. The grid shows few distinct texts ("Off", "Yes",
// frequencies, ...) in many cells, so each text is laid out once and kept as
// static text: a full repaint then costs little more than filling the cells.

#include <QFont>
#include <QHash>
#include <QStaticText>
#include <QStyledItemDelegate>

namespace kd52l {

class ChannelCellDelegate : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;

 private:
  const QStaticText& Prepared(const QString& text, const QFont& font) const;

  mutable QHash<QString, QStaticText> cache_;
  mutable QFont cacheFont_;
};

}  // namespace kd52l
