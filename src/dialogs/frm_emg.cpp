/*
 * Shows a radio's model information record in a window whose fields are all disabled, so it only
 * displays. The constructor builds the widgets and layout first (Build), then Form_Load fills the
 * band and mode lists, sets captions for the current language and writes the record's values. The
 * lists must exist before the values, since the band index is checked against each list's count.
 * The mode row appears only when the edition profile sets emgModeRow. The AppContext constructor
 * passes on the open data's record, messages and profile.
 */
#include "dialogs/frm_emg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/app_context.h"
#include "core/message_table.h"
#include "core/model_information_text.h"
#include "dialogs/apply_language.h"
#include "dialogs/dialog_support.h"
#include "model/edition_profile.h"
#include "model/model_information_record.h"

namespace kd52l {

namespace {

// A caption ends 50 twips before its field.
constexpr int kLabelGap = 3;
// Minimum width of every combo box and single-line field, so the fields of each column line up.
constexpr int kFieldWidth = 170;

}  // namespace

QStringList FrmEMG::BandList(const EditionProfile& profile) {
  return InfoBandList(profile);
}

// Shows the open data's record with the application's messages and edition profile.
FrmEMG::FrmEMG(AppContext& app, QWidget* parent)
    : FrmEMG(app.data.modelInfo, app.messages, app.profile, parent) {}

FrmEMG::FrmEMG(const ModelInformationRecord& info, const MessageTable& messages,
               const EditionProfile& profile, QWidget* parent)
    : QDialog(parent) {
  setObjectName("FrmEMG");
  Build(profile.emgModeRow);
  Form_Load(info, messages, profile);
}

void FrmEMG::Build(bool modeRow) {
  // Every field is disabled: the window shows the record and never edits it.
  for (int i = 0; i < 3; ++i) {
    Combo1[i] = new QComboBox(this);
    Combo1[i]->setObjectName(ArrayName("Combo1", i));
    Combo1[i]->setEnabled(false);
  }
  for (int i = 0; i < 13; ++i) {
    // Slot 4 stays null in Text1; the note is the multi-line Text1_4 under the same object name,
    // which is why loops over Text1 check for null.
    if (i == 4) continue;
    Text1[i] = new QLineEdit(this);
    Text1[i]->setObjectName(ArrayName("Text1", i));
    // The area code field Text1[0] takes 4 characters, the others 16.
    Text1[i]->setMaxLength(i == 0 ? 4 : 16);
    Text1[i]->setEnabled(false);
  }
  Text1_4 = new QPlainTextEdit(this);
  Text1_4->setObjectName(ArrayName("Text1", 4));
  Text1_4->setEnabled(false);
  Text1_4->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  for (int i = 0; i < 16; ++i) {
    Label1[i] = new QLabel(this);
    Label1[i]->setObjectName(ArrayName("Label1", i));
    Label1[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  }
  // The two note captions align to the top, next to the taller note field.
  Label1[6]->setAlignment(Qt::AlignRight | Qt::AlignTop);
  Label1[7]->setAlignment(Qt::AlignRight | Qt::AlignTop);
  Label2 = new QLabel(this);
  Label2->setObjectName("Label2");
  Label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  Frame1 = new QGroupBox(this);
  Frame1->setObjectName("Frame1");
  CommandClose = new QPushButton(this);
  CommandClose->setObjectName("CommandClose");
  CommandClose->setDefault(true);
  CommandHelp = new QPushButton(this);
  CommandHelp->setObjectName("CommandHelp");
  // Help is built but hidden, so only Close shows.
  CommandHelp->hide();
  connect(CommandClose, &QPushButton::clicked, this, &QDialog::reject);

  for (QComboBox* c : Combo1) c->setMinimumWidth(kFieldWidth);
  for (QLineEdit* t : Text1)
    if (t) t->setMinimumWidth(kFieldWidth);
  // The band combo grows to its longest entry instead of clipping it.
  Combo1[1]->setSizeAdjustPolicy(QComboBox::AdjustToContents);

  // Left: the radio's identity and history, captions against the column of
  // the area code field.
  auto* left = new QGridLayout;
  left->setHorizontalSpacing(kLabelGap);
  int row = 0;
  // `row` is shared by every grid and reset before each one; each call makes the field the
  // caption's buddy, so the caption's mnemonic moves focus there.
  auto add = [&](QGridLayout* g, QLabel* label, QWidget* field) {
    label->setBuddy(field);
    g->addWidget(label, row, 0);
    g->addWidget(field, row, 1);
    ++row;
  };
  add(left, Label1[1], Combo1[0]);
  add(left, Label1[2], Combo1[1]);
  // Without the mode row its caption and combo are hidden, and the rows below move up because they
  // are never added.
  if (modeRow) {
    add(left, Label1[15], Combo1[2]);
  } else {
    Label1[15]->hide();
    Combo1[2]->hide();
  }
  add(left, Label2, Text1[0]);
  add(left, Label1[3], Text1[1]);
  add(left, Label1[0], Text1[6]);
  add(left, Label1[9], Text1[7]);
  add(left, Label1[4], Text1[2]);
  add(left, Label1[5], Text1[3]);
  auto* noteCaption = new QVBoxLayout;
  noteCaption->setSpacing(0);
  noteCaption->addWidget(Label1[6]);
  noteCaption->addWidget(Label1[7]);
  noteCaption->addStretch(1);
  left->addLayout(noteCaption, row, 0);
  left->addWidget(Text1_4, row, 1);
  // Three single-line heights, so the note shows about three lines.
  Text1_4->setFixedHeight(Text1[1]->sizeHint().height() * 3);
  left->setColumnStretch(1, 1);
  // The empty row below the note takes spare height, keeping the fields at the top.
  left->setRowStretch(row + 1, 1);

  // Right: the versions, then the dealer's data in their frame.
  auto* versions = new QGridLayout;
  versions->setHorizontalSpacing(kLabelGap);
  row = 0;
  add(versions, Label1[8], Text1[5]);
  add(versions, Label1[14], Text1[12]);
  auto* dealer = new QGridLayout(Frame1);
  dealer->setHorizontalSpacing(kLabelGap);
  row = 0;
  add(dealer, Label1[10], Text1[8]);
  add(dealer, Label1[11], Text1[9]);
  add(dealer, Label1[12], Text1[10]);
  add(dealer, Label1[13], Text1[11]);
  auto* right = new QVBoxLayout;
  right->addLayout(versions);
  right->addSpacing(8);
  right->addWidget(Frame1);
  right->addStretch(1);

  auto* columns = new QHBoxLayout;
  columns->addLayout(left);
  columns->addSpacing(12);
  columns->addLayout(right);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(CommandClose);
  buttons->addWidget(CommandHelp);
  auto* top = new QVBoxLayout(this);
  top->addLayout(columns);
  top->addLayout(buttons);
  // The window takes its layout's size and cannot be resized.
  top->setSizeConstraint(QLayout::SetFixedSize);
  ReadableWhenDisabled(this);
}

void FrmEMG::Form_Load(const ModelInformationRecord& info, const MessageTable& messages,
                       const EditionProfile& profile) {
  // 1. Lists.
  SetItems(Combo1[1], BandList(profile));
  // Lists come first, as selectBand below checks the band index against each list's count.
  if (profile.emgModeRow) SetItems(Combo1[2], InfoModeList());

  // 2. Captions in the current language; the language file gives the font.
  ApplyLanguage(this, messages);
  // Captions come in one of two languages: 1 when the message table's language number is 1, and 2
  // for any other number.
  const int language = messages.LanguageNumber() == 1 ? 1 : 2;
  setWindowTitle(InfoCaptionText(InfoCaption::Window, language));
  // Label1[0] to Label1[kInfoLabelCount-1] take captions by their index cast to InfoCaption, so
  // the label numbers follow the caption order.
  for (int i = 0; i < kInfoLabelCount; ++i)
    Label1[static_cast<size_t>(i)]->setText(InfoCaptionText(static_cast<InfoCaption>(i), language));
  Label2->setText(InfoCaptionText(InfoCaption::AreaCode, language));
  Frame1->setTitle(InfoCaptionText(InfoCaption::DealerFrame, language));
  // The note's caption is two labels stacked; a screen reader hears both.
  Text1_4->setAccessibleName(
      (Label1[6]->text() + QLatin1Char(' ') + Label1[7]->text()).simplified());
  // The MCU version field looks like part of the window rather than a box.
  QPalette flat = Text1[5]->palette();
  // Base is given the Window color in every group, Disabled included, since the field is always
  // disabled.
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    flat.setColor(g, QPalette::Base, flat.color(g, QPalette::Window));
  Text1[5]->setPalette(flat);
  SetCloseHelpCaptions(this, messages);

  // 3. The record.
  const ModelInformationValues v = InfoValues(info, profile);
  Combo1[0]->clear();
  // The radio type is the only item, so the combo shows it but offers no other choice.
  Combo1[0]->addItem(v.radioType);
  Combo1[0]->setCurrentIndex(0);
  auto selectBand = [&](QComboBox* c) {
    // An index past the list's end falls back to the first entry, e.g. index 5 with 4 bands shows
    // entry 0.
    c->setCurrentIndex(v.bandIndex < c->count() ? v.bandIndex : 0);
  };
  selectBand(Combo1[1]);
  // The mode combo is selected by the same bandIndex as the band combo.
  if (profile.emgModeRow) selectBand(Combo1[2]);

  Text1[0]->setText(v.areaCode);
  Text1[1]->setText(v.serialNumber);
  Text1[2]->setText(v.productDate);
  Text1[3]->setText(v.maintainDate);
  Text1_4->setPlainText(v.maintainNote);
  Text1[5]->setText(v.mcuVersion);
  Text1[12]->setText(v.fwVersion);
  Text1[6]->setText(v.manufactureCode);
  Text1[7]->setText(v.userCode);
  Text1[8]->setText(v.dealerCode);
  Text1[9]->setText(v.stockDate);
  Text1[10]->setText(v.sellDate);
  Text1[11]->setText(v.seller);
}

}  // namespace kd52l
