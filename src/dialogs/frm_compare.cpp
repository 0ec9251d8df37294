#include "dialogs/frm_compare.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

#include "core/app_context.h"
#include "core/file_problem_texts.h"
#include "core/message_table.h"
#include "core/ui.h"
#include "dialogs/accessibility.h"
#include "dialogs/apply_language.h"
#include "files/compare_file.h"

namespace kd52l {

namespace {

constexpr int kRowRole = Qt::UserRole;

// A soft amber behind differing values: marked without hiding the text, and
// the bold font marks them where colours are not told apart.
const QColor kChangedBackground(255, 228, 160);

}  // namespace

FrmCompare::FrmCompare(AppContext& app, Hooks hooks, QWidget* parent)
    : QDialog(parent), app_(app), hooks_(std::move(hooks)) {
  const MessageTable& m = app_.messages;
  setObjectName("FrmCompare");
  setWindowTitle(m.Message(kMsgCompareTitle));

  CommandFile = new QPushButton(m.Message(kMsgCompareWithFile), this);
  CommandFile->setObjectName("CommandFile");
  CommandRadio = new QPushButton(m.Message(kMsgCompareWithRadio), this);
  CommandRadio->setObjectName("CommandRadio");
  CommandRadio->setEnabled(static_cast<bool>(hooks_.readRadio));
  CheckOnlyDifferences = new QCheckBox(m.Message(kMsgCompareOnlyDifferences), this);
  CheckOnlyDifferences->setObjectName("CheckOnlyDifferences");
  CheckOnlyDifferences->setChecked(true);

  ListCompare = new QTreeWidget(this);
  ListCompare->setObjectName("ListCompare");
  // Named for a screen reader like the window it fills.
  ListCompare->setAccessibleName(m.Message(kMsgCompareTitle));
  ListCompare->setColumnCount(3);
  ListCompare->setUniformRowHeights(true);
  ListCompare->setSelectionMode(QAbstractItemView::ExtendedSelection);
  ListCompare->setAllColumnsShowFocus(true);
  ListCompare->header()->setStretchLastSection(true);
  ListCompare->header()->setSectionResizeMode(QHeaderView::Interactive);

  LabelSummary = new QLabel(this);
  LabelSummary->setObjectName("LabelSummary");
  LabelSummary->setWordWrap(true);

  auto button = [this](const char* name, int message) {
    auto* b = new QPushButton(app_.messages.Message(message), this);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
  };
  CommandPrevious = button("CommandPrevious", kMsgComparePrevious);
  CommandPrevious->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F8));
  CommandNext = button("CommandNext", kMsgCompareNext);
  CommandNext->setShortcut(QKeySequence(Qt::Key_F8));
  CommandSwap = button("CommandSwap", kMsgCompareSwap);
  CommandTakeLeft = button("CommandTakeLeft", kMsgCompareTakeLeft);
  CommandTakeRight = button("CommandTakeRight", kMsgCompareTakeRight);
  CommandTakeAllLeft = button("CommandTakeAllLeft", kMsgCompareTakeAllLeft);
  CommandTakeAllRight = button("CommandTakeAllRight", kMsgCompareTakeAllRight);
  CommandClose = button("CommandClose", kMsgCompareClose);

  auto* sources = new QHBoxLayout;
  sources->addWidget(CommandFile);
  sources->addWidget(CommandRadio);
  sources->addStretch();
  sources->addWidget(CheckOnlyDifferences);

  auto* navigation = new QHBoxLayout;
  navigation->addWidget(CommandPrevious);
  navigation->addWidget(CommandNext);
  navigation->addStretch();
  navigation->addWidget(CommandSwap);

  auto* takes = new QHBoxLayout;
  takes->addWidget(CommandTakeLeft);
  takes->addWidget(CommandTakeAllLeft);
  takes->addStretch();
  takes->addWidget(CommandTakeAllRight);
  takes->addWidget(CommandTakeRight);

  auto* close = new QHBoxLayout;
  close->addStretch();
  close->addWidget(CommandClose);

  auto* column = new QVBoxLayout(this);
  column->addLayout(sources);
  column->addWidget(ListCompare, 1);
  column->addWidget(LabelSummary);
  column->addLayout(navigation);
  column->addLayout(takes);
  column->addLayout(close);

  connect(CommandFile, &QPushButton::clicked, this, &FrmCompare::ChooseFile);
  connect(CommandRadio, &QPushButton::clicked, this, [this] { CompareWithRadio(); });
  connect(CheckOnlyDifferences, &QCheckBox::toggled, this, [this] { ApplyFilter(); });
  connect(CommandPrevious, &QPushButton::clicked, this, [this] { GoToDifference(-1); });
  connect(CommandNext, &QPushButton::clicked, this, [this] { GoToDifference(1); });
  connect(CommandSwap, &QPushButton::clicked, this, &FrmCompare::SwapSides);
  connect(CommandTakeLeft, &QPushButton::clicked, this, [this] { Take(0, false); });
  connect(CommandTakeRight, &QPushButton::clicked, this, [this] { Take(1, false); });
  connect(CommandTakeAllLeft, &QPushButton::clicked, this, [this] { Take(0, true); });
  connect(CommandTakeAllRight, &QPushButton::clicked, this, [this] { Take(1, true); });
  connect(CommandClose, &QPushButton::clicked, this, &QDialog::accept);
  connect(ListCompare, &QTreeWidget::itemSelectionChanged, this, &FrmCompare::UpdateButtons);

  // The language file's font, so Chinese texts draw with a font that has them.
  ApplyLanguage(this, m);
  resize(760, 560);
  Fill();
}

