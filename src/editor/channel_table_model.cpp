#include "editor/channel_table_model.h"

#include <QBrush>
#include <QColor>
#include <QPalette>
#include <cmath>

#include "core/channel_cell_text.h"
#include "core/channel_grid_texts.h"
#include "model/channel_table.h"
#include "model/data_check.h"
#include "model/radio_data.h"

namespace kd52l {

namespace {
const QColor kHeaderInk(0, 0, 155);
const QColor kLabelInk(0, 0, 255);
const QColor kShade(250, 250, 240);
// A value a damaged data file holds and the radio cannot take.
const QColor kDamaged(255, 160, 160);

double Luminance(const QColor& c) {
  auto channel = [](double v) {
    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

QColor Mix(const QColor& a, const QColor& b, double share) {
  return QColor::fromRgbF(static_cast<float>(a.redF() * (1 - share) + b.redF() * share),
                          static_cast<float>(a.greenF() * (1 - share) + b.greenF() * share),
                          static_cast<float>(a.blueF() * (1 - share) + b.blueF() * share));
}

// Text is readable on a background from a ratio of 4.5 (WCAG AA).
constexpr double kReadable = 4.5;

// The grid column that shows a field; -1 for a field the grid does not show.
int ColumnOfField(DataField field) {
  switch (field) {
    case DataField::ChannelNumber:
    case DataField::InUse:
    case DataField::RxFrequency:
      return kColRxFre;
    case DataField::Scan:
      return kColScan;
    case DataField::TxFrequency:
    case DataField::Offset:
    case DataField::ShiftDirection:
      return kColTxFre;
    case DataField::Bandwidth:
      return kColWN;
    case DataField::Power:
      return kColPower;
    case DataField::LockMode:
      return kColRepLock;
    case DataField::TxBan:
      return kColTxBan;
    case DataField::Reverse:
      return kColReverse;
    case DataField::Net:
      return kColNet;
    case DataField::SqlCon:
      return kColSqlCon;
    case DataField::RxToneType:
    case DataField::RxCtcss:
    case DataField::RxDcs:
    case DataField::RxDcsPolarity:
      return kColRxTone;
    case DataField::TxToneType:
    case DataField::TxCtcss:
    case DataField::TxDcs:
    case DataField::TxDcsPolarity:
      return kColTxTone;
    default:
      break;  // the function options have no cell in the grid
  }
  return -1;
}

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

GridColours GridColoursFor(const QPalette& palette) {
  const GridColours light{kHeaderInk, kLabelInk, kShade, kDamaged};
  const QColor base = palette.color(QPalette::Active, QPalette::Base);
  const QColor text = palette.color(QPalette::Active, QPalette::Text);
  const QColor button = palette.color(QPalette::Active, QPalette::Button);
  const QColor buttonText = palette.color(QPalette::Active, QPalette::ButtonText);
  if (ContrastRatio(kHeaderInk, button) >= kReadable &&
      ContrastRatio(kLabelInk, button) >= kReadable && ContrastRatio(text, kShade) >= kReadable &&
      ContrastRatio(text, kDamaged) >= kReadable && ContrastRatio(text, base) >= kReadable)
    return light;

  GridColours c;
  c.headerInk = buttonText;
  // Links keep the labels blue where the theme's link colour reads well.
  const QColor link = palette.color(QPalette::Active, QPalette::Link);
  c.labelInk = ContrastRatio(link, button) >= kReadable ? link : buttonText;
  const QColor alternate = palette.color(QPalette::Active, QPalette::AlternateBase);
  c.shade = alternate != base && ContrastRatio(text, alternate) >= kReadable
                ? alternate
                : Mix(base, text, 0.08);
  if (ContrastRatio(text, c.shade) < kReadable) c.shade = base;
  // Damaged cells: as much red as the text allows.
  c.damaged = base;
  for (double share : {0.45, 0.35, 0.25, 0.15}) {
    const QColor red = Mix(base, QColor(255, 0, 0), share);
    if (ContrastRatio(text, red) >= kReadable) {
      c.damaged = red;
      break;
    }
  }
  return c;
}

ChannelTableModel::ChannelTableModel(RadioData& data, const ChannelGridTexts& texts,
                                     QObject* parent)
    : QAbstractTableModel(parent),
      data_(data),
      texts_(texts),
      colours_{kHeaderInk, kLabelInk, kShade, kDamaged} {}

void ChannelTableModel::SetColours(const GridColours& colours) {
  colours_ = colours;
}

int ChannelTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kChannelCount;
}

int ChannelTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kGridColumns - 1;
}

QString ChannelTableModel::FieldText(int tableIndex, int col) const {
  return ChannelFieldText(data_, texts_, tableIndex, col);
}

QString ChannelTableModel::CellText(int gridRow, int gridColumn) const {
  return ChannelCellText(data_, texts_, gridRow, gridColumn);
}

QVariant ChannelTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  switch (role) {
    case Qt::DisplayRole:
      return FieldText(index.row(), GridColumnOf(index.column()));
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    case Qt::BackgroundRole:
      if (IsDamaged(index.row(), GridColumnOf(index.column()))) return QBrush(colours_.damaged);
      // Grid rows 2, 4, 6, ... are shaded: channels 1, 3, 5, ...
      if (RowOfChannel(index.row()) % 2 == 0) return QBrush(colours_.shade);
      return {};
    default:
      return {};
  }
}

QVariant ChannelTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal) {
    switch (role) {
      case Qt::DisplayRole: {
        // The tone captions carry a line break; Qt draws "\n" as one.
        QString text = texts_.headers.at(static_cast<size_t>(GridColumnOf(section)));
        text.remove(QLatin1Char('\r'));
        return text;
      }
      case Qt::ForegroundRole:
        return QBrush(colours_.headerInk);
      case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
      default:
        return {};
    }
  }
  switch (role) {
    case Qt::DisplayRole:
      return QString::fromStdString(ChannelLabel(section));
    case Qt::ForegroundRole:
      return QBrush(colours_.labelInk);
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    default:
      return {};
  }
}

