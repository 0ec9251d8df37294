#include "dialogs/frm_com_set.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTimer>

#include "core/app_context.h"
#include "core/file_problem_texts.h"
#include "core/message_table.h"
#include "core/settings_file.h"
#include "core/settings_keys.h"
#include "core/ui.h"
#include "dialogs/accessibility.h"
#include "dialogs/apply_language.h"
#include "dialogs/dialog_messages.h"

namespace kd52l {

namespace {

constexpr int kFixedListSize = 255;

// The drop-down shows each port's device beside its "COM" text, so two
// cables (or a cable and the simulated radio) can be told apart.
class PortItemDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    const QString device = index.data(kPortDeviceRole).toString();
    if (!device.isEmpty()) option->text += QStringLiteral("    ") + device;
  }
};

// The number in an item text "COM<n>"; `ok` false when the rest is no number.
int16_t NumberOfText(const QString& text, bool* ok) {
  const int n = text.mid(3).trimmed().toInt(ok);
  if (*ok && (n < -32768 || n > 32767)) *ok = false;
  return *ok ? static_cast<int16_t>(n) : 0;
}

bool SameItems(const QComboBox* list, const QList<ComPort>& ports) {
  if (list->count() != ports.size()) return false;
  for (int i = 0; i < ports.size(); ++i) {
    if (list->itemText(i) != ports[i].Text() ||
        list->itemData(i, kPortDeviceRole).toString() != ports[i].devicePath)
      return false;
  }
  return true;
}

}  // namespace

FrmComSet::FrmComSet(AppContext& app, QWidget* parent)
    : FrmComSet(app, PortList(SettingsFilePath(app.folder)), parent) {}

FrmComSet::FrmComSet(AppContext& app, PortList ports, QWidget* parent)
    : QDialog(parent), app_(app), ports_(std::move(ports)) {
  setObjectName("FrmComSet");
  Label1 = new QLabel(this);
  Label1->setObjectName("Label1");
  Combo1 = new QComboBox(this);
  Combo1->setObjectName("Combo1");
  Combo1->setItemDelegate(new PortItemDelegate(Combo1));
  Combo1->setMinimumContentsLength(8);
  Combo1->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  LabelDevice = new QLabel(this);
  LabelDevice->setObjectName("LabelDevice");
  LabelDevice->setTextInteractionFlags(Qt::TextSelectableByMouse);
  CommandOK = new QPushButton(this);
  CommandOK->setObjectName("CommandOK");
  CommandOK->setDefault(true);
  CommandCancel = new QPushButton(this);
  CommandCancel->setObjectName("CommandCancel");
  ReShowComPortTimer = new QTimer(this);
  ReShowComPortTimer->setObjectName("ReShowComPortTimer");
  ReShowComPortTimer->setInterval(1000);

  auto* grid = new QGridLayout(this);
  grid->addWidget(Label1, 0, 0);
  // The caption names the list for a screen reader.
  Label1->setBuddy(Combo1);
  // ... and the port chosen is heard with it.
  SpeakListValue(Combo1);
  grid->addWidget(Combo1, 0, 1);
  grid->addWidget(LabelDevice, 1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(CommandOK);
  buttons->addWidget(CommandCancel);
  grid->addLayout(buttons, 2, 0, 1, 2);
  grid->setColumnStretch(1, 1);
  setMinimumWidth(340);

  connect(Combo1, &QComboBox::activated, this, &FrmComSet::Combo1_Click);
  connect(Combo1, &QComboBox::currentIndexChanged, this, &FrmComSet::ShowDevice);
  connect(CommandOK, &QPushButton::clicked, this, &FrmComSet::CommandOK_Click);
  connect(CommandCancel, &QPushButton::clicked, this, &FrmComSet::CommandCancel_Click);
  connect(ReShowComPortTimer, &QTimer::timeout, this, &FrmComSet::ReShowComPortTimer_Timer);

  Form_Load();
}

FrmComSet::~FrmComSet() = default;

void FrmComSet::Form_Load() {
  app_.FinishPortCheck();
  const MessageTable& m = app_.messages;
  SetTag(this, kMsgSerialPortTitle);
  SetTag(Label1, kMsgPortLabel);
  SetNameWithValuePattern(m.Message(kMsgNameWithValue));
  setWindowTitle(m.Message(kMsgSerialPortTitle));
  Label1->setText(m.Message(kMsgPortLabel));
  SetOkCancelCaptions(this, m);

  int16_t first = 0;
  if (app_.osFlag) {
    // On that system the port list is not asked at all: every number is offered.
    Combo1->clear();
    for (int n = 1; n <= kFixedListSize; ++n) Combo1->addItem(QStringLiteral("COM%1").arg(n));
    first = 1;
  } else {
    first = ListPorts(ports_, Combo1, &app_.messages);
  }

  if (first < 1) {
    portId_ = first;
    Combo1->setCurrentIndex(-1);
  } else {
    SelectPort(app_.comPort);
  }
  ShowDevice();
  if (!app_.osFlag) ReShowComPortTimer->start();
}

void FrmComSet::SelectPort(int number) {
  int index = Combo1->findText(QStringLiteral("COM%1").arg(number), Qt::MatchExactly);
  if (index < 0) index = 0;
  Combo1->setCurrentIndex(index);
  bool ok = false;
  portId_ = NumberOfText(Combo1->itemText(index), &ok);
}

void FrmComSet::ReShowComPortTimer_Timer() {
  const QList<ComPort> ports = ports_.Ports();
  // An unchanged list is left alone, so an open drop-down is not disturbed;
  // the selection rules below give the same result either way.
  if (!SameItems(Combo1, ports)) FillPortList(Combo1, ports, &app_.messages);
  if (ports.isEmpty()) {
    portId_ = 0;
    Combo1->setCurrentIndex(-1);
  } else {
    SelectPort(portId_);
  }
  ShowDevice();
}

void FrmComSet::Combo1_Click() {
  bool ok = false;
  portId_ = Combo1->currentIndex() < 0 ? 0 : NumberOfText(Combo1->currentText(), &ok);
}

void FrmComSet::ShowDevice() {
  // The device and what its driver calls it ("/dev/ttyUSB0 (CP2102 USB to UART ...)").
  const int index = Combo1->currentIndex();
  LabelDevice->setText(index < 0 ? QString() : Combo1->itemData(index, Qt::ToolTipRole).toString());
}

void FrmComSet::CommandOK_Click() {
  if (Combo1->currentIndex() < 0) {
    app_.comPort = 0;
  } else {
    bool ok = false;
    const int16_t n = NumberOfText(Combo1->currentText(), &ok);
    if (ok) {
      app_.comPort = n;
      // The port serves this session either way; that it is forgotten at the
      // next start the user must know now.
      const QString settings = SettingsFilePath(app_.folder);
      FileFailure failure;
      if (!WriteSetting(settings, settings::kSection, settings::kComPort, QString::number(n),
                        &failure)) {
        app_.ui.Show(app_.messages.Message(kMsgPortNotKept)
                         .arg(QDir::toNativeSeparators(settings),
                              FileCauseText(app_.messages, failure.cause)),
                     UiButtons::Ok, UiIcon::Warning);
      }
    }
  }
  accept();
}

void FrmComSet::CommandCancel_Click() {
  reject();
}

void FrmComSet::done(int result) {
  ReShowComPortTimer->stop();
  QDialog::done(result);
}

}  // namespace kd52l
