#include "editor/channel_cell_delegate.h"

#include <QApplication>
#include <QPainter>

namespace kd52l {

const QStaticText& ChannelCellDelegate::Prepared(const QString& text, const QFont& font) const {
  if (font != cacheFont_ || cache_.size() > 4096) {
    cache_.clear();
    cacheFont_ = font;
  }
  auto it = cache_.find(text);
  if (it == cache_.end()) {
    QStaticText s(text);
    s.setTextFormat(Qt::PlainText);
    s.setPerformanceHint(QStaticText::AggressiveCaching);
    s.prepare(QTransform(), font);
    it = cache_.insert(text, s);
  }
  return it.value();
}

void ChannelCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
  const QPalette::ColorGroup group = !(option.state & QStyle::State_Enabled) ? QPalette::Disabled
                                     : (option.state & QStyle::State_Active) ? QPalette::Active
                                                                             : QPalette::Inactive;
  const bool selected = option.state & QStyle::State_Selected;
  if (selected) {
    painter->fillRect(option.rect, option.palette.brush(group, QPalette::Highlight));
  } else if (const QVariant bg = index.data(Qt::BackgroundRole); bg.isValid()) {
    painter->fillRect(option.rect, bg.value<QBrush>());
  }

  const QString text = index.data(Qt::DisplayRole).toString();
  if (!text.isEmpty()) {
    const QRect area = option.rect.adjusted(2, 0, -2, 0);
    QString shown = text;
    if (option.fontMetrics.horizontalAdvance(text) > area.width())
      shown = option.fontMetrics.elidedText(text, Qt::ElideRight, area.width());
    const QStaticText& s = Prepared(shown, option.font);
    const QSizeF size = s.size();
    const QPointF at(area.x() + (area.width() - size.width()) / 2.0,
                     area.y() + (area.height() - size.height()) / 2.0);
    painter->save();
    painter->setFont(option.font);
    painter->setPen(
        option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    painter->setClipRect(option.rect);
    painter->drawStaticText(at, s);
    painter->restore();
  }

  if (option.state & QStyle::State_HasFocus) {
    QStyleOptionFocusRect focus;
    focus.QStyleOption::operator=(option);
    focus.backgroundColor =
        option.palette.color(group, selected ? QPalette::Highlight : QPalette::Base);
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
  }
}

}  // namespace kd52l
