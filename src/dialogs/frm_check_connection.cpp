#include "dialogs/frm_check_connection.h"

#include <QColor>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "core/compare_texts.h"
#include "core/message_table.h"
#include "dialogs/accessibility.h"
#include "dialogs/apply_language.h"
#include "dialogs/dialog_messages.h"
#include "link/link_messages.h"
#include "link/qt_serial_link.h"

namespace kd52l {

namespace {

QColor MarkColour(CheckState state) {
  switch (state) {
    case CheckState::Passed:
      return QColor(0x1B, 0x7F, 0x2A);
    case CheckState::Failed:
      return QColor(0xB0, 0x1C, 0x1C);
    default:
      break;
  }
  return QColor(0x60, 0x60, 0x60);
}

}  // namespace

FrmCheckConnection::FrmCheckConnection(const MessageTable& messages, ConnectionCheckSetup setup,
                                       QWidget* parent)
    : QDialog(parent), messages_(messages), link_(std::make_unique<QtSerialLink>()) {
  const QString portName = setup.port.number > 0 ? setup.port.Text() + QStringLiteral(" (") +
                                                       setup.port.devicePath + QLatin1Char(')')
                                                 : setup.port.devicePath;
  portName_ = portName;
  check_ = std::make_unique<ConnectionCheck>(messages, *link_, std::move(setup));
  setObjectName(QStringLiteral("FrmCheckConnection"));
  setWindowTitle(PlainCaption(messages.Message(kMsgCheckConnectionMenu)).remove(QChar(0x2026)));

  LabelPort = new QLabel(messages.Message(kMsgCheckConnectionRunning).arg(portName), this);
  LabelPort->setWordWrap(true);
  BarBusy = new QProgressBar(this);
  BarBusy->setRange(0, 0);
  BarBusy->setTextVisible(false);
  BarBusy->setMaximumHeight(8);
  BarBusy->setAccessibleName(LabelPort->text());

  ListSteps = new QListWidget(this);
  ListSteps->setWordWrap(true);
  ListSteps->setSelectionMode(QAbstractItemView::SingleSelection);
  ListSteps->setAccessibleName(
      PlainCaption(messages.Message(kMsgCheckConnectionMenu)).remove(QChar(0x2026)));
  ListSteps->setSpacing(3);
  for (int i = 0; i < check_->Steps().size(); ++i) {
    auto* item = new QListWidgetItem(ListSteps);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
  }

  CommandAgain = new QPushButton(messages.Message(kMsgCheckAgain), this);
  CommandCancel = new QPushButton(messages.Message(kMsgCancel), this);
  CommandClose = new QPushButton(messages.Message(kMsgCompareClose), this);
  for (QPushButton* b : {CommandAgain, CommandCancel, CommandClose})
    b->setAccessibleName(PlainCaption(b->text()));
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(CommandAgain);
  buttons->addStretch();
  buttons->addWidget(CommandCancel);
  buttons->addWidget(CommandClose);
  auto* column = new QVBoxLayout(this);
  column->addWidget(LabelPort);
  column->addWidget(BarBusy);
  column->addWidget(ListSteps, 1);
  column->addLayout(buttons);

  connect(check_.get(), &ConnectionCheck::StepChanged, this, &FrmCheckConnection::ShowStep);
  connect(check_.get(), &ConnectionCheck::Finished, this, [this] { ShowRunning(false); });
  connect(CommandAgain, &QPushButton::clicked, this, &FrmCheckConnection::StartCheck);
  connect(CommandCancel, &QPushButton::clicked, this, [this] { check_->Cancel(); });
  connect(CommandClose, &QPushButton::clicked, this, &QDialog::reject);

  ApplyLanguage(this, messages);
  resize(620, 440);
  for (int i = 0; i < check_->Steps().size(); ++i) ShowStep(i);
  ShowRunning(false);
  // Starts once the window is on the screen, so the user sees it work.
  QTimer::singleShot(0, this, &FrmCheckConnection::StartCheck);
}

FrmCheckConnection::~FrmCheckConnection() {
  check_->Cancel();
}

void FrmCheckConnection::StartCheck() {
  if (check_->Running()) return;
  ShowRunning(true);
  check_->Start();
  if (!check_->Running()) ShowRunning(false);
}

void FrmCheckConnection::reject() {
  // Escape or the close box while the check runs stops it first.
  check_->Cancel();
  QDialog::reject();
}

void FrmCheckConnection::ShowRunning(bool running) {
  // While it runs the label says so; afterwards it names the port checked.
  LabelPort->setText(running ? messages_.Message(kMsgCheckConnectionRunning).arg(portName_)
                             : portName_);
  BarBusy->setVisible(running);
  CommandAgain->setEnabled(!running);
  CommandCancel->setVisible(running);
  CommandClose->setVisible(!running);
  if (running) {
    CommandCancel->setDefault(true);
  } else {
    CommandClose->setDefault(true);
    CommandClose->setFocus();
  }
}

void FrmCheckConnection::ShowStep(int index) {
  const CheckStep& step = check_->Steps()[index];
  QListWidgetItem* item = ListSteps->item(index);
  QString text = CheckMark(step.state) + QStringLiteral("  ") + step.title;
  if (!step.found.isEmpty()) text += QStringLiteral("\n      ") + step.found;
  if (!step.advice.isEmpty()) text += QStringLiteral("\n      ") + step.advice;
  item->setText(text);
  item->setForeground(MarkColour(step.state));
  // A screen reader says the state in words, not the mark.
  item->setData(Qt::AccessibleTextRole, step.title + QStringLiteral(": ") +
                                            CheckStateWord(step.state) + QStringLiteral(". ") +
                                            step.found + QLatin1Char(' ') + step.advice);
  if (step.state == CheckState::Failed && ListSteps->currentRow() < 0)
    ListSteps->setCurrentRow(index);
}

}  // namespace kd52l
