#include "dialogs/frm_backups.h"

#include <QDesktopServices>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "core/compare_texts.h"
#include "core/message_table.h"
#include "core/ui.h"
#include "dialogs/accessibility.h"
#include "dialogs/apply_language.h"

namespace kd52l {

FrmBackups::FrmBackups(QString folder, const MessageTable& messages, Ui& ui,
                       std::function<bool(const QString&)> open,
                       std::function<bool(const QString&)> openFolder, QWidget* parent)
    : QDialog(parent),
      folder_(std::move(folder)),
      messages_(messages),
      ui_(ui),
      open_(std::move(open)),
      openFolder_(std::move(openFolder)) {
  setObjectName("FrmBackups");
  setWindowTitle(messages.Message(kMsgBackupsTitle));

  ListBackups = new QTreeWidget(this);
  ListBackups->setObjectName("ListBackups");
  ListBackups->setAccessibleName(messages.Message(kMsgBackupsList));
  ListBackups->setRootIsDecorated(false);
  ListBackups->setUniformRowHeights(true);
  ListBackups->setSelectionMode(QAbstractItemView::SingleSelection);
  ListBackups->setHeaderLabels(
      {messages.Message(kMsgBackupModel), messages.Message(kMsgBackupTime)});
  ListBackups->header()->setStretchLastSection(true);

  LabelKept = new QLabel(this);
  LabelKept->setObjectName("LabelKept");
  LabelKept->setWordWrap(true);

  CommandOpen = new QPushButton(messages.Message(kMsgBackupOpen), this);
  CommandOpen->setObjectName("CommandOpen");
  CommandOpen->setDefault(true);
  CommandOpenFolder = new QPushButton(messages.Message(kMsgBackupOpenFolder), this);
  CommandOpenFolder->setObjectName("CommandOpenFolder");
  CommandCompare = new QPushButton(messages.Message(kMsgCompareWithCurrent), this);
  CommandCompare->setObjectName("CommandCompare");
  CommandCompare->setAutoDefault(false);
  CommandCompare->setVisible(false);
  CommandClose = new QPushButton(messages.Message(kMsgBackupsClose), this);
  CommandClose->setObjectName("CommandClose");

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(CommandOpenFolder);
  buttons->addStretch();
  buttons->addWidget(CommandCompare);
  buttons->addWidget(CommandOpen);
  buttons->addWidget(CommandClose);
  auto* column = new QVBoxLayout(this);
  column->addWidget(ListBackups);
  column->addWidget(LabelKept);
  column->addLayout(buttons);

  connect(CommandOpen, &QPushButton::clicked, this, &FrmBackups::OpenSelected);
  connect(ListBackups, &QTreeWidget::itemActivated, this, [this] { OpenSelected(); });
  connect(CommandOpenFolder, &QPushButton::clicked, this, &FrmBackups::ShowFolder);
  connect(CommandClose, &QPushButton::clicked, this, &QDialog::reject);
  connect(CommandCompare, &QPushButton::clicked, this, &FrmBackups::CompareSelected);
  connect(ListBackups, &QTreeWidget::currentItemChanged, this, [this] {
    CommandOpen->setEnabled(ListBackups->currentItem() != nullptr);
    CommandCompare->setEnabled(ListBackups->currentItem() != nullptr);
  });

  // The language file's font, so Chinese texts draw with a font that has them.
  ApplyLanguage(this, messages);
  resize(460, 320);
  Refresh();
}

void FrmBackups::Refresh() {
  entries_.clear();
  // Only a backup with its data file can be opened; an image alone (a
  // backup cut short) is not listed.
  otherModels_ = 0;
  const QString ownName = model_.isEmpty() ? QString() : BackupModelName(model_);
  for (const BackupEntry& entry : kd52l::ListBackups(folder_)) {
    if (entry.dataFile.isEmpty()) continue;
    if (!ownName.isEmpty() && entry.model != ownName) {
      ++otherModels_;
      continue;
    }
    entries_.append(entry);
  }
  ListBackups->clear();
  for (const BackupEntry& entry : entries_) {
    // Shown in the user's own time; the names keep UTC so they sort.
    const QString time = entry.time.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    auto* item = new QTreeWidgetItem(ListBackups, {entry.model, time});
    item->setToolTip(0, QDir::toNativeSeparators(entry.dataFile));
    item->setToolTip(1, QDir::toNativeSeparators(entry.dataFile));
    // Read as one line with its captions: the model, then when it was kept.
    item->setData(0, Qt::AccessibleTextRole,
                  NameWithValue(messages_.Message(kMsgBackupModel), entry.model) +
                      QStringLiteral(", ") +
                      NameWithValue(messages_.Message(kMsgBackupTime), time));
  }
  // The model column fits its longest name with a gap before the time.
  ListBackups->resizeColumnToContents(0);
  ListBackups->setColumnWidth(0, ListBackups->columnWidth(0) + 16);
  if (!entries_.isEmpty()) ListBackups->setCurrentItem(ListBackups->topLevelItem(0));
  CommandOpen->setEnabled(!entries_.isEmpty());
  CommandCompare->setEnabled(!entries_.isEmpty());
  QString note =
      entries_.isEmpty() ? messages_.Message(kMsgBackupsNone) : messages_.Message(kMsgBackupsKept);
  if (otherModels_ > 0) {
    note += QLatin1Char('\n') + messages_.Message(kMsgBackupsOtherModels).arg(otherModels_);
  }
  LabelKept->setText(note);
}

void FrmBackups::ShowOnlyModel(const QString& model) {
  model_ = model;
  Refresh();
}

void FrmBackups::OpenSelected() {
  const int row = ListBackups->indexOfTopLevelItem(ListBackups->currentItem());
  if (row < 0 || row >= entries_.size() || !open_) return;
  if (open_(entries_[row].dataFile)) accept();
}

void FrmBackups::SetCompare(std::function<void(const BackupEntry&, const QString&)> compare) {
  compare_ = std::move(compare);
  CommandCompare->setVisible(static_cast<bool>(compare_));
}

void FrmBackups::CompareSelected() {
  QTreeWidgetItem* item = ListBackups->currentItem();
  const int row = ListBackups->indexOfTopLevelItem(item);
  if (row < 0 || row >= entries_.size() || !compare_) return;
  compare_(entries_[row], item->text(1));
}

void FrmBackups::ShowFolder() {
  // The folder exists before the first backup, so the file manager has
  // something to show.
  QDir().mkpath(folder_);
  const bool shown =
      openFolder_ ? openFolder_(folder_) : QDesktopServices::openUrl(QUrl::fromLocalFile(folder_));
  if (!shown) {
    ui_.Show(messages_.Message(kMsgBackupFolderNotShown).arg(QDir::toNativeSeparators(folder_)),
             UiButtons::Ok, UiIcon::Warning);
  }
}

}  // namespace kd52l
