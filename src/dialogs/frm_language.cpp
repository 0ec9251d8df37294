/*
 * Shows a caption and a two-entry language list (English, then Chinese) above an OK/Cancel row,
 * with the current language preselected. The list position plus one is the language number, so
 * language 1 is position 0 and language 2 is position 1. OK closes the dialog and only then passes
 * the chosen number to the callback the caller supplied.
 */
#include "dialogs/frm_language.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "core/message_table.h"
#include "dialogs/accessibility.h"
#include "dialogs/apply_language.h"
#include "dialogs/dialog_messages.h"

namespace kd52l {

FrmLanguage::FrmLanguage(const MessageTable& m, std::function<void(int)> apply, QWidget* parent)
    : QDialog(parent), apply_(std::move(apply)) {
  setObjectName("FrmLanguage");
  Label1 = new QLabel(this);
  Label1->setObjectName("Label1");
  Combo1 = new QComboBox(this);
  Combo1->setObjectName("Combo1");

  auto* grid = new QGridLayout(this);
  grid->addWidget(Label1, 0, 0);
  grid->addWidget(Combo1, 0, 1);
  // The caption names the list for a screen reader, which hears the chosen
  // language with it.
  Label1->setBuddy(Combo1);
  SetNameWithValuePattern(m.Message(kMsgNameWithValue));
  SpeakListValue(Combo1);
  auto* buttons = MakeOkCancelRow(this, &CommandOK, &CommandCancel);
  grid->addLayout(buttons, 1, 0, 1, 2);
  grid->setColumnStretch(1, 1);

  setWindowTitle(m.Message(kMsgLanguage));
  Label1->setText(m.Message(kMsgLanguage));
  SetOkCancelCaptions(this, m);
  Combo1->addItem(m.Message(kMsgEnglish));
  Combo1->addItem(m.Message(kMsgChinese));
  // Language number 2 selects position 1, the Chinese entry.
  Combo1->setCurrentIndex(m.LanguageNumber() - 1);
  Combo1->setMinimumContentsLength(12);

  connect(CommandOK, &QPushButton::clicked, this, &FrmLanguage::CommandOK_Click);
  setMinimumWidth(320);
}

void FrmLanguage::CommandOK_Click() {
  // The position is read before the dialog closes; position 1 gives language number 2.
  const int chosen = Combo1->currentIndex() + 1;
  accept();
  // With no callback, OK only closes the dialog.
  if (apply_) apply_(chosen);
}

}  // namespace kd52l
