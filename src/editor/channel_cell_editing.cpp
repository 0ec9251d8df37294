#include "editor/channel_cell_editing.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QValidator>
#include <algorithm>

#include "core/app_context.h"
#include "core/channel_grid_texts.h"
#include "core/ui.h"
#include "dialogs/accessibility.h"
#include "dialogs/dialog_messages.h"
#include "editor/channel_grid.h"
#include "editor/channel_table_model.h"
#include "editor/editor_messages.h"
#include "model/channel_edit.h"
#include "model/channel_rows.h"
#include "model/channel_table.h"
#include "model/value_codecs.h"

namespace kd52l {

namespace {

// Filters what may be typed or pasted into a text editor: characters that are
// not allowed are dropped rather than refusing the whole change, and the name
// editor turns lower-case letters into capitals.
class CharFilterValidator : public QValidator {
 public:
  CharFilterValidator(bool nameRules, QObject* parent)
      : QValidator(parent), nameRules_(nameRules) {}

  State validate(QString& input, int& pos) const override {
    QString out;
    out.reserve(input.size());
    int newPos = pos;
    for (int i = 0; i < input.size(); ++i) {
      QChar c = input[i];
      if (nameRules_ && c >= QLatin1Char('a') && c <= QLatin1Char('z')) c = c.toUpper();
      if (Allowed(c)) {
        out += c;
      } else if (i < pos) {
        --newPos;
      }
    }
    input = out;
    pos = newPos;
    return Acceptable;
  }

 private:
  bool Allowed(QChar c) const {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return true;
    if (nameRules_) return (u >= u'A' && u <= u'Z') || u == u'-';
    return u == u'.';
  }
  bool nameRules_;
};

std::string Latin1(const QString& text) {
  const QByteArray b = text.toLatin1();
  return std::string(b.constData(), static_cast<size_t>(b.size()));
}

int16_t ToInt16(const QString& text) {
  const int32_t v = ValOrDefault(Latin1(text), 0);
  return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX));
}

bool IsEnterKey(int key) {
  return key == Qt::Key_Return || key == Qt::Key_Enter;
}

}  // namespace

ChannelCellEditing::ChannelCellEditing(AppContext& app, DocumentHistory& history, ChannelGrid& grid,
                                       const ChannelGridTexts& texts)
    : QObject(&grid), app_(app), history_(history), grid_(grid), texts_(texts) {
  auto* text1 = new QLineEdit(&grid_);
  text1->setObjectName("Text1");
  text1->setMaxLength(9);
  text1->setValidator(new CharFilterValidator(false, text1));
  Text1 = text1;
  auto* text2 = new QLineEdit(&grid_);
  text2->setObjectName("Text2");
  text2->setMaxLength(6);
  text2->setValidator(new CharFilterValidator(true, text2));
  Text2 = text2;
  for (QLineEdit* e : {Text1, Text2}) e->setAlignment(Qt::AlignCenter);

  const EditionProfile& p = app_.profile;
  Combo_RX = nullptr;
  if (p.freeNetReceiveList) {
    Combo_RX = MakeCombo("Combo_RX");
    QStringList items{QString()};
    for (std::string_view f : kFreeNetFrequencies)
      items << QString::fromLatin1(f.data(), static_cast<int>(f.size()));
    Combo_RX->addItems(items);
  }
  Combo_WN = MakeCombo("Combo_WN");
  ComboB_WN = nullptr;
  if (p.bandwidthEditor == BandwidthEditor::TwoEntries) {
    Combo_WN->addItems({QStringLiteral("12.5KHz"), QStringLiteral("25KHz")});
    // Never shown: it maps the two editor entries onto the stored values 0 and 2.
    ComboB_WN = MakeCombo("ComboB_WN");
    ComboB_WN->addItems(texts_.bandwidth);
    connect(Combo_WN, &QComboBox::currentIndexChanged, this, [this] { Combo_WN_Click(); });
  } else {
    Combo_WN->addItems(texts_.bandwidth);
  }
  Combo_Power = MakeCombo("Combo_Power");
  Combo_RepLock = MakeCombo("Combo_RepLock");
  Combo_TxBan = MakeCombo("Combo_TxBan");
  Combo_Scan = MakeCombo("Combo_Scan");
  Combo_Reverse = MakeCombo("Combo_Reverse");
  Combo_Net = MakeCombo("Combo_Net");
  Combo_CodeType = MakeCombo("Combo_CodeType");
  ComboCTCSS = MakeCombo("ComboCTCSS");
  ComboDCS = MakeCombo("ComboDCS");
  Combo_SQL_Con = MakeCombo("Combo_SQL_Con");
  ComboCTCSS->addItems(texts_.ctcss);
  ComboDCS->setMaxVisibleItems(16);
  connect(Combo_CodeType, &QComboBox::activated, this,
          [this](int index) { Combo_CodeType_Click(index); });

  for (QWidget* e : Editors()) {
    e->hide();
    e->installEventFilter(this);
  }
}

