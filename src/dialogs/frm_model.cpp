/*
 * Lets the user choose the band the program works with, in two rows (model, band) or three when
 * the edition has a mode list. The model row is read-only. With a mode list the band list is
 * disabled and follows the mode list through a signal. Form_Load fills the rows from the edition's
 * band plan. OK compares the chosen band with the data's band and changes it only if the user
 * confirms the warning.
 */
#include "dialogs/frm_model.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/app_context.h"
#include "core/ui.h"
#include "dialogs/apply_language.h"
#include "dialogs/dialog_messages.h"
#include "dialogs/dialog_support.h"
#include "files/snapshot.h"
#include "model/band_plan.h"

namespace kd52l {

namespace {
// A caption ends 50 twips before its list.
constexpr int kLabelGap = 3;
}  // namespace

FrmModel::FrmModel(AppContext& app, std::function<void()> resetData, QWidget* parent)
    : QDialog(parent), app_(app), resetData_(std::move(resetData)) {
  setObjectName("FrmModel");
  SetTag(this, kMsgModelTitle);
  modeList_ = app_.profile.modelDialogModeList;

  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(kLabelGap);
  // Without the mode list, Combo1[2] and Label1[2] are never created and stay null.
  const int rows = modeList_ ? 3 : 2;
  for (int i = 0; i < rows; ++i) {
    Combo1[i] = new QComboBox(this);
    Combo1[i]->setObjectName(ArrayName("Combo1", i));
    Combo1[i]->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    Combo1[i]->setMinimumWidth(200);
    Label1[i] = new QLabel(this);
    Label1[i]->setObjectName(ArrayName("Label1", i));
    Label1[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label1[i]->setBuddy(Combo1[i]);
    SetTag(Label1[i], kMsgFirstModelLabel + i);
  }
  // The mode row comes before the band it chooses.
  grid->addWidget(Label1[0], 0, 0);
  grid->addWidget(Combo1[0], 0, 1);
  if (modeList_) {
    grid->addWidget(Label1[2], 1, 0);
    grid->addWidget(Combo1[2], 1, 1);
    grid->addWidget(Label1[1], 2, 0);
    grid->addWidget(Combo1[1], 2, 1);
  } else {
    grid->addWidget(Label1[1], 1, 0);
    grid->addWidget(Combo1[1], 1, 1);
  }
  grid->setColumnStretch(1, 1);

  auto* buttons = MakeOkCancelRow(this, &CommandOK, &CommandCancel);
  connect(CommandOK, &QPushButton::clicked, this, &FrmModel::CommandOK_Click);
  auto* top = new QVBoxLayout(this);
  top->addLayout(grid);
  top->addSpacing(6);
  top->addLayout(buttons);
  top->setSizeConstraint(QLayout::SetFixedSize);

  Combo1[0]->setEnabled(false);
  // With a mode list the band list cannot be changed directly; it follows the mode list.
  Combo1[1]->setEnabled(!modeList_);
  if (modeList_) {
    // This connection exists before Form_Load runs. The band list is filled before the mode list,
    // so the first mode entry added already finds band entries to select.
    connect(Combo1[2], &QComboBox::currentIndexChanged, this,
            [this](int pos) { Combo1[1]->setCurrentIndex(pos); });
    setTabOrder(Combo1[2], CommandOK);
  } else {
    setTabOrder(Combo1[1], CommandOK);
  }
  setTabOrder(CommandOK, CommandCancel);

  Form_Load();
}

void FrmModel::Form_Load() {
  ApplyLanguage(this, app_.messages);
  SetOkCancelCaptions(this, app_.messages);

  const BandPlan plan(app_.profile);
  Combo1[0]->addItem(modeList_ ? CleanRecordText(app_.data.identity.model)
                               : FromRecordText(app_.profile.productName));
  Combo1[0]->setCurrentIndex(0);
  // Positions line up: band entry i and mode entry i come from the same plan position i.
  for (const std::string& s : plan.BandStrings()) Combo1[1]->addItem(FromRecordText(s));

  const int variant = app_.data.band.variant;
  // With 4 bands in the plan, a stored variant of 5 is not listed. The mode list then shows entry
  // 0, while a plain band list shows nothing (position -1).
  const bool listed = variant >= 0 && variant < plan.Count();
  if (modeList_) {
    for (int i = 0; i < plan.Count(); ++i) Combo1[2]->addItem(FromRecordText(plan.BandName(i)));
    // Selecting the mode selects the same position in the band list.
    Combo1[2]->setCurrentIndex(listed ? variant : 0);
    // Sets the band position again even when the mode position did not change and no signal was
    // sent.
    Combo1[1]->setCurrentIndex(Combo1[2]->currentIndex());
  } else {
    // A band this edition does not list is not shown as one it does.
    Combo1[1]->setCurrentIndex(listed ? variant : -1);
  }
}

void FrmModel::CommandOK_Click() {
  const int chosen = Combo1[1]->currentIndex();
  // Position -1 (no band shown) or the current band leaves the data untouched.
  if (chosen >= 0 && chosen != app_.data.band.variant) {
    const MessageTable& m = app_.messages;
    const UiAnswer answer =
        app_.ui.Show(m.Builtin(BuiltinText::BandChangeWarning), UiButtons::OkCancel,
                     UiIcon::Warning, m.Builtin(BuiltinText::BandChangeTitle));
    if (answer == UiAnswer::Ok) {
      // The band's text is stored as the Latin-1 bytes of the chosen entry.
      SetBand(app_.data.band, static_cast<int16_t>(chosen),
              Combo1[1]->itemText(chosen).toLatin1().toStdString());
      if (resetData_) {
        resetData_();
      } else {
        // The data folder path is passed in the local 8-bit encoding.
        NewData(app_.data, app_.dataFolder.toLocal8Bit().toStdString());
      }
    }
  }
  // Reached both after a change and after the warning is cancelled, so the dialog always closes
  // here.
  accept();
}

}  // namespace kd52l
