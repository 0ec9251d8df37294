#include "dialogs/frm_option.h"
#include "dialogs/accessibility.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "core/app_context.h"
#include "core/core_messages.h"
#include "core/setting_texts.h"
#include "dialogs/apply_language.h"
#include "dialogs/dialog_messages.h"
#include "model/channel_table.h"
#include "model/value_codecs.h"

namespace kd52l {

namespace {

// Gap between a caption and its list: 30 twips.
constexpr int kLabelGap = 2;
constexpr int kListWidth = 150;
constexpr int kTextBoxWidth = 26;

// The frame each list belongs to and the row it takes there (-1: not placed).
struct Place {
  int frame;
  int row;
};
constexpr std::array<Place, 16> kComboPlace = {{
    {0, 0},    // 0 memory channel
    {5, 3},    // 1 step
    {5, 0},    // 2 time-out timer
    {2, 0},    // 3 microphone gain
    {3, 0},    // 4 automatic power-off
    {5, 2},    // 5 squelch level
    {2, 1},    // 6 speaker volume
    {5, 4},    // 7 scan method
    {0, 1},    // 8 display mode (shares its row with 13)
    {4, 0},    // 9 tail elimination mode
    {4, 1},    // 10 tail elimination frequency
    {5, 1},    // 11 SQL key
    {0, 2},    // 12 full band / memory
    {-1, -1},  // 13 channel memory, beside 8
    {2, 2},    // 14 key tone
    {3, 1},    // 15 power-on mode
}};

int PositionOrFirst(int value, int count) {
  return value >= 0 && value < count ? value : 0;
}

}  // namespace

FrmOption::FrmOption(AppContext& app, QWidget* parent) : QDialog(parent), app_(app) {
  setObjectName("FrmOption");
  SetTag(this, kMsgOptionsTitle);
  freeNetTimeout_ = app_.profile.shortTimeoutListFreeNet && app_.data.band.variant == 0;
  hideEditionBLists_ = app_.profile.hideFreeNetOptionLists;
  Build();
  Form_Load();
}

void FrmOption::Build() {
  for (int i = 0; i < 6; ++i) {
    Frame2[i] = new QGroupBox(this);
    Frame2[i]->setObjectName(ArrayName("Frame2", i));
    SetTag(Frame2[i], kMsgFirstOptionGroup + i);
  }
  Frame1 = new QGroupBox(this);
  Frame1->setObjectName("Frame1");

  for (int i = 0; i < 16; ++i) {
    Combo1[i] = new QComboBox(this);
    Combo1[i]->setObjectName(ArrayName("Combo1", i));
    Combo1[i]->setMinimumWidth(kListWidth);
    Combo1[i]->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    Label1[i] = new QLabel(this);
    Label1[i]->setObjectName(ArrayName("Label1", i));
    SetTag(Label1[i], kMsgFirstOptionCaption + i);
    Label1[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label1[i]->setBuddy(Combo1[i]);
    enterMovesOn_.Watch(Combo1[i]);
    connect(Combo1[i], &QComboBox::activated, this, [this, i] { Combo1_Click(i); });
  }
  Combo2 = new QComboBox(this);
  Combo2->setObjectName("Combo2");
  Combo2->setMinimumWidth(kListWidth);
  enterMovesOn_.Watch(Combo2);
  connect(Combo2, &QComboBox::activated, this, [this] { Combo2_Click(); });

  Label2 = new QLabel(this);
  Label2->setObjectName("Label2");
  SetTag(Label2, kMsgPowerOnText);
  Label2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  for (int i = 0; i < 6; ++i) {
    Text1[i] = new QLineEdit(this);
    Text1[i]->setObjectName(ArrayName("Text1", i));
    Text1[i]->setMaxLength(1);
    Text1[i]->setFixedWidth(kTextBoxWidth);
    Text1[i]->setAlignment(Qt::AlignCenter);
    // Only typed characters that the radio can show get in: no paste, no
    // drop, no input method composing other scripts.
    Text1[i]->setContextMenuPolicy(Qt::NoContextMenu);
    Text1[i]->setAcceptDrops(false);
    Text1[i]->setAttribute(Qt::WA_InputMethodEnabled, false);
    Text1[i]->installEventFilter(this);
  }
  Label2->setBuddy(Text1[0]);

  for (int i = 0; i < 4; ++i) {
    Check1[i] = new QCheckBox(this);
    Check1[i]->setObjectName(ArrayName("Check1", i));
    SetTag(Check1[i], kMsgFirstOptionCheck + i);
    enterMovesOn_.Watch(Check1[i]);
    connect(Check1[i], &QCheckBox::toggled, this, [this, i] { Check1_Click(i); });
  }
  Check2 = new QCheckBox(this);
  Check2->setObjectName("Check2");
  SetTag(Check2, kMsgPowerOnPassword);
  Text2 = new QLineEdit(this);
  Text2->setObjectName("Text2");
  Text2->setMaxLength(6);
  Label3 = new QLabel(this);
  Label3->setObjectName("Label3");
  SetTag(Label3, kMsgPowerOnPasswordText);
  for (QWidget* w : std::initializer_list<QWidget*>{Check2, Text2, Label3}) w->hide();

  QHBoxLayout* buttons = MakeOkCancelRow(this, &CommandOK, &CommandCancel);
  connect(CommandOK, &QPushButton::clicked, this, &FrmOption::CommandOK_Click);

  // Frames: caption column right-aligned against the list column.
  std::array<QGridLayout*, 6> grids{};
  for (int f = 0; f < 6; ++f) {
    grids[f] = new QGridLayout(Frame2[f]);
    grids[f]->setHorizontalSpacing(kLabelGap);
    grids[f]->setColumnStretch(1, 1);
  }
  for (int i = 0; i < 16; ++i) {
    const Place p = kComboPlace[i];
    if (p.frame < 0) continue;
    grids[p.frame]->addWidget(Label1[i], p.row, 0);
    if (i == 8) {
      // Display mode shares its row with the channel memory list, which shows
      // only in the channel display mode; together they span the width of the
      // full band / memory list below them.
      auto* pair = new QHBoxLayout;
      pair->setSpacing(3);  // 50 twips
      pair->addWidget(Combo1[kDisplayModeList], 1);
      pair->addWidget(Combo1[kBandMemoryBList]);
      Combo1[kBandMemoryBList]->setMinimumWidth(0);
      grids[p.frame]->addLayout(pair, p.row, 1);
    } else if (i == 2) {
      auto* stack = new QHBoxLayout;
      stack->setSpacing(0);
      stack->addWidget(Combo1[kTotList], 1);
      stack->addWidget(Combo2, 1);
      grids[p.frame]->addLayout(stack, p.row, 1);
    } else {
      grids[p.frame]->addWidget(Combo1[i], p.row, 1);
    }
  }
  Label1[13]->hide();
  auto* boxes = new QHBoxLayout;
  boxes->setSpacing(4);
  for (QLineEdit* t : Text1) boxes->addWidget(t);
  boxes->addStretch(1);
  grids[1]->addWidget(Label2, 0, 0);
  grids[1]->addLayout(boxes, 0, 1);

  auto* checks = new QGridLayout(Frame1);
  for (int i = 0; i < 4; ++i) checks->addWidget(Check1[i], i / 2, i % 2);

  auto* left = new QVBoxLayout;
  left->addWidget(Frame2[0]);
  left->addWidget(Frame2[1]);
  left->addWidget(Frame2[2]);
  left->addStretch(1);
  auto* right = new QVBoxLayout;
  right->addWidget(Frame2[3]);
  right->addWidget(Frame2[4]);
  right->addWidget(Frame2[5]);
  right->addStretch(1);
  auto* columns = new QHBoxLayout;
  columns->addLayout(left, 1);
  columns->addLayout(right, 1);
  auto* top = new QVBoxLayout(this);
  top->addLayout(columns);
  top->addWidget(Frame1);
  top->addLayout(buttons);
  top->setSizeConstraint(QLayout::SetFixedSize);

  // Edition-dependent lists: hidden, but still filled, shown and copied back.
  if (hideEditionBLists_) {
    for (int i : {7, 12, 13}) {
      Combo1[i]->hide();
      Label1[i]->hide();
    }
  }
  Combo2->setVisible(freeNetTimeout_);
  Combo1[kTotList]->setVisible(!freeNetTimeout_);
  // The time-out caption names whichever of its two lists is shown.
  Label1[kTotList]->setBuddy(freeNetTimeout_ ? Combo2 : Combo1[kTotList]);

  // Tab order follows the frames as the user reads them.
  const std::initializer_list<QWidget*> order = {Combo1[kMemChannelList],
                                                 Combo1[kDisplayModeList],
                                                 Combo1[kBandMemoryBList],
                                                 Combo1[kBandMemoryAList],
                                                 Text1[0],
                                                 Text1[1],
                                                 Text1[2],
                                                 Text1[3],
                                                 Text1[4],
                                                 Text1[5],
                                                 Combo1[kMicGainList],
                                                 Combo1[kVolumeList],
                                                 Combo1[kKeyToneList],
                                                 Combo1[kAutoPowerOffList],
                                                 Combo1[kPowerOnModeList],
                                                 Combo1[kTailModeList],
                                                 Combo1[kTailFreqList],
                                                 Combo1[kTotList],
                                                 Combo2,
                                                 Combo1[kSqlKeyList],
                                                 Combo1[kSqlLevelList],
                                                 Combo1[kStepList],
                                                 Combo1[kScanMethodList],
                                                 Check1[kRealtimeSaveCheck],
                                                 Check1[kChannelMenuOffCheck],
                                                 Check1[kInitDisabledCheck],
                                                 Check1[kFunctionLockCheck],
                                                 CommandOK,
                                                 CommandCancel};
  QWidget* previous = nullptr;
  for (QWidget* w : order) {
    if (previous) setTabOrder(previous, w);
    previous = w;
  }
}

void FrmOption::Form_Load() {
  loaded_ = false;
  const MessageTable& m = app_.messages;

  // Captions (window, frames, labels, check boxes) by their message numbers,
  // and the language's font.
  ApplyLanguage(this, m);
  SetOkCancelCaptions(this, m);
  // The six one-character boxes share one caption: a screen reader hears
  // which character each one is.
  for (int i = 0; i < 6; ++i) {
    QString name = m.Message(kMsgCharacterName);
    name.replace(QLatin1String("%1"), PlainCaption(Label2->text()));
    name.replace(QLatin1String("%2"), QString::number(i + 1));
    Text1[i]->setAccessibleName(name);
  }
  // Each caption ends right before its control: the caption columns of the
  // frames stacked in one column take the width of the widest caption, so the
  // lists line up as well.
  auto alignColumn = [](std::initializer_list<QGroupBox*> frames) {
    int width = 0;
    for (QGroupBox* f : frames)
      for (QLabel* l : f->findChildren<QLabel*>())
        if (!l->isHidden()) width = std::max(width, l->sizeHint().width());
    for (QGroupBox* f : frames)
      static_cast<QGridLayout*>(f->layout())->setColumnMinimumWidth(0, width);
  };
  alignColumn({Frame2[0], Frame2[1], Frame2[2]});
  alignColumn({Frame2[3], Frame2[4], Frame2[5]});

  FillLists();
  ShowWorkingCopy();
  loaded_ = true;
}

void FrmOption::FillLists() {
  // The same lists the printout reads its values from.
  const OptionChoiceLists choices = OptionChoices(app_.messages, app_.data.channels);
  for (int i = 0; i < kOptionListCount; ++i) SetItems(Combo1[i], choices.lists[i]);
  SetItems(Combo2, choices.shortTimeout);
}

int16_t* FrmOption::FieldOf(int i) {
  OptionRecord& o = work_;
  switch (i) {
    case kMemChannelList:
      return &o.MemChannel;
    case kStepList:
      return &o.StepIndex;
    case kTotList:
      return &o.Tot;
    case kMicGainList:
      return &o.MicGain;
    case kAutoPowerOffList:
      return &o.AutoPowerOff;
    case kSqlLevelList:
      return &o.SqlLevel;
    case kVolumeList:
      return &o.Volume;
    case kScanMethodList:
      return &o.ScanMethod;
    case kDisplayModeList:
      return &o.DisplayMode;
    case kTailModeList:
      return &o.TailMode;
    case kTailFreqList:
      return &o.TailFreq;
    case kSqlKeyList:
      return &o.SqlKey;
    case kBandMemoryAList:
      return &o.BandMemoryA;
    case kBandMemoryBList:
      return &o.BandMemoryB;
    case kKeyToneList:
      return &o.KeyTone;
    case kPowerOnModeList:
      return &o.PowerOnMode;
  }
  return nullptr;
}

void FrmOption::ShowWorkingCopy() {
  work_ = app_.data.header.Option;
  auto byText = [](QComboBox* combo, int value) {
    const QStringList items = ItemsOf(combo);
    ComboItems texts;
    for (const QString& s : items) texts.push_back(s.toStdString());
    combo->setCurrentIndex(ComboSelectText(texts, std::to_string(value)));
  };
  // A value a list cannot show is displayed as its first entry but stays in
  // the working copy until the user picks an entry of that list.
  byText(Combo1[kMemChannelList], work_.MemChannel + 1);
  byText(Combo1[kMicGainList], work_.MicGain);
  byText(Combo1[kVolumeList], work_.Volume);
  for (int i = 0; i < 16; ++i) {
    if (i == 0 || i == 3 || i == 6) continue;
    Combo1[i]->setCurrentIndex(PositionOrFirst(*FieldOf(i), Combo1[i]->count()));
  }
  if (freeNetTimeout_) {
    const int at = Combo2->findText(Combo1[kTotList]->currentText(),
                                    Qt::MatchExactly | Qt::MatchCaseSensitive);
    Combo2->setCurrentIndex(at >= 0 ? at : 0);
  }
  ApplyDisplayModeDependency();

  Check1[kRealtimeSaveCheck]->setChecked(work_.RealtimeSave != 0);
  Check1[kChannelMenuOffCheck]->setChecked(work_.ChannelMenuOff != 0);
  Check1[kInitDisabledCheck]->setChecked(work_.InitEnable == 0);  // the box says "disabled"
  Check1[kFunctionLockCheck]->setChecked(work_.FunctionLock != 0);

  const QString text = FromRecordText(PadRight(TrimName(work_.PowerOnText), kPowerOnTextLength));
  for (int i = 0; i < 6; ++i) {
    const QChar c = text.at(i);
    Text1[i]->setText(c == QLatin1Char(' ') ? QString() : QString(c));
  }
}

void FrmOption::ApplyDisplayModeDependency() {
  const bool channelDisplay = Combo1[kDisplayModeList]->currentIndex() == 0;
  if (hideEditionBLists_) {
    if (channelDisplay) {
      Combo1[kBandMemoryAList]->setEnabled(false);
      return;
    }
  } else {
    // The channel memory choice only means something while the radio shows
    // channels; beside the display mode it takes part of that list's width.
    Combo1[kBandMemoryBList]->setVisible(channelDisplay);
    if (channelDisplay) {
      Combo1[kBandMemoryAList]->setEnabled(false);
      return;
    }
  }
  if (Combo1[kBandMemoryBList]->currentIndex() != 0) {
    Combo1[kBandMemoryBList]->setCurrentIndex(0);
    Combo1_Click(13);
  }
  Combo1[kBandMemoryAList]->setEnabled(true);
}

void FrmOption::Combo1_Click(int i) {
  if (!loaded_) return;
  const int pos = Combo1[i]->currentIndex();
  switch (i) {
    case 0:
      work_.MemChannel =
          pos < 0 ? 0 : static_cast<int16_t>(Combo1[kMemChannelList]->currentText().toInt() - 1);
      break;
    case 3:
    case 6:
      if (pos >= 0) *FieldOf(i) = static_cast<int16_t>(Combo1[i]->currentText().toInt());
      break;
    default:
      if (pos >= 0) *FieldOf(i) = static_cast<int16_t>(pos);
      break;
  }
  if (i == 8) ApplyDisplayModeDependency();
}

void FrmOption::Combo2_Click() {
  if (!loaded_) return;
  const int at =
      Combo1[kTotList]->findText(Combo2->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (at < 0) return;
  Combo1[kTotList]->setCurrentIndex(at);
  Combo1_Click(2);
}

void FrmOption::Check1_Click(int i) {
  if (!loaded_) return;
  const int16_t v = Check1[i]->isChecked() ? 1 : 0;
  switch (i) {
    case 0:
      work_.RealtimeSave = v;
      break;
    case 1:
      work_.ChannelMenuOff = v;
      break;
    case 2:
      work_.InitEnable = static_cast<int16_t>(1 - v);
      break;
    case 3:
      work_.FunctionLock = v;
      break;
  }
}

void FrmOption::CommandOK_Click() {
  QString text;
  for (QLineEdit* box : Text1)
    text += box->text().isEmpty() ? QString(QLatin1Char(' ')) : box->text().left(1);
  work_.PowerOnText = PadRight(text.toLatin1().toStdString(), kPowerOnTextLength);
  app_.data.header.Option = work_;
  accept();
}

bool FrmOption::eventFilter(QObject* watched, QEvent* event) {
  auto* box = qobject_cast<QLineEdit*>(watched);
  if (box && std::find(Text1.begin(), Text1.end(), box) != Text1.end()) {
    if (event->type() == QEvent::KeyPress)
      return PowerOnTextKey(box, static_cast<QKeyEvent*>(event));
    if (event->type() == QEvent::FocusIn) {
      // After the click that gave the focus, so the click does not undo it.
      QTimer::singleShot(0, box, [box] { box->selectAll(); });
    }
  }
  return QDialog::eventFilter(watched, event);
}

bool FrmOption::PowerOnTextKey(QLineEdit* box, QKeyEvent* key) {
  if (key->matches(QKeySequence::Cut) || key->matches(QKeySequence::Copy) ||
      key->matches(QKeySequence::Paste)) {
    return true;
  }
  if (IsEnterKey(*key)) {
    FocusNext(box);
    return true;
  }
  const QString text = key->text();
  if (text.isEmpty()) return false;  // arrows, Delete: the box's own business
  const char16_t code = text.at(0).unicode();
  if (code == 24 || code == 22 || code == 3) return true;
  if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) return false;
  if (code > 127) return true;
  if (code < 32 || code == 127) return false;  // Backspace and the like
  QChar c(code);
  if (c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = c.toUpper();
  const bool taken = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                     (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || c == QLatin1Char('-');
  if (!taken) return true;
  // One character per box: it replaces what the box held, and the next box
  // takes the next character.
  box->setText(QString(c));
  FocusNext(box);
  return true;
}

}  // namespace kd52l