ChannelCellEditing::~ChannelCellEditing() = default;

QComboBox* ChannelCellEditing::MakeCombo(const char* name) {
  auto* c = new QComboBox(&grid_);
  c->setObjectName(QLatin1String(name));
  c->setEditable(false);
  c->setFocusPolicy(Qt::StrongFocus);
  // A list says its chosen entry with its name: each change is announced
  // while the list is open (a hidden one is only being preset).
  connect(c, &QComboBox::currentIndexChanged, this, [c] {
    if (!c->isHidden()) AnnounceNameChange(c);
  });
  return c;
}

QList<QWidget*> ChannelCellEditing::Editors() const {
  QList<QWidget*> list;
  if (Combo_RX) list << Combo_RX;
  list << Text1 << Text2 << Combo_CodeType << ComboCTCSS << ComboDCS << Combo_WN << Combo_Power
       << Combo_Scan << Combo_TxBan << Combo_Reverse << Combo_Net << Combo_RepLock << Combo_SQL_Con;
  if (ComboB_WN) list << ComboB_WN;
  return list;
}

QComboBox* ChannelCellEditing::ListEditorOfColumn(int column) const {
  switch (column) {
    case kColWN:
      return Combo_WN;
    case kColPower:
      return Combo_Power;
    case kColRepLock:
      return Combo_RepLock;
    case kColTxBan:
      return Combo_TxBan;
    case kColScan:
      return Combo_Scan;
    case kColReverse:
      return Combo_Reverse;
    case kColNet:
      return Combo_Net;
    case kColSqlCon:
      return Combo_SQL_Con;
    default:
      return nullptr;
  }
}

bool ChannelCellEditing::IsFreeNetLayout() const {
  return kd52l::IsFreeNetLayout(app_.profile, app_.data.band.variant);
}

// ---- Texts ------------------------------------------------------------------

void ChannelCellEditing::BuildToneLists() {
  // The DCS list is built once with the texts; the tone lists only ever appear
  // as editors.
  ComboDCS->clear();
  ComboDCS->addItems(texts_.dcs);
}

namespace {

void FillList(QComboBox* combo, const QStringList& items) {
  // Same positions, new texts: a selection keeps its meaning.
  if (combo->count() != items.size()) {
    const int keep = combo->currentIndex();
    combo->clear();
    combo->addItems(items);
    combo->setCurrentIndex(std::min(keep, static_cast<int>(items.size()) - 1));
    return;
  }
  for (int i = 0; i < items.size(); ++i) combo->setItemText(i, items[i]);
}

}  // namespace

void ChannelCellEditing::LoadLists() {
  // A list's name is heard with its chosen entry, in the language's words.
  SetNameWithValuePattern(app_.messages.Message(kMsgNameWithValue));
  if (!ComboB_WN) FillList(Combo_WN, texts_.bandwidth);
  FillList(Combo_Power, texts_.power);
  FillList(Combo_RepLock, texts_.lockMode);
  FillList(Combo_TxBan, texts_.txBan);
  FillList(Combo_Scan, texts_.scan);
  FillList(Combo_Reverse, texts_.reverse);
  FillList(Combo_Net, texts_.net);
  FillList(Combo_SQL_Con, texts_.sqlCon);
  FillList(Combo_CodeType, texts_.codeType);

  // What a screen reader says of an editor before it opens.
  for (int c = kColRxFre; c < kColSpare; ++c) {
    const QString caption = grid_.ColumnCaption(ChannelTableModel::ModelColumnOf(c));
    if (c == kColRxFre && Combo_RX) Combo_RX->setAccessibleName(caption);
    if (QComboBox* combo = ListEditorOfColumn(c)) combo->setAccessibleName(caption);
  }
  Text1->setAccessibleName(grid_.ColumnCaption(ChannelTableModel::ModelColumnOf(kColRxFre)));
  Text2->setAccessibleName(grid_.ColumnCaption(ChannelTableModel::ModelColumnOf(kColName)));
  const QString rxTone = grid_.ColumnCaption(ChannelTableModel::ModelColumnOf(kColRxTone));
  for (QComboBox* c : {Combo_CodeType, ComboCTCSS, ComboDCS}) c->setAccessibleName(rxTone);
  if (ComboB_WN) ComboB_WN->setAccessibleName(Combo_WN->accessibleName());
}