Qt::ItemFlags ChannelTableModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  // The spare column only fills the width: the cursor (End, Tab, arrows)
  // never stops on its empty cells.
  if (GridColumnOf(index.column()) == kColSpare) return Qt::NoItemFlags;
  // Cells are never edited in place by the view: the grid opens its own editors.
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

bool ChannelTableModel::IsDamaged(int tableIndex, int gridColumn) const {
  static_assert(kRecords == kChannelCount);
  if (tableIndex < 0 || tableIndex >= kRecords || gridColumn < 0 || gridColumn >= 32) return false;
  const auto record = static_cast<size_t>(tableIndex);
  if (!damageKnown_[record]) {
    uint32_t columns = 0;
    for (const DataProblem& p : CheckChannel(data_, tableIndex)) {
      const int c = ColumnOfField(p.field);
      if (c >= 0 && c < 32) columns |= 1u << c;
    }
    damagedColumns_[record] = columns;
    damageKnown_.set(record);
  }
  return (damagedColumns_[record] >> gridColumn) & 1u;
}

void ChannelTableModel::ResetAll() {
  beginResetModel();
  // The band or the whole table may have changed: every record is checked again.
  damageKnown_.reset();
  endResetModel();
}

void ChannelTableModel::RowChanged(int tableIndex) {
  if (tableIndex < 0 || tableIndex >= kChannelCount) return;
  damageKnown_.reset(static_cast<size_t>(tableIndex));
  emit dataChanged(index(tableIndex, 0), index(tableIndex, columnCount() - 1), {Qt::DisplayRole});
}

void ChannelTableModel::AllRowsChanged() {
  damageKnown_.reset();
  emit dataChanged(index(0, 0), index(kChannelCount - 1, columnCount() - 1), {Qt::DisplayRole});
}

}  // namespace kd52l