FrmCompare::~FrmCompare() = default;

const RadioData& FrmCompare::Side(int side) const {
  if (!other_ || side == documentSide_) return app_.data;
  return *other_;
}

void FrmCompare::ChooseFile() {
  const QString folder = QFileInfo(QString::fromStdString(app_.data.dataFileName)).absolutePath();
  const auto path = app_.ui.ChooseOpenFile(
      app_.messages.Message(kMsgCompareTitle),
      app_.messages.Builtin(BuiltinText::DataFileFilterName) + QStringLiteral(" (*.dat)"), folder);
  if (path) CompareWithFile(*path);
}

bool FrmCompare::CompareWithFile(const QString& path, const QString& backupTime) {
  ComparedFile file = ReadDataFileToCompare(app_.profile, path.toStdString());
  if (file.result != DataFileResult::Ok) {
    QString reason;
    switch (file.result) {
      case DataFileResult::ModelError:
        reason = QStringLiteral("File Model Error");
        break;
      case DataFileResult::VersionError:
        reason = QStringLiteral("File Versuion Error");
        break;
      default:
        reason = FileErrorText(app_.messages, file.failure);
        break;
    }
    app_.ui.Show(app_.messages.Message(kMsgCompareFileRefused).arg(QDir::toNativeSeparators(path)) +
                     QStringLiteral("\r\n") + reason,
                 UiButtons::Ok, UiIcon::Warning);
    return false;
  }
  const QString title = backupTime.isEmpty()
                            ? QFileInfo(path).fileName()
                            : app_.messages.Message(kMsgCompareBackupSide).arg(backupTime);
  otherIsRadio_ = false;
  CompareWith(std::move(file.data), title);
  return true;
}

bool FrmCompare::CompareWithRadio() {
  if (!hooks_.readRadio) return false;
  auto radio = std::make_unique<RadioData>(app_.profile);
  if (!hooks_.readRadio(*radio)) return false;
  otherIsRadio_ = true;
  CompareWith(std::move(radio), app_.messages.Message(kMsgCompareRadioSide));
  return true;
}

void FrmCompare::CompareWith(std::unique_ptr<RadioData> other, const QString& title) {
  other_ = std::move(other);
  otherTitle_ = title;
  Fill();
  GoToDifference(1);
}

void FrmCompare::SwapSides() {
  documentSide_ = 1 - documentSide_;
  Refresh();
}

void FrmCompare::Refresh() {
  Fill();
}

