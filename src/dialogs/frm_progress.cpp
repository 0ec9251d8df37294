#include "dialogs/frm_progress.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>

#include "core/message_table.h"
#include "core/ui.h"
#include "link/radio_commands.h"
#include "model/radio_image.h"

namespace kd52l {

FrmProgress::FrmProgress(const MessageTable& messages, Ui& ui, int transferMode,
                         std::function<void()> sendProgram, QWidget* parent)
    : QDialog(parent),
      messages_(messages),
      ui_(ui),
      transferMode_(transferMode),
      sendProgram_(std::move(sendProgram)) {
  setObjectName("FrmProgress");
  setModal(true);
  // No close box: closing the window would not stop the transfer, and the
  // window is what keeps the user from starting a second one meanwhile.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

  ProgressBar1 = new QProgressBar(this);
  ProgressBar1->setObjectName("ProgressBar1");
  ProgressBar1->setRange(0, 100);
  ProgressBar1->setTextVisible(false);
  Label1 = new QLabel(this);
  Label1->setObjectName("Label1");
  Label2 = new QLabel(this);
  Label2->setObjectName("Label2");

  auto* column = new QVBoxLayout(this);
  column->addWidget(ProgressBar1);
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(Label1);
  row->addWidget(Label2);
  row->addStretch();
  column->addLayout(row);
  setMinimumWidth(360);
}

void FrmProgress::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (loaded_) return;
  loaded_ = true;
  Form_Load();
}

void FrmProgress::Form_Load() {
  try {
    ChangeShowByLanguage();
    JustSize();
    ProgressBar1->setValue(0);
    Label2->setText(QStringLiteral("0%"));
    if (transferMode_ == kTransferRead || transferMode_ == kTransferWrite ||
        transferMode_ == kTransferVerify) {
      // From the window's own event loop, so that the transfer may end (and
      // unload the window) at any moment after this.
      QTimer::singleShot(0, this, [this] {
        if (sendProgram_) sendProgram_();
      });
    }
  } catch (const std::exception&) {
    ui_.Show(QStringLiteral("ProgressForm_LoadError"));
  }
}

bool FrmProgress::ChangeShowByLanguage() {
  try {
    if (transferMode_ == kTransferVerify) {
      // The read-back check after a write ("Verify after write").
      setWindowTitle(messages_.Message(kMsgVerifyTitle));
    } else {
      setWindowTitle(messages_.Builtin(transferMode_ == kTransferWrite ? BuiltinText::WriteTitle
                                                                       : BuiltinText::ReadTitle));
    }
    Label1->setText(messages_.Builtin(BuiltinText::ProgressLabel));
    return true;
  } catch (const std::exception&) {
    ui_.Show(QStringLiteral("ProgressChangShowByLanguageError"));
    return false;
  }
}

bool FrmProgress::JustSize() {
  try {
    // Label1 reads as the caption of Label2: right beside it, a small gap apart.
    if (auto* row = qobject_cast<QHBoxLayout*>(layout()->itemAt(1)->layout())) row->setSpacing(1);
    return true;
  } catch (const std::exception&) {
    ui_.Show(QStringLiteral("ProgressjustSizeError"));
    return false;
  }
}

bool FrmProgress::SetProgressValue(int value) {
  if (value < ProgressBar1->minimum() || value > ProgressBar1->maximum()) {
    ui_.Show(QStringLiteral("SetProgressValueError"));
    return false;
  }
  ProgressBar1->setValue(value);
  Label2->setText(QString::number(value) + QLatin1Char('%'));
  return true;
}

void FrmProgress::Unload() {
  unloading_ = true;
  done(QDialog::Accepted);
}

void FrmProgress::closeEvent(QCloseEvent* event) {
  if (unloading_) {
    QDialog::closeEvent(event);
  } else {
    event->ignore();
  }
}

void FrmProgress::reject() {
  // Escape must not take the window away while the transfer runs.
  if (unloading_) QDialog::reject();
}

}  // namespace kd52l
