#include "dialogs/frm_print_list.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/apply_language.h"
#include "dialogs/dialog_support.h"

namespace kd52l {

namespace {
// The form has fixed Chinese captions in both languages.
constexpr const char* kChecks[10] = {"UHF信道信息", "VHF信道信息", "收音机信道信息", "功能设定",
                                     "DTMF",        "2Tone",       "5Tone",          "通信簿",
                                     "嵌入信息",    "紧急报警信息"};
}  // namespace

FrmPrintList::FrmPrintList(const MessageTable& messages, QWidget* parent) : QDialog(parent) {
  setObjectName("FrmPrintList");
  setWindowTitle(QStringLiteral("打印列表"));

  auto* checks = new QGridLayout;
  int shown = 0;
  for (int i = 0; i < 10; ++i) {
    Check1[i] = new QCheckBox(QString::fromUtf8(kChecks[i]), this);
    Check1[i]->setObjectName(ArrayName("Check1", i));
    if (i == 1 || i == 2) {
      Check1[i]->hide();  // the radio has no VHF or broadcast receiver channels
      continue;
    }
    checks->addWidget(Check1[i], shown / 2, shown % 2);
    ++shown;
  }
  checks->setHorizontalSpacing(24);

  auto button = [this](QPushButton*& b, const char* name, const char* text) {
    b = new QPushButton(QString::fromUtf8(text), this);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
  };
  button(CommandSelAll, "CommandSelAll", "选择所有");
  button(CommandClrAll, "CommandClrAll", "清除所有");
  button(Command1, "Command1", "确定(&O)");
  button(Command2, "Command2", "取消(&C)");
  button(CommandSet, "CommandSet", "设置(&S)");
  Command1->setDefault(true);

  auto* side = new QVBoxLayout;
  side->addWidget(CommandSelAll);
  side->addWidget(CommandClrAll);
  side->addStretch(1);
  auto* upper = new QHBoxLayout;
  upper->addLayout(checks, 1);
  upper->addSpacing(12);
  upper->addLayout(side);
  auto* lower = new QHBoxLayout;
  lower->addWidget(CommandSet);
  lower->addStretch(1);
  lower->addWidget(Command1);
  lower->addWidget(Command2);
  auto* top = new QVBoxLayout(this);
  top->addLayout(upper);
  top->addSpacing(6);
  top->addLayout(lower);
  top->setSizeConstraint(QLayout::SetFixedSize);

  ApplyLanguage(this, messages);
}

void FrmPrintList::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace kd52l
