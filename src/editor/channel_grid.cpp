#include "editor/channel_grid.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QClipboard>
#include <QComboBox>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QTimer>
#include <QValidator>
#include <charconv>
#include <cmath>

#include "core/app_context.h"
#include "core/channel_cell_text.h"
#include "core/channel_tsv.h"
#include "core/ui.h"
#include "editor/channel_cell_delegate.h"
#include "editor/channel_grid_accessible.h"
#include "editor/channel_table_model.h"
#include "editor/document_history.h"
#include "editor/editor_messages.h"
#include "editor/main_window_layout.h"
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

ChannelGrid::ChannelGrid(AppContext& app, DocumentHistory& history, QWidget* parent)
    : QTableView(parent), app_(app), history_(&history) {
  setObjectName("MSFlexGrid1");
  ChannelGridAccessible::InstallFactory();
  model_ = new ChannelTableModel(app.data, texts_, this);
  setModel(model_);
  model_->SetColours(GridColoursFor(palette()));
  setItemDelegate(new ChannelCellDelegate(this));

  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Several rows at once: Shift/Ctrl click and Shift+arrows on the cells, a
  // click on the channel labels selects whole rows. A single selected cell is
  // the current cell that the editors open on.
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setWordWrap(false);
  setTabKeyNavigation(true);
  setCornerButtonEnabled(false);
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  setFocusPolicy(Qt::StrongFocus);
  // Two hundred rows always need it; a fixed bar keeps the column fit exact.
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

  QHeaderView* h = horizontalHeader();
  h->setSectionResizeMode(QHeaderView::Fixed);
  h->setDefaultAlignment(Qt::AlignCenter);
  h->setHighlightSections(false);
  h->setSectionsClickable(false);
  h->setMinimumSectionSize(0);
  QHeaderView* v = verticalHeader();
  v->setSectionResizeMode(QHeaderView::Fixed);
  v->setDefaultAlignment(Qt::AlignCenter);
  v->setHighlightSections(true);
  v->setSectionsClickable(true);
  v->setMinimumSectionSize(0);

  // The top-left corner carries the caption of the label column.
  cornerButton_ = findChild<QAbstractButton*>();
  if (cornerButton_) cornerButton_->installEventFilter(this);

  // The editors are children of the grid itself rather than of its viewport:
  // a screen reader then finds the open editor under the table it edits.
  auto* text1 = new QLineEdit(this);
  text1->setObjectName("Text1");
  text1->setMaxLength(9);
  text1->setValidator(new CharFilterValidator(false, text1));
  Text1 = text1;
  auto* text2 = new QLineEdit(this);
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

ChannelGrid::~ChannelGrid() = default;

QComboBox* ChannelGrid::MakeCombo(const char* name) {
  auto* c = new QComboBox(this);
  c->setObjectName(QLatin1String(name));
  c->setEditable(false);
  c->setFocusPolicy(Qt::StrongFocus);
  return c;
}

QList<QWidget*> ChannelGrid::Editors() const {
  QList<QWidget*> list;
  if (Combo_RX) list << Combo_RX;
  list << Text1 << Text2 << Combo_CodeType << ComboCTCSS << ComboDCS << Combo_WN << Combo_Power
       << Combo_Scan << Combo_TxBan << Combo_Reverse << Combo_Net << Combo_RepLock << Combo_SQL_Con;
  if (ComboB_WN) list << ComboB_WN;
  return list;
}

QComboBox* ChannelGrid::ListEditorOfColumn(int column) const {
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

int ChannelGrid::Px(double twips) const {
  return static_cast<int>(std::lround(twips * logicalDpiY() / 1440.0));
}

bool ChannelGrid::IsFreeNetLayout() const {
  return kd52l::IsFreeNetLayout(app_.profile, app_.data.band.variant);
}

double ChannelGrid::FixedColumnsTwips() const {
  return IsFreeNetLayout() ? app_.profile.gridWidthThresholdFreeNet
                           : app_.profile.gridWidthThreshold;
}

// ---- Display ----------------------------------------------------------------

void ChannelGrid::InitGridSetup() {
  // The DCS list is built once with the texts; the tone lists only ever appear
  // as editors.
  ComboDCS->clear();
  ComboDCS->addItems(texts_.dcs);
  HideCellEditors();
  InitShowListContent();
}

void ChannelGrid::FillList(QComboBox* combo, const QStringList& items) {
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

void ChannelGrid::LoadShowList() {
  texts_.LoadLanguage(app_.messages);
  if (!ComboB_WN) FillList(Combo_WN, texts_.bandwidth);
  FillList(Combo_Power, texts_.power);
  FillList(Combo_RepLock, texts_.lockMode);
  FillList(Combo_TxBan, texts_.txBan);
  FillList(Combo_Scan, texts_.scan);
  FillList(Combo_Reverse, texts_.reverse);
  FillList(Combo_Net, texts_.net);
  FillList(Combo_SQL_Con, texts_.sqlCon);
  FillList(Combo_CodeType, texts_.codeType);

  // What a screen reader says of the grid and of an editor before it opens.
  setAccessibleName(AccessibleMessage(kMsgGridName));
  setAccessibleDescription(AccessibleMessage(kMsgGridDescription));
  for (int c = kColRxFre; c < kColSpare; ++c) {
    const QString caption = ColumnCaption(ChannelTableModel::ModelColumnOf(c));
    if (c == kColRxFre && Combo_RX) Combo_RX->setAccessibleName(caption);
    if (QComboBox* combo = ListEditorOfColumn(c)) combo->setAccessibleName(caption);
  }
  Text1->setAccessibleName(ColumnCaption(ChannelTableModel::ModelColumnOf(kColRxFre)));
  Text2->setAccessibleName(ColumnCaption(ChannelTableModel::ModelColumnOf(kColName)));
  const QString rxTone = ColumnCaption(ChannelTableModel::ModelColumnOf(kColRxTone));
  for (QComboBox* c : {Combo_CodeType, ComboCTCSS, ComboDCS}) c->setAccessibleName(rxTone);
  if (ComboB_WN) ComboB_WN->setAccessibleName(Combo_WN->accessibleName());
}

QString ChannelGrid::AccessibleMessage(int number) const {
  return app_.messages.Message(number);
}

QString ChannelGrid::ColumnCaption(int modelColumn) const {
  const int col = ChannelTableModel::GridColumnOf(modelColumn);
  if (col < 0 || col >= kGridColumns) return {};
  // The two-line tone captions are read as one line.
  QString text = texts_.headers.at(static_cast<size_t>(col));
  text.replace(QLatin1String("\r\n"), QLatin1String(" "));
  text.replace(QLatin1Char('\n'), QLatin1Char(' '));
  text.remove(QLatin1Char('\r'));
  return text.simplified();
}

QString ChannelGrid::EditorName(int row, int col) const {
  const int ch = ChannelOfRow(row);
  const QString caption = ColumnCaption(ChannelTableModel::ModelColumnOf(col));
  QString text = AccessibleMessage(ch == 0 ? kMsgEditorNameVfo : kMsgEditorName);
  text.replace(QLatin1String("%1"), caption);
  text.replace(QLatin1String("%2"), QString::fromStdString(ChannelLabel(ch)));
  return text;
}

void ChannelGrid::RememberSpokenText(int modelRow, int modelColumn, const QString& text) const {
  spokenText_.insert(modelRow * 64 + modelColumn, text);
}

void ChannelGrid::InitShowListContent() {
  setUpdatesEnabled(false);
  const int curRow = CurrentRow();
  const int curCol = CurrentCol();
  const int topValue = verticalScrollBar()->value();
  const int leftValue = horizontalScrollBar()->value();
  LoadShowList();
  model_->ResetAll();
  // A screen reader reads the whole table afresh after a reset.
  spokenText_.clear();

  // A reset forgets the headers' sizes: lay the grid out again.
  const QFontMetrics fm(font());
  const int twoLines = 2 * fm.lineSpacing() + 8;
  horizontalHeader()->setFixedHeight(std::max(Px(kGridHeaderRowTwips), twoLines));
  verticalHeader()->setDefaultSectionSize(std::max(Px(kGridRowTwips), fm.height() + 4));
  verticalHeader()->setFixedWidth(Px(kColumnWidthsTwips[0]));
  for (int c = 1; c < kGridColumns - 1; ++c)
    setColumnWidth(ChannelTableModel::ModelColumnOf(c),
                   Px(kColumnWidthsTwips[static_cast<size_t>(c)]));

  // The VFO row and, in the 149 MHz layout, the columns the service does not use.
  setRowHidden(0, !IsGridRecordShown(app_.profile, 0));
  for (int c = kColRxFre; c < kColSpare; ++c)
    setColumnHidden(ChannelTableModel::ModelColumnOf(c),
                    !IsGridColumnShown(app_.profile, app_.data.band.variant, c));
  FitLastColumn();

  if (curRow > 0 && curCol > 0) {
    SetCurrentCell(curRow, curCol);
  } else {
    SetCurrentCell(RowOfChannel(1), kColRxFre);
  }
  // The user keeps looking at the same rows after a refresh.
  verticalScrollBar()->setValue(topValue);
  horizontalScrollBar()->setValue(leftValue);
  if (cornerButton_) cornerButton_->update();
  setUpdatesEnabled(true);
}

void ChannelGrid::ShowAll_CH_Data() {
  model_->AllRowsChanged();
}

void ChannelGrid::ShowCH_Data(int rCHID) {
  model_->RowChanged(rCHID);
}

void ChannelGrid::FitLastColumn() {
  int used = verticalHeader()->width() + 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
  for (int c = 1; c < kColSpare; ++c) {
    const int section = ChannelTableModel::ModelColumnOf(c);
    if (!isColumnHidden(section)) used += columnWidth(section);
  }
  lastColumnPx_ = std::max(0, width() - used);
  setColumnWidth(ChannelTableModel::ModelColumnOf(kColSpare), lastColumnPx_);
}

// ---- Cells ------------------------------------------------------------------

int ChannelGrid::CurrentRow() const {
  const QModelIndex i = currentIndex();
  return i.isValid() ? RowOfChannel(i.row()) : 0;
}

int ChannelGrid::CurrentCol() const {
  const QModelIndex i = currentIndex();
  return i.isValid() ? ChannelTableModel::GridColumnOf(i.column()) : 0;
}

void ChannelGrid::SetCurrentCell(int row, int col) {
  const QModelIndex i = model_->index(ChannelOfRow(row), ChannelTableModel::ModelColumnOf(col));
  // Moving to a cell selects it alone, as a click does.
  if (i.isValid()) selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
}

QString ChannelGrid::CellText(int row, int col) const {
  return model_->CellText(row, col);
}

QWidget* ChannelGrid::OpenEditor() const {
  for (QWidget* e : Editors()) {
    if (!e->isHidden()) return e;
  }
  return nullptr;
}

QRect ChannelGrid::EditCellRect() const {
  return visualRect(
      model_->index(ChannelOfRow(editRow_), ChannelTableModel::ModelColumnOf(editCol_)));
}

// ---- Opening an editor --------------------------------------------------------

void ChannelGrid::ShowEditor(QWidget* editor, const QRect& cell) {
  // The cell is in viewport coordinates; the editors live on the grid.
  QRect r = cell.translated(viewport()->pos());
  if (qobject_cast<QComboBox*>(editor))
    r.setHeight(std::max(cell.height(), editor->sizeHint().height()));
  editor->setGeometry(r);
  editor->setAccessibleName(EditorName(editRow_, editCol_));
  editor->show();
  editor->raise();
  editor->setFocus(Qt::OtherFocusReason);
  if (auto* line = qobject_cast<QLineEdit*>(editor)) line->selectAll();
}

void ChannelGrid::MSFlexGrid1_DblClick() {
  const int r = CurrentRow();
  const int c = CurrentCol();
  if (c <= 0 || c >= kColSpare || r <= 0) return;
  const int ch = ChannelOfRow(r);
  // The VFO has no name and no scan membership.
  if (ch == 0 && (c == kColName || c == kColScan)) return;

  editRow_ = r;
  editCol_ = c;
  // A list or tone value chosen with several rows selected goes to all of them.
  editTargets_ = {ch};
  if (c != kColRxFre && c != kColTxFre && c != kColName) {
    const std::vector<int> selected = SelectedChannels();
    if (selected.size() > 1 && std::find(selected.begin(), selected.end(), ch) != selected.end())
      editTargets_ = selected;
  }
  const QRect cell = EditCellRect();
  editorTop_ = cell.top();
  const QString text = CellText(r, c);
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

void ChannelGrid::Combo_WN_Click() {
  if (!ComboB_WN) return;
  const int i =
      ComboB_WN->findText(Combo_WN->currentText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
  ComboB_WN->setCurrentIndex(std::max(i, 0));
}

void ChannelGrid::Combo_CodeType_Click(int p) {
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
  } else if (p == kToneDcs) {
    const int position = rx ? rec.RxDcsInv * 512 + rec.RxDcs : rec.TxDcsInv * 512 + rec.TxDcs;
    ComboDCS->setCurrentIndex(ListFindText(texts_.dcs, ListItemAt(texts_.dcs, position)));
    ComboDCS->setGeometry(at);
    ComboDCS->setAccessibleName(Combo_CodeType->accessibleName());
    ComboDCS->show();
    ComboDCS->raise();
    ComboDCS->setFocus(Qt::OtherFocusReason);
  }
  const bool hadFocus = Combo_CodeType->hasFocus();
  Combo_CodeType->hide();
  // The type is stored at once; the second stage stores only the tone.
  StoreOnTargets(editCol_, QString::number(p), ToneStage::Type);
  if (p != kToneCtcss && p != kToneDcs) {
    // "None" needs no second stage: show the result and the fields it reset.
    ShowCH_Data(ch);
    if (hadFocus || !hasFocus()) setFocus(Qt::OtherFocusReason);
  }
}

// ---- Closing and committing ---------------------------------------------------

void ChannelGrid::HideCellEditors() {
  bool hadFocus = false;
  for (QWidget* e : Editors()) {
    if (e->hasFocus()) hadFocus = true;
    e->hide();
  }
  // The grid is the only other control that takes the focus.
  if (hadFocus && !hasFocus()) setFocus(Qt::OtherFocusReason);
}

void ChannelGrid::PlaceCellEditors() {
  for (QWidget* e : Editors()) {
    if (!e->isHidden()) e->move(e->x(), viewport()->y() + editorTop_);
  }
}

void ChannelGrid::CancelEdit() {
  HideCellEditors();
}

void ChannelGrid::Warn() {
  app_.ui.Show(app_.messages.Message(kMsgFrequencyInvalid), UiButtons::Ok, UiIcon::Warning);
}

void ChannelGrid::SaveOldGridData() {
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
        history_->Record(EditStepName(col, {ch}),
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
  ShowChannels(shown);
  committing_ = false;
}

EditResult ChannelGrid::StoreReceive(int ch, const QString& text, bool fromList) {
  const std::string bytes = Latin1(text);
  return fromList ? SetReceiveFrequencyFromList(app_.data, ch, bytes)
                  : SetReceiveFrequency(app_.data, ch, bytes);
}

void ChannelGrid::ShowWarnings(const EditResult& result) {
  for (int i = 0; i < result.warnings; ++i) Warn();
}

void ChannelGrid::ModifyFreData(int rID, int rCol, const QString& rValue, ToneStage rType) {
  if (rID < 0 || rID >= kChannelCount) return;
  EditResult result;
  history_->Record(EditStepName(rCol, {rID}),
                   [&] { result = ApplyFieldEdit(rID, rCol, rValue, rType); });
  ShowWarnings(result);
}

EditResult ChannelGrid::ApplyFieldEdit(int rID, int rCol, const QString& rValue, ToneStage rType) {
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

void ChannelGrid::StoreOnTargets(int col, const QString& value, ToneStage stage) {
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
  const QString joinKey = tone && stage != ToneStage::Type ? key : QString();
  int warnings = 0;
  history_->Record(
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

StepTitle ChannelGrid::StepName(int number, const QString& a1, const QString& a2,
                                int a2Message) const {
  return StepTitle(number, a1, a2, a2Message);
}

StepTitle ChannelGrid::EditStepName(int col, const std::vector<int>& targets) const {
  // Field names 6540.. follow the grid's columns 1..13.
  const int field = 6540 + col - 1;
  if (targets.size() == 1)
    return StepName(6510, QString::fromStdString(ChannelLabel(targets.front())), QString(), field);
  return StepName(6511, QString::number(targets.size()), QString(), field);
}

// ---- Scrolling ------------------------------------------------------------

void ChannelGrid::scrollContentsBy(int dx, int dy) {
  QTableView::scrollContentsBy(dx, dy);
  MSFlexGrid1_Scroll();
}

void ChannelGrid::MSFlexGrid1_Scroll() {
  if (!OpenEditor() || editRow_ < 1) return;
  const int row = ChannelOfRow(editRow_);
  const int y = rowViewportPosition(row);
  if (y < 0 || y + rowHeight(row) > viewport()->height()) {
    // The edited row left the view: the editor closes and nothing is stored.
    HideCellEditors();
    return;
  }
  editorTop_ = y;
  PlaceCellEditors();
}

// ---- Row commands -----------------------------------------------------------

std::vector<int> ChannelGrid::SelectedChannels() const {
  std::vector<int> out;
  for (const QModelIndex& i : selectionModel()->selectedIndexes()) {
    if (!isRowHidden(i.row()) && (out.empty() || out.back() != i.row())) out.push_back(i.row());
  }
  if (out.empty() && currentIndex().isValid()) out.push_back(currentIndex().row());
  return NormalizeChannels(std::move(out));
}

QItemSelectionModel::SelectionFlags ChannelGrid::selectionCommand(const QModelIndex& index,
                                                                  const QEvent* event) const {
  QItemSelectionModel::SelectionFlags flags = QTableView::selectionCommand(index, event);
  // Extending the selection (Shift or Ctrl with a click or an arrow key)
  // selects channels: whole rows. A plain click or arrow selects the one cell
  // the editors open on.
  Qt::KeyboardModifiers mods;
  if (event && (event->type() == QEvent::KeyPress)) {
    mods = static_cast<const QKeyEvent*>(event)->modifiers();
  } else if (event &&
             (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove)) {
    mods = static_cast<const QMouseEvent*>(event)->modifiers();
  }
  if (mods & (Qt::ShiftModifier | Qt::ControlModifier)) flags |= QItemSelectionModel::Rows;
  return flags;
}

void ChannelGrid::SelectChannels(const std::vector<int>& channels) {
  if (channels.empty()) return;
  QItemSelection selection;
  const int last = model_->columnCount() - 1;
  for (int ch : channels) {
    if (ch >= 0 && ch < kChannelCount)
      selection.select(model_->index(ch, 0), model_->index(ch, last));
  }
  const int column = currentIndex().isValid() ? currentIndex().column()
                                              : ChannelTableModel::ModelColumnOf(kColRxFre);
  const QModelIndex first = model_->index(channels.front(), column);
  selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
  selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
  scrollTo(first);
}

void ChannelGrid::ShowChannels(const std::vector<int>& channels) {
  // A few rows redraw one by one; beyond that one signal is cheaper.
  if (channels.size() > 16) {
    ShowAll_CH_Data();
    return;
  }
  for (int ch : channels) {
    if (ch >= 0 && ch < kChannelCount) ShowCH_Data(ch);
  }
}

int ChannelGrid::CurrentChannel() const {
  return ChannelOfRow(CurrentRow());
}

// ---- Events -----------------------------------------------------------------

void ChannelGrid::focusInEvent(QFocusEvent* event) {
  QTableView::focusInEvent(event);
  // A screen reader is told that the focus is on the current cell, not just
  // somewhere in the table: after an editor, a dialog or a menu closed. Sent
  // once the widget's own focus notice has gone out, so the cell is the last
  // word.
  QTimer::singleShot(0, this, [this] {
    if (hasFocus() && !OpenEditor()) NotifyCurrentCellFocus(this);
  });
  // A menu opening and closing does not move the user's focus.
  if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::MenuBarFocusReason) return;
  SaveOldGridData();
  if (onChannelCommandsEnabled) onChannelCommandsEnabled(true);
}

// The table view's own notices number the cells as if every row and column
// were shown; the grid's accessible table counts only the visible ones, so
// the grid sends these notices itself.
void ChannelGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
  QAbstractItemView::currentChanged(current, previous);
  if (!current.isValid()) return;
  // The cell the user is on: a change to it is announced even before it was read.
  RememberSpokenText(current.row(), current.column(), current.data(Qt::DisplayRole).toString());
  if (hasFocus()) NotifyCurrentCellFocus(this);
}

void ChannelGrid::selectionChanged(const QItemSelection& selected,
                                   const QItemSelection& deselected) {
  QAbstractItemView::selectionChanged(selected, deselected);
  auto* table = static_cast<ChannelGridAccessible*>(QAccessible::queryAccessibleInterface(this));
  if (!table) return;
  auto notify = [table](const QItemSelection& s, QAccessible::Event type) {
    const QModelIndex i = s.indexes().value(0);
    if (!i.isValid()) return;
    if (QAccessibleInterface* cell = table->CellOfModel(i.row(), i.column())) {
      QAccessibleEvent event(cell, type);
      SendGridNotice(&event);
    }
  };
  notify(selected, QAccessible::SelectionAdd);
  notify(deselected, QAccessible::SelectionRemove);
}

void ChannelGrid::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                              const QList<int>& roles) {
  QTableView::dataChanged(topLeft, bottomRight, roles);
  // A cell whose text a screen reader holds tells it the new value: a stored
  // edit, the fields that followed it, a paste or an undo. (The notices cost
  // nothing while no reader listens; they are what the bridge passes on.)
  std::vector<std::pair<int, QString>> changed;
  for (auto it = spokenText_.begin(); it != spokenText_.end(); ++it) {
    const int r = it.key() / 64;
    const int c = it.key() % 64;
    if (r < topLeft.row() || r > bottomRight.row() || c < topLeft.column() ||
        c > bottomRight.column())
      continue;
    const QString now = model_->index(r, c).data(Qt::DisplayRole).toString();
    if (now == it.value()) continue;
    it.value() = now;
    changed.emplace_back(it.key(), now);
  }
  // Told after the walk: a listener reading the cells back updates the texts.
  for (const auto& [key, text] : changed) NotifyCellChanged(this, key / 64, key % 64, text);
}

void ChannelGrid::focusOutEvent(QFocusEvent* event) {
  QTableView::focusOutEvent(event);
  if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::MenuBarFocusReason) return;
  if (onChannelCommandsEnabled) onChannelCommandsEnabled(false);
}

void ChannelGrid::keyPressEvent(QKeyEvent* event) {
  // Keys an open editor did not use travel up to the grid; they must not move
  // the grid's cell under the editor.
  if (!hasFocus()) {
    event->ignore();
    return;
  }
  const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  if ((IsEnterKey(event->key()) || event->key() == Qt::Key_F2) && mods == Qt::NoModifier) {
    MSFlexGrid1_DblClick();
    event->accept();
    return;
  }
  QTableView::keyPressEvent(event);
}

void ChannelGrid::changeEvent(QEvent* event) {
  QTableView::changeEvent(event);
  // A theme switched to dark or high contrast while the program runs.
  if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
    model_->SetColours(GridColoursFor(palette()));
    viewport()->update();
    horizontalHeader()->viewport()->update();
    verticalHeader()->viewport()->update();
    if (cornerButton_) cornerButton_->update();
  }
}

void ChannelGrid::keyboardSearch(const QString&) {
  // Typing on the grid does not jump to a row that starts with the letters.
}

void ChannelGrid::mousePressEvent(QMouseEvent* event) {
  selectionBeforePress_ = SelectedChannels();
  QTableView::mousePressEvent(event);
}

void ChannelGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  QTableView::mouseDoubleClickEvent(event);
  const QModelIndex at = indexAt(event->position().toPoint());
  if (event->button() != Qt::LeftButton || !at.isValid()) return;
  const std::vector<int>& before = selectionBeforePress_;
  if (before.size() > 1 && std::find(before.begin(), before.end(), at.row()) != before.end()) {
    QItemSelection rows;
    for (int ch : before)
      rows.select(model_->index(ch, 0), model_->index(ch, model_->columnCount() - 1));
    selectionModel()->select(rows, QItemSelectionModel::Select);
  }
  MSFlexGrid1_DblClick();
}

bool ChannelGrid::eventFilter(QObject* watched, QEvent* event) {
  if (watched == cornerButton_ && event->type() == QEvent::Paint) {
    auto* button = static_cast<QWidget*>(watched);
    QPainter painter(button);
    QStyleOptionHeader opt;
    opt.initFrom(button);
    opt.state = QStyle::State_Enabled | QStyle::State_Raised;
    opt.rect = button->rect();
    opt.position = QStyleOptionHeader::OnlyOneSection;
    opt.orientation = Qt::Horizontal;
    opt.text = texts_.headers[kColLabel];
    opt.textAlignment = Qt::AlignCenter;
    opt.palette.setColor(QPalette::ButtonText, model_->Colours().headerInk);
    style()->drawControl(QStyle::CE_Header, &opt, &painter, button);
    return true;
  }
  auto* editor = qobject_cast<QWidget*>(watched);
  if (!editor || !Editors().contains(editor)) return QTableView::eventFilter(watched, event);

  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    auto* combo = qobject_cast<QComboBox*>(editor);
    const bool popupOpen = combo && combo->view() && combo->view()->isVisible();
    if (!popupOpen &&
        (IsEnterKey(key->key()) || key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
      // Leaving the editor hands the focus to the grid, which commits.
      setFocus(Qt::TabFocusReason);
      return true;
    }
    if (!popupOpen && key->key() == Qt::Key_Escape) {
      CancelEdit();
      return true;
    }
  } else if (event->type() == QEvent::FocusIn) {
    if (auto* line = qobject_cast<QLineEdit*>(editor))
      QTimer::singleShot(0, line, [line] { line->selectAll(); });
  }
  return QTableView::eventFilter(watched, event);
}

}  // namespace kd52l