void FrmCompare::Fill() {
  const MessageTable& m = app_.messages;
  // The place to come back to: the current row's identity.
  struct Place {
    CompareArea area;
    int index, field;
  };
  std::optional<Place> place;
  if (QTreeWidgetItem* current = ListCompare->currentItem()) {
    const auto row = static_cast<size_t>(current->data(0, kRowRole).toInt());
    if (row < rows_.size()) place = Place{rows_[row].area, rows_[row].index, rows_[row].field};
  }

  // Against a radio, what it can hold of the open data: names it gives back
  // in capitals are no difference after a good write.
  const std::optional<RadioData> held = other_ && otherIsRadio_
                                            ? std::optional<RadioData>(AsTheRadioHoldsIt(app_.data))
                                            : std::nullopt;
  auto compared = [&](int side) -> const RadioData& {
    return held && side == documentSide_ ? *held : Side(side);
  };
  comparison_ = other_ ? CompareDocuments(compared(0), compared(1)) : DocumentComparison{};
  rows_ = other_ ? CompareRows(comparison_, Side(0), Side(1), m) : std::vector<CompareRowText>{};

  const QString documentTitle =
      m.Message(kMsgCompareOpenData)
          .arg(QFileInfo(QString::fromStdString(app_.data.dataFileName)).fileName());
  const QString titles[2] = {documentSide_ == 0 ? documentTitle : otherTitle_,
                             documentSide_ == 0 ? otherTitle_ : documentTitle};
  ListCompare->setHeaderLabels({m.Message(kMsgCompareItem), titles[0], titles[1]});

  ListCompare->setUpdatesEnabled(false);
  ListCompare->clear();
  items_.clear();
  items_.reserve(rows_.size());
  QTreeWidgetItem* heading = nullptr;
  QTreeWidgetItem* channel = nullptr;
  QTreeWidgetItem* toSelect = nullptr;
  QList<QTreeWidgetItem*> tops;
  std::vector<int> differing;  // per heading
  QFont bold = ListCompare->font();
  bold.setBold(true);
  for (size_t r = 0; r < rows_.size(); ++r) {
    const CompareRowText& row = rows_[r];
    QTreeWidgetItem* item = nullptr;
    if (row.index < 0) {
      item = new QTreeWidgetItem(QStringList{row.item});
      item->setFont(0, bold);
      item->setFirstColumnSpanned(false);
      tops.append(item);
      differing.push_back(0);
      heading = item;
      channel = nullptr;
    } else if (row.field > 0 && channel) {
      item = new QTreeWidgetItem(channel, QStringList{row.item, row.left, row.right});
    } else {
      item = new QTreeWidgetItem(heading, QStringList{row.item, row.left, row.right});
      const bool isChannel = row.area == CompareArea::Channel || row.area == CompareArea::Vfo;
      channel = isChannel ? item : nullptr;
      if (row.differs && !differing.empty()) ++differing.back();
    }
    item->setData(0, kRowRole, static_cast<int>(r));
    // A row is read with the captions of its two sides ("Power, channel 5,
    // Open data: High, Radio: Low"), not as two bare values.
    if (row.index >= 0) {
      item->setData(0, Qt::AccessibleTextRole,
                    row.item + QStringLiteral(", ") + NameWithValue(titles[0], row.left) +
                        QStringLiteral(", ") + NameWithValue(titles[1], row.right));
    }
    if (row.differs) {
      for (int c = 0; c < 3; ++c) item->setFont(c, bold);
      item->setBackground(1, kChangedBackground);
      item->setBackground(2, kChangedBackground);
    }
    if (place && row.area == place->area && row.index == place->index && row.field == place->field)
      toSelect = item;
    items_.push_back(item);
  }
  for (qsizetype i = 0; i < tops.size(); ++i) {
    const int n = differing[static_cast<size_t>(i)];
    if (n > 0) tops[i]->setText(0, tops[i]->text(0) + QStringLiteral(" (%1)").arg(n));
  }
  ListCompare->addTopLevelItems(tops);
  for (QTreeWidgetItem* top : tops) {
    top->setExpanded(true);
    // Differing channels open on their fields; the others stay one line.
    for (int c = 0; c < top->childCount(); ++c) {
      QTreeWidgetItem* child = top->child(c);
      const auto r = static_cast<size_t>(child->data(0, kRowRole).toInt());
      if (child->childCount() > 0 && rows_[r].differs) child->setExpanded(true);
    }
  }
  ApplyFilter();
  if (toSelect && !toSelect->isHidden()) {
    ListCompare->setCurrentItem(toSelect);
    ListCompare->scrollToItem(toSelect);
  }
  ListCompare->setUpdatesEnabled(true);
  if (ListCompare->columnWidth(0) < 160) ListCompare->setColumnWidth(0, 200);
  ListCompare->setColumnWidth(1, 250);

  if (!other_) {
    LabelSummary->setText(m.Message(kMsgCompareNothing));
  } else {
    LabelSummary->setText(CompareSummary(comparison_, Side(0), Side(1), m));
  }
  UpdateButtons();
}