QWidget* ChannelCellEditing::OpenEditor() const {
  for (QWidget* e : Editors()) {
    if (!e->isHidden()) return e;
  }
  return nullptr;
}

bool ChannelCellEditing::IsEditor(const QWidget* widget) const {
  return widget && Editors().contains(const_cast<QWidget*>(widget));
}

QRect ChannelCellEditing::EditCellRect() const {
  return grid_.visualRect(
      grid_.Model()->index(ChannelOfRow(editRow_), ChannelTableModel::ModelColumnOf(editCol_)));
}

// ---- Opening an editor --------------------------------------------------------

void ChannelCellEditing::ShowEditor(QWidget* editor, const QRect& cell) {
  // The cell is in viewport coordinates; the editors live on the grid.
  QRect r = cell.translated(grid_.viewport()->pos());
  if (qobject_cast<QComboBox*>(editor))
    r.setHeight(std::max(cell.height(), editor->sizeHint().height()));
  editor->setGeometry(r);
  editor->setAccessibleName(grid_.EditorName(editRow_, editCol_));
  // The whole text is selected before the editor takes the focus: a
  // selection announced after the focus would cut off the editor's name.
  if (auto* line = qobject_cast<QLineEdit*>(editor)) line->selectAll();
  editor->show();
  editor->raise();
  editor->setFocus(Qt::OtherFocusReason);
  AnnounceOpenEditor(editor);
}

void ChannelCellEditing::AnnounceOpenEditor(QWidget* editor) {
  // Said again once the focus has arrived and everything the opening set
  // off has been told, so the editor's name ("TX Frequency, channel 1") is
  // the last thing a screen reader hears of it, every time.
  QTimer::singleShot(0, editor, [editor] {
    if (!editor->isHidden() && editor->hasFocus()) AnnounceNameChange(editor);
  });
}

void ChannelCellEditing::Open() {
  const int r = grid_.CurrentRow();
  const int c = grid_.CurrentCol();
  if (c <= 0 || c >= kColSpare || r <= 0) return;
  const int ch = ChannelOfRow(r);
  // The VFO has no name and no scan membership.
  if (ch == 0 && (c == kColName || c == kColScan)) return;

  editRow_ = r;
  editCol_ = c;
  // A list or tone value chosen with several rows selected goes to all of them.
  editTargets_ = {ch};
  if (c != kColRxFre && c != kColTxFre && c != kColName) {
    const std::vector<int> selected = grid_.SelectedChannels();
    if (selected.size() > 1 && std::find(selected.begin(), selected.end(), ch) != selected.end())
      editTargets_ = selected;
  }
  // What Escape puts back: the records as they are now, before any stage of
  // this editor stored anything.
  openedWith_.clear();
  for (int target : editTargets_) {
    if (target >= 0 && target < kChannelCount)
      openedWith_.emplace_back(target, app_.data.channels[target]);
  }
  toneStepKey_.clear();
  const QRect cell = EditCellRect();
  editorTop_ = cell.top();
  const QString text = grid_.CellText(r, c);
  const ChannelRecord& rec = app_.data.channels[ch];

  if (c == kColRxFre) {
    // Opens on empty rows too: typing a frequency there creates the channel.
    if (Combo_RX && IsFreeNetLayout()) {
      QStringList items;
      for (int i = 0; i < Combo_RX->count(); ++i) items << Combo_RX->itemText(i);
      Combo_RX->setCurrentIndex(ListFindText(items, text));
      ShowEditor(Combo_RX, cell);
    } else {
      Text1->setText(text);
      ShowEditor(Text1, cell);
    }
    return;
  }
  if (rec.Valid != 1) return;

  switch (c) {
    case kColTxFre:
      Text1->setText(text);
      ShowEditor(Text1, cell);
      return;
    case kColName:
      Text2->setText(text);
      ShowEditor(Text2, cell);
      return;
    case kColRxTone:
    case kColTxTone: {
      // Chosen while hidden, so the tone-type handler does not take it as the
      // user's choice.
      const int type = c == kColRxTone ? rec.RxCodeType : rec.TxCodeType;
      Combo_CodeType->setCurrentIndex(
          ListFindText(texts_.codeType, ListItemAt(texts_.codeType, type)));
      ShowEditor(Combo_CodeType, cell);
      return;
    }
    default:
      break;
  }
  QComboBox* combo = ListEditorOfColumn(c);
  if (!combo) return;
  QStringList items;
  for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
  combo->setCurrentIndex(ListFindText(items, text));
  if (combo == Combo_WN && ComboB_WN) Combo_WN_Click();
  ShowEditor(combo, cell);
}

