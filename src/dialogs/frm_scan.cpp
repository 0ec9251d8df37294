#include "dialogs/frm_scan.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "core/app_context.h"
#include "core/core_messages.h"
#include "core/setting_texts.h"
#include "dialogs/apply_language.h"
#include "dialogs/dialog_support.h"
#include "model/channel_table.h"

namespace kd52l {

namespace {

// Gap between a caption and its list: 100 twips.
constexpr int kLabelGap = 7;
constexpr int kListWidth = 170;

// The lists the user sees, top to bottom, and the byte each one edits.
constexpr int kVisibleLists[] = {0, 1, 2, 4, 6, 7, 8, 9, 10};

}  // namespace

std::array<bool, kRevertChoiceCount> FrmScan::RevertChoicesFor(int priorityMode) {
  return kd52l::RevertChoicesFor(priorityMode);
}

FrmScan::FrmScan(AppContext& app, QWidget* parent) : QDialog(parent), app_(app) {
  setObjectName("FrmScan");
  SetTag(this, kMsgScanTitle);
  Build();
  Form_Load();
}

void FrmScan::Build() {
  // The captions of the lists, in the scan settings' order; two lists share
  // the caption of the one before them.
  constexpr int s = kMsgFirstScanSetting;
  static constexpr int kTags[13] = {s,     s + 1, s + 2, 0,     s + 3, 0,     s + 4,
                                    s + 5, s + 6, s + 7, s + 8, s + 9, s + 10};
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(kLabelGap);
  for (int i = 0; i < 13; ++i) {
    Combo1[i] = new QComboBox(this);
    Combo1[i]->setObjectName(ArrayName("Combo1", i));
    Combo1[i]->setMinimumWidth(kListWidth);
    Label1[i] = new QLabel(this);
    Label1[i]->setObjectName(ArrayName("Label1", i));
    Label1[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label1[i]->setBuddy(Combo1[i]);
    if (kTags[i] > 0) {
      SetTag(Label1[i], kTags[i]);
    } else {
      Label1[i]->setText(QStringLiteral("-"));
    }
    connect(Combo1[i], &QComboBox::activated, this, [this, i] { Combo1_Click(i); });
  }
  int row = 0;
  for (int i : kVisibleLists) {
    grid->addWidget(Label1[i], row, 0);
    grid->addWidget(Combo1[i], row, 1);
    ++row;
  }
  grid->setColumnStretch(1, 1);
  for (int i : {3, 5, 11, 12}) {
    Combo1[i]->hide();
    Label1[i]->hide();
  }
  Combo2 = new QComboBox(this);
  Combo2->setObjectName("Combo2");
  Combo2->hide();
  Check1 = new QCheckBox(this);
  Check1->setObjectName("Check1");
  SetTag(Check1, kMsgScanEntryTone);
  Check1->hide();

  auto* buttons = MakeOkCancelRow(this, &CommandOK, &CommandCancel);
  connect(CommandOK, &QPushButton::clicked, this, &FrmScan::CommandOK_Click);

  auto* top = new QVBoxLayout(this);
  top->addLayout(grid);
  top->addSpacing(6);
  top->addLayout(buttons);
  top->setSizeConstraint(QLayout::SetFixedSize);

  QWidget* previous = nullptr;
  for (int i : kVisibleLists) {
    if (previous) setTabOrder(previous, Combo1[i]);
    previous = Combo1[i];
  }
  setTabOrder(previous, CommandOK);
  setTabOrder(CommandOK, CommandCancel);
}

void FrmScan::Form_Load() {
  // Captions by their message numbers and the language's font.
  ApplyLanguage(this, app_.messages);
  SetOkCancelCaptions(this, app_.messages);
  FillLists();
  std::copy_n(app_.data.header.Option.ScanSettings.begin(), kScanSettingsUsed, copy_.begin());
  ShowFormCopy();
}

void FrmScan::FillLists() {
  // The same lists the printout reads its values from.
  const ScanChoiceLists choices = ScanChoices(app_.messages, app_.data.channels);
  for (int i = 0; i < kScanListCount; ++i) SetItems(Combo1[i], choices.lists[i]);
  SetItems(Combo2, choices.revertChoices);
  // The revert list shows a part of the master list: wide enough for all of it.
  Combo2->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  Combo1[6]->setMinimumWidth(std::max(kListWidth, Combo2->sizeHint().width()));
}

void FrmScan::SelectPositionOrFirst(int i, int position) {
  Combo1[i]->setCurrentIndex(position >= 0 && position < Combo1[i]->count() ? position : 0);
}

void FrmScan::SelectChannel(int i, int storedChannel) {
  const int at = Combo1[i]->findText(QString::number(storedChannel + 1), Qt::MatchExactly);
  Combo1[i]->setCurrentIndex(at >= 0 ? at : (Combo1[i]->count() > 0 ? 0 : -1));
}

void FrmScan::ShowFormCopy() {
  SelectPositionOrFirst(0, copy_[kScanOn]);
  Combo1_Click(0);
  SelectPositionOrFirst(1, copy_[kPriorityMode]);
  Combo1_Click(1);
  SelectChannel(2, copy_[kPriorityCh1]);
  SelectChannel(4, copy_[kPriorityCh2]);
  for (int i : {2, 3, 4, 5}) Combo1[i]->setEnabled(false);
  BuildRevertList();
  {
    // The stored choice, or the first one when it is no choice at all.
    const int wanted = copy_[kRevertChannel] < kRevertChoiceCount ? copy_[kRevertChannel] : 0;
    const int at = Combo1[6]->findData(wanted);
    Combo1[6]->setCurrentIndex(at >= 0 ? at : 0);
    Combo1_Click(6);
  }
  SelectPositionOrFirst(7, copy_[kScanBackA]);
  SelectPositionOrFirst(8, copy_[kScanBackB]);
  SelectPositionOrFirst(9, copy_[kRxResume]);
  SelectPositionOrFirst(10, copy_[kTxResume]);
  ApplyEnablingRule();
  // Opening the dialog already brings the revert choice in line with the
  // priority mode, whatever the user does next.
  std::copy(copy_.begin(), copy_.end(), app_.data.header.Option.ScanSettings.begin());
}

int FrmScan::RevertChoiceShown() const {
  const int pos = Combo1[6]->currentIndex();
  return pos < 0 ? 0 : Combo1[6]->itemData(pos).toInt();
}

void FrmScan::Combo1_Click(int i) {
  switch (i) {
    case 0:
      ApplyEnablingRule();
      break;
    case 1: {
      BuildRevertList();
      ApplyEnablingRule();
      // Keep the revert choice when the new mode offers it.
      const int at = Combo1[6]->findData(static_cast<int>(copy_[kRevertChannel]));
      Combo1[6]->setCurrentIndex(at >= 0 ? at : 0);
      copy_[kRevertChannel] = static_cast<uint8_t>(RevertChoiceShown());
      break;
    }
    case 6:
      copy_[kRevertChannel] = static_cast<uint8_t>(RevertChoiceShown());
      break;
    default:
      break;  // OK reads the other lists
  }
}

void FrmScan::BuildRevertList() {
  const int mode = std::max(0, Combo1[1]->currentIndex());
  const auto offered = RevertChoicesFor(mode);
  Combo1[6]->clear();
  // Each entry carries its position in the master list: that is what the
  // radio stores, whichever subset the list shows.
  for (int k = 0; k < kRevertChoiceCount; ++k) {
    if (offered[static_cast<size_t>(k)]) Combo1[6]->addItem(Combo2->itemText(k), k);
  }
  if (mode == 1 || mode == 3) {
    Combo1[2]->setEnabled(true);
    Combo1[3]->setEnabled(true);
  }
  if (mode == 2 || mode == 3) {
    Combo1[4]->setEnabled(true);
    Combo1[5]->setEnabled(true);
  }
}

void FrmScan::ApplyEnablingRule() {
  const bool on = Combo1[0]->currentIndex() != 0;
  for (int i = 1; i <= 12; ++i) Combo1[i]->setEnabled(on);
  Check1->setEnabled(on);
  if (!on) return;
  switch (Combo1[1]->currentIndex()) {
    case 1:
      Combo1[4]->setEnabled(false);
      Combo1[5]->setEnabled(false);
      break;
    case 2:
      Combo1[2]->setEnabled(false);
      Combo1[3]->setEnabled(false);
      break;
    case 3:
      break;
    default:
      for (int i : {2, 3, 4, 5}) Combo1[i]->setEnabled(false);
      break;
  }
}

void FrmScan::CommandOK_Click() {
  auto position = [this](int i) {
    return static_cast<uint8_t>(std::max(0, Combo1[i]->currentIndex()));
  };
  auto channel = [this](int i) {
    if (Combo1[i]->currentIndex() < 0) return uint8_t{0};
    return static_cast<uint8_t>(Combo1[i]->currentText().toInt() - 1);
  };
  copy_[kScanOn] = position(0);
  copy_[kPriorityMode] = position(1);
  copy_[kPriorityCh1] = channel(2);
  copy_[kPriorityCh2] = channel(4);
  copy_[kRevertChannel] = static_cast<uint8_t>(RevertChoiceShown());
  copy_[kScanBackA] = position(7);
  copy_[kScanBackB] = position(8);
  copy_[kRxResume] = position(9);
  copy_[kTxResume] = position(10);
  std::copy(copy_.begin(), copy_.end(), app_.data.header.Option.ScanSettings.begin());
  accept();
}

}  // namespace kd52l