void FrmCompare::ApplyFilter() {
  const bool only = CheckOnlyDifferences->isChecked();
  for (size_t r = 0; r < rows_.size(); ++r) {
    const CompareRowText& row = rows_[r];
    if (row.index < 0) continue;
    items_[r]->setHidden(only && !row.differs);
  }
  // A heading with nothing left to show is hidden too.
  for (int t = 0; t < ListCompare->topLevelItemCount(); ++t) {
    QTreeWidgetItem* top = ListCompare->topLevelItem(t);
    bool any = false;
    for (int c = 0; c < top->childCount() && !any; ++c) any = !top->child(c)->isHidden();
    top->setHidden(!any);
  }
}

void FrmCompare::UpdateButtons() {
  const bool usable = other_ && comparison_.mismatch == CompareMismatch::None;
  const bool anything = usable && !comparison_.Items().empty();
  const bool selected = anything && !SelectedItems().empty();
  CommandTakeLeft->setEnabled(selected && documentSide_ != 0);
  CommandTakeRight->setEnabled(selected && documentSide_ != 1);
  CommandTakeAllLeft->setEnabled(anything && documentSide_ != 0);
  CommandTakeAllRight->setEnabled(anything && documentSide_ != 1);
  CommandSwap->setEnabled(static_cast<bool>(other_));
  CommandNext->setEnabled(anything);
  CommandPrevious->setEnabled(anything);
}

std::vector<CompareItem> FrmCompare::SelectedItems() const {
  const std::vector<CompareItem> takeable = comparison_.Items();
  std::vector<CompareItem> out;
  auto add = [&](const CompareItem& item) {
    if (std::find(takeable.begin(), takeable.end(), item) == takeable.end()) return;
    if (std::find(out.begin(), out.end(), item) == out.end()) out.push_back(item);
  };
  for (QTreeWidgetItem* selected : ListCompare->selectedItems()) {
    const auto r = static_cast<size_t>(selected->data(0, kRowRole).toInt());
    if (r >= rows_.size()) continue;
    const CompareRowText& row = rows_[r];
    if (row.index < 0) {
      // A heading stands for every difference in its area.
      for (const CompareItem& item : takeable)
        if (item.area == row.area) add(item);
    } else {
      add({row.area, row.index});
    }
  }
  // Taken in the order the comparison lists them.
  std::sort(out.begin(), out.end(), [&](const CompareItem& a, const CompareItem& b) {
    return std::find(takeable.begin(), takeable.end(), a) <
           std::find(takeable.begin(), takeable.end(), b);
  });
  return out;
}

void FrmCompare::Take(int side, bool all) {
  if (!other_ || side == documentSide_) return;
  if (comparison_.mismatch != CompareMismatch::None) {
    app_.ui.Show(app_.messages.Message(kMsgCompareRefusedTake), UiButtons::Ok, UiIcon::Warning);
    return;
  }
  const std::vector<CompareItem> items = all ? comparison_.Items() : SelectedItems();
  if (items.empty()) return;
  const RadioData& source = *other_;
  auto change = [&] { TakeItems(app_.data, source, items); };
  if (hooks_.recordTake) {
    hooks_.recordTake(app_.messages.Message(kMsgCompareTakeStep), change);
  } else {
    change();
  }
  Refresh();
}

void FrmCompare::GoToDifference(int direction) {
  std::vector<QTreeWidgetItem*> stops;
  for (size_t r = 0; r < rows_.size(); ++r) {
    const CompareRowText& row = rows_[r];
    if (row.differs && row.index >= 0 && row.field == 0) stops.push_back(items_[r]);
  }
  if (stops.empty()) return;
  int at = -1;
  if (QTreeWidgetItem* current = ListCompare->currentItem()) {
    // From a field row the stop is its channel's row.
    QTreeWidgetItem* own =
        current->parent() && current->parent()->parent() ? current->parent() : current;
    const auto found = std::find(stops.begin(), stops.end(), own);
    if (found != stops.end()) at = static_cast<int>(found - stops.begin());
  }
  const int count = static_cast<int>(stops.size());
  int next = at < 0 ? (direction > 0 ? 0 : count - 1) : at + direction;
  next = std::clamp(next, 0, count - 1);
  QTreeWidgetItem* target = stops[static_cast<size_t>(next)];
  ListCompare->setCurrentItem(target);
  ListCompare->scrollToItem(target);
}

}  // namespace kd52l
