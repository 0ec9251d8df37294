#include "editor/channel_table_model.h"

#include <QBrush>
#include <QColor>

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

ChannelTableModel::ChannelTableModel(RadioData& data, const ChannelGridTexts& texts,
                                     QObject* parent)
    : QAbstractTableModel(parent), data_(data), texts_(texts) {}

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
      if (IsDamaged(index.row(), GridColumnOf(index.column()))) return QBrush(kDamaged);
      // Grid rows 2, 4, 6, ... are shaded: channels 1, 3, 5, ...
      if (RowOfChannel(index.row()) % 2 == 0) return QBrush(kShade);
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
        return QBrush(kHeaderInk);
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
      return QBrush(kLabelInk);
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
    default:
      return {};
  }
}

Qt::ItemFlags ChannelTableModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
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