void ChannelCellEditing::Combo_WN_Click() {
  if (!ComboB_WN) return;
  const int i =
      ComboB_WN->findText(Combo_WN->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
  ComboB_WN->setCurrentIndex(std::max(i, 0));
}

void ChannelCellEditing::Combo_CodeType_Click(int p) {
  if (Combo_CodeType->isHidden()) return;
  const int ch = ChannelOfRow(editRow_);
  if (ch < 0 || ch >= kChannelCount) return;
  const ChannelRecord& rec = app_.data.channels[ch];
  const bool rx = editCol_ == kColRxTone;
  const QRect at = Combo_CodeType->geometry();
  if (p == kToneCtcss) {
    const int index = rx ? rec.RxCtcss : rec.TxCtcss;
    ComboCTCSS->setCurrentIndex(ListFindText(texts_.ctcss, ListItemAt(texts_.ctcss, index)));
    ComboCTCSS->setGeometry(at);
    ComboCTCSS->setAccessibleName(Combo_CodeType->accessibleName());
    ComboCTCSS->show();
    ComboCTCSS->raise();
    ComboCTCSS->setFocus(Qt::OtherFocusReason);
    AnnounceOpenEditor(ComboCTCSS);
  } else if (p == kToneDcs) {
    const int position = rx ? rec.RxDcsInv * 512 + rec.RxDcs : rec.TxDcsInv * 512 + rec.TxDcs;
    ComboDCS->setCurrentIndex(ListFindText(texts_.dcs, ListItemAt(texts_.dcs, position)));
    ComboDCS->setGeometry(at);
    ComboDCS->setAccessibleName(Combo_CodeType->accessibleName());
    ComboDCS->show();
    ComboDCS->raise();
    ComboDCS->setFocus(Qt::OtherFocusReason);
    AnnounceOpenEditor(ComboDCS);
  }
  const bool hadFocus = Combo_CodeType->hasFocus();
  Combo_CodeType->hide();
  // The type is stored at once; the second stage stores only the tone.
  StoreOnTargets(editCol_, QString::number(p), ToneStage::Type);
  if (p != kToneCtcss && p != kToneDcs) {
    // "None" needs no second stage: show the result and the fields it reset.
    grid_.ShowCH_Data(ch);
    if (hadFocus || !grid_.hasFocus()) grid_.setFocus(Qt::OtherFocusReason);
  }
}

// ---- Closing and committing ---------------------------------------------------

void ChannelCellEditing::HideCellEditors() {
  bool hadFocus = false;
  for (QWidget* e : Editors()) {
    if (e->hasFocus()) hadFocus = true;
    e->hide();
  }
  // The grid is the only other control that takes the focus.
  if (hadFocus && !grid_.hasFocus()) grid_.setFocus(Qt::OtherFocusReason);
}

void ChannelCellEditing::PlaceCellEditors() {
  for (QWidget* e : Editors()) {
    if (!e->isHidden()) e->move(e->x(), grid_.viewport()->y() + editorTop_);
  }
}

void ChannelCellEditing::CancelEdit() {
  // The tone editor stores the type as soon as it is chosen; Escape in its
  // second stage (or an undo while it is open) leaves the records as they
  // were when the editor opened, and the history as if it never had.
  const bool restore = OpenEditor() && !toneStepKey_.isEmpty();
  std::vector<int> restored;
  if (restore) {
    history_.Record(
        EditStepName(editCol_, editTargets_),
        [&] {
          for (const auto& [ch, record] : openedWith_) {
            if (app_.data.channels[ch] == record) continue;
            app_.data.channels[ch] = record;
            restored.push_back(ch);
          }
        },
        QString(), toneStepKey_);
  }
  toneStepKey_.clear();
  HideCellEditors();
  grid_.ShowChannels(restored);
}

void ChannelCellEditing::Warn() {
  app_.ui.Show(app_.messages.Message(kMsgFrequencyInvalid), UiButtons::Ok, UiIcon::Warning);
}

void ChannelCellEditing::SaveOldGridData() {
  if (committing_) return;
  if (editRow_ < 1 || editCol_ < 1) return;
  committing_ = true;
  const int ch = ChannelOfRow(editRow_);
  const int col = editCol_;

  // Read the open editor, then close it before anything is stored: storing may
  // show a warning, and the grid getting the focus back after that box must
  // not commit a second time.
  enum class From {
    Nothing,
    Text1,
    ComboRx,
    Text2,
    List,
    ToneType,
    Ctcss,
    Dcs
  } from = From::Nothing;
  QString text;
  int position = -1;
  if (col == kColRxFre && !Text1->isHidden()) {
    from = From::Text1;
    text = Text1->text();
  } else if (col == kColRxFre && Combo_RX && !Combo_RX->isHidden()) {
    from = From::ComboRx;
    text = Combo_RX->currentText();
  } else if (col == kColTxFre && !Text1->isHidden()) {
    from = From::Text1;
    text = Text1->text();
  } else if (col == kColName && !Text2->isHidden()) {
    from = From::Text2;
    text = Text2->text();
  } else if (col == kColRxTone || col == kColTxTone) {
    if (!Combo_CodeType->isHidden()) {
      from = From::ToneType;
      position = Combo_CodeType->currentIndex();
    } else if (!ComboCTCSS->isHidden()) {
      from = From::Ctcss;
      position = ComboCTCSS->currentIndex();
    } else if (!ComboDCS->isHidden()) {
      from = From::Dcs;
      position = ComboDCS->currentIndex();
    }
  } else if (QComboBox* combo = ListEditorOfColumn(col); combo && !combo->isHidden()) {
    from = From::List;
    position = (combo == Combo_WN && ComboB_WN) ? ComboB_WN->currentIndex() : combo->currentIndex();
  }
  HideCellEditors();

  const bool valid = ch >= 0 && ch < kChannelCount && app_.data.channels[ch].Valid == 1;
  std::vector<int> shown{ch};
  switch (from) {
    case From::Nothing:
      break;
    case From::Text1:
    case From::ComboRx:
      if (col == kColRxFre) {
        EditResult result;
        history_.Record(EditStepName(col, {ch}),
                        [&] { result = StoreReceive(ch, text, from == From::ComboRx); });
        ShowWarnings(result);
      } else if (valid) {
        ModifyFreData(ch, kColTxFre, text);
      }
      break;
    case From::Text2:
      if (valid) ModifyFreData(ch, kColName, text);
      break;
    case From::List:
    case From::ToneType:
    case From::Ctcss:
    case From::Dcs: {
      const ToneStage stage = from == From::Ctcss ? ToneStage::Ctcss
                              : from == From::Dcs ? ToneStage::Dcs
                                                  : ToneStage::Type;
      StoreOnTargets(col, QString::number(position), from == From::List ? ToneStage::Type : stage);
      shown = editTargets_;
      break;
    }
  }
  grid_.ShowChannels(shown);
  // Committed: Escape has nothing left to take back.
  toneStepKey_.clear();
  committing_ = false;
}

EditResult ChannelCellEditing::StoreReceive(int ch, const QString& text, bool fromList) {
  const std::string bytes = Latin1(text);
  return fromList ? SetReceiveFrequencyFromList(app_.data, ch, bytes)
                  : SetReceiveFrequency(app_.data, ch, bytes);
}

void ChannelCellEditing::ShowWarnings(const EditResult& result) {
  for (int i = 0; i < result.warnings; ++i) Warn();
}

void ChannelCellEditing::ModifyFreData(int rID, int rCol, const QString& rValue, ToneStage rType) {
  if (rID < 0 || rID >= kChannelCount) return;
  EditResult result;
  history_.Record(EditStepName(rCol, {rID}),
                  [&] { result = ApplyFieldEdit(rID, rCol, rValue, rType); });
  ShowWarnings(result);
}

EditResult ChannelCellEditing::ApplyFieldEdit(int rID, int rCol, const QString& rValue,
                                              ToneStage rType) {
  RadioData& data = app_.data;
  const ChannelField field = static_cast<ChannelField>(rCol);
  switch (field) {
    case ChannelField::RxFre:
      return StoreReceive(rID, rValue, false);
    case ChannelField::TxFre:
      return SetTransmitFrequency(data, rID, Latin1(rValue));
    case ChannelField::Name:
      return SetName(data, rID, Latin1(rValue));
    case ChannelField::RxTone:
    case ChannelField::TxTone: {
      const ToneSide side = field == ChannelField::RxTone ? ToneSide::Rx : ToneSide::Tx;
      const int value = ToInt16(rValue);
      if (rType == ToneStage::Type) return SetToneType(data, rID, side, value);
      if (rType == ToneStage::Ctcss) return SetCtcssTone(data, rID, side, value);
      if (rType == ToneStage::Dcs) return SetDcsTone(data, rID, side, value);
      return {};
    }
    default:
      if (rCol >= kColWN && rCol <= kColSqlCon)
        return SetListField(data, rID, field, ToInt16(rValue));
      return {};
  }
}

void ChannelCellEditing::StoreOnTargets(int col, const QString& value, ToneStage stage) {
  std::vector<int> targets;
  for (int ch : editTargets_) {
    if (ch >= 0 && ch < kChannelCount && app_.data.channels[ch].Valid == 1) targets.push_back(ch);
  }
  if (targets.empty()) return;
  // The tone editor's type and tone are one step.
  const bool tone = col == kColRxTone || col == kColTxTone;
  QStringList list;
  for (int ch : targets) list << QString::number(ch);
  const QString key = QStringLiteral("tone %1: ").arg(col) + list.join(QLatin1Char(' '));
  const QString openKey = tone && stage == ToneStage::Type ? key : QString();
  if (!openKey.isEmpty()) toneStepKey_ = openKey;
  const QString joinKey = tone && stage != ToneStage::Type ? key : QString();
  int warnings = 0;
  history_.Record(
      EditStepName(col, targets),
      [&] {
        for (int ch : targets) warnings += ApplyFieldEdit(ch, col, value, stage).warnings;
      },
      openKey, joinKey);
  // One channel shows each warning as it always did; a bulk edit says it once.
  if (targets.size() == 1) {
    for (int i = 0; i < warnings; ++i) Warn();
  } else if (warnings > 0) {
    Warn();
  }
}

StepTitle ChannelCellEditing::EditStepName(int col, const std::vector<int>& targets) const {
  // The fields' names follow the grid's columns 1..13.
  const int field = kMsgFirstStepField + col - 1;
  if (targets.size() == 1)
    return StepTitle(kMsgStepEditOne, QString::fromStdString(ChannelLabel(targets.front())),
                     QString(), field);
  return StepTitle(kMsgStepEditMany, QString::number(targets.size()), QString(), field);
}

// ---- Scrolling ------------------------------------------------------------

void ChannelCellEditing::FollowScroll() {
  if (!OpenEditor() || editRow_ < 1) return;
  const int row = ChannelOfRow(editRow_);
  const int y = grid_.rowViewportPosition(row);
  if (y < 0 || y + grid_.rowHeight(row) > grid_.viewport()->height()) {
    // The edited row left the view: the editor closes and nothing is stored.
    HideCellEditors();
    return;
  }
  editorTop_ = y;
  PlaceCellEditors();
}

// ---- Keys ---------------------------------------------------------------

bool ChannelCellEditing::eventFilter(QObject* watched, QEvent* event) {
  auto* editor = qobject_cast<QWidget*>(watched);
  if (!editor || !Editors().contains(editor)) return QObject::eventFilter(watched, event);

  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    auto* combo = qobject_cast<QComboBox*>(editor);
    const bool popupOpen = combo && combo->view() && combo->view()->isVisible();
    if (!popupOpen &&
        (IsEnterKey(key->key()) || key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
      // Leaving the editor hands the focus to the grid, which commits.
      grid_.setFocus(Qt::TabFocusReason);
      return true;
    }
    if (!popupOpen && key->key() == Qt::Key_Escape) {
      CancelEdit();
      return true;
    }
  } else if (event->type() == QEvent::FocusIn) {
    // Back in a text box (after a warning, a menu): the whole text is
    // selected again; an unchanged selection is not announced again.
    if (auto* line = qobject_cast<QLineEdit*>(editor))
      QTimer::singleShot(0, line, [line] {
        if (line->selectedText() != line->text()) line->selectAll();
      });
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace kd52l
