#pragma once
// The channel table as Qt's grid sees it: one row per record (the VFO first),
// one column per grid column 1..14. Every text is rendered from the records on
// demand; the model stores nothing of its own. The grid's label column and
// header row are the model's vertical and horizontal headers.

#include <QAbstractTableModel>
#include <QColor>
#include <array>
#include <bitset>
#include <cstdint>

class QPalette;

namespace kd52l {

struct ChannelGridTexts;
struct RadioData;

// The grid's own colours: captions, channel labels, the shaded rows and the
// damaged cells.
struct GridColours {
  QColor headerInk;
  QColor labelInk;
  QColor shade;
  QColor damaged;
};

// On a light palette the grid keeps its dark blue captions and beige rows;
// where they would not stand out against the palette (a dark or high-contrast
// theme) every colour is taken from the palette instead, so text stays
// readable.
GridColours GridColoursFor(const QPalette& palette);
// WCAG contrast ratio of two colours, 1 to 21.
double ContrastRatio(const QColor& a, const QColor& b);

class ChannelTableModel : public QAbstractTableModel {
  Q_OBJECT
 public:
  ChannelTableModel(RadioData& data, const ChannelGridTexts& texts, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

  // The text of grid cell (row 0..200, column 0..14) as the grid shows it.
  QString CellText(int gridRow, int gridColumn) const;

  // True when the cell shows a value the radio cannot take (a damaged data
  // file); such cells are drawn on a red background. A record is checked once
  // after it changed (the refreshes below say so), not once per painted cell.
  bool IsDamaged(int tableIndex, int gridColumn) const;

  // The colours the cells and headers are drawn in (the light colours until set).
  void SetColours(const GridColours& colours);
  const GridColours& Colours() const { return colours_; }

  // Everything changed (data replaced, language switched).
  void ResetAll();
  // One record changed: its row is drawn again.
  void RowChanged(int tableIndex);
  void AllRowsChanged();

  static constexpr int GridColumnOf(int modelColumn) { return modelColumn + 1; }
  static constexpr int ModelColumnOf(int gridColumn) { return gridColumn - 1; }

 private:
  QString FieldText(int tableIndex, int gridColumn) const;

  RadioData& data_;
  const ChannelGridTexts& texts_;
  GridColours colours_;
  // Damaged grid columns of each record (bit = grid column), valid where known.
  static constexpr int kRecords = 200;
  mutable std::array<uint32_t, kRecords> damagedColumns_{};
  mutable std::bitset<kRecords> damageKnown_;
};

}  // namespace kd52l
