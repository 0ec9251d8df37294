// What a screen reader gets from the program, read through Qt's accessibility
// interfaces as the desktop bridge reads them: names of every control, the
// channel grid as a table of the visible cells, the editors under it, the
// notices after an edit and where the focus goes.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPalette>
#include <QSignalSpy>
#include <QStatusBar>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <functional>
#include <memory>
#include <set>

#include "core/channel_grid_texts.h"
#include "core/factory_test.h"
#include "dialogs/accessibility.h"
#include "dialogs/dialog_messages.h"
#include "dialogs/frm_auto_test.h"
#include "dialogs/frm_backups.h"
#include "dialogs/frm_com_set.h"
#include "dialogs/frm_csv_import.h"
#include "dialogs/frm_emg.h"
#include "dialogs/frm_pass_word.h"
#include "dialogs/frm_progress.h"
#include "editor/channel_grid_accessible.h"
#include "editor/channel_table_model.h"
#include "editor/editor_messages.h"
#include "files/channel_csv.h"
#include "link/port_list.h"
#include "model/channel_edit.h"
#include "support/dialog_closer.h"
#include "support/main_window_fixture.h"

namespace kd52l::test {
namespace {

// ---- Reading the accessible tree ---------------------------------------------------

// Roles of the controls a user operates.
bool IsInteractive(QAccessible::Role role) {
  switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::SpinBox:
    case QAccessible::Slider:
    case QAccessible::List:
    case QAccessible::Table:
    case QAccessible::Tree:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::PageTab:
    case QAccessible::Link:
      return true;
    default:
      return false;
  }
}

QString Describe(QAccessibleInterface* iface) {
  QObject* o = iface->object();
  return QStringLiteral("role %1 %2 (%3)")
      .arg(static_cast<int>(iface->role()))
      .arg(o ? o->objectName() : QStringLiteral("-"),
           o ? QLatin1String(o->metaObject()->className()) : QLatin1String("-"));
}

// The name a screen reader says for a control: its own, or on this desktop
// that of the label it is linked to (a drop-down list there is named by its
// chosen entry and says its caption through the link).
QString SpokenName(QAccessibleInterface* iface) {
  QString name = iface->text(QAccessible::Name).trimmed();
  for (const auto& [label, relation] : iface->relations(QAccessible::Label)) {
    (void)relation;
    const QString caption = label ? label->text(QAccessible::Name).trimmed() : QString();
    if (!name.startsWith(caption)) name = caption + QLatin1Char(' ') + name;
  }
  return name.trimmed();
}

// Every visible control a user operates that has no name, below `iface`.
void CollectUnnamed(QAccessibleInterface* iface, QStringList& out, int depth = 0) {
  if (!iface || !iface->isValid() || depth > 20) return;
  if (iface->state().invisible) return;
  const QAccessible::Role role = iface->role();
  if (IsInteractive(role) && SpokenName(iface).isEmpty()) out << Describe(iface);
  // The cells of tables and lists are their texts; the grid has its own tests.
  if (role == QAccessible::Table || role == QAccessible::List || role == QAccessible::Tree) return;
  for (int i = 0; i < iface->childCount(); ++i) CollectUnnamed(iface->child(i), out, depth + 1);
}

QStringList Unnamed(QWidget* window) {
  QStringList out;
  CollectUnnamed(QAccessible::queryAccessibleInterface(window), out);
  return out;
}

// The accessibility notices sent while an object lives. Qt hands notices to
// an update handler only while a desktop bridge is active, which the
// offscreen screen of the tests never has; the grid's own notices are also
// handed to its listeners, which is what is checked here. The walk through
// the real desktop bridge (tests/e2e/atspi_walk.py) checks the rest.
class EventLog {
 public:
  struct Seen {
    QAccessible::Event type;
    QAccessible::Role role;
    QString name;
    int row;
    int column;
    QObject* object;
  };
  EventLog() {
    current_ = this;
    QAccessible::setActive(true);
    previous_ = QAccessible::installUpdateHandler(&EventLog::Handle);
    listener_ = AddGridNoticeListener([](QAccessibleEvent* e) { Handle(e); });
  }
  ~EventLog() {
    RemoveGridNoticeListener(listener_);
    QAccessible::installUpdateHandler(previous_);
    QAccessible::setActive(false);
    current_ = nullptr;
  }
  std::vector<Seen> events;

  // The last event of `type` that was about a grid cell.
  const Seen* LastCellEvent(QAccessible::Event type) const {
    for (auto it = events.rbegin(); it != events.rend(); ++it)
      if (it->type == type && it->role == QAccessible::Cell) return &*it;
    return nullptr;
  }

 private:
  static void Handle(QAccessibleEvent* event) {
    if (!current_) return;
    QAccessibleInterface* iface = event->accessibleInterface();
    Seen s{event->type(),
           iface ? iface->role() : QAccessible::NoRole,
           iface ? iface->text(QAccessible::Name) : QString(),
           -1,
           -1,
           event->object()};
    if (iface && iface->tableCellInterface()) {
      s.row = iface->tableCellInterface()->rowIndex();
      s.column = iface->tableCellInterface()->columnIndex();
    }
    current_->events.push_back(s);
  }
  static inline EventLog* current_ = nullptr;
  QAccessible::UpdateHandler previous_ = nullptr;
  int listener_ = 0;
};

class Accessibility : public ::testing::Test, public MainWindowFixture {
 protected:
  QAccessibleInterface* Table() const { return QAccessible::queryAccessibleInterface(grid()); }
  ChannelGridAccessible* GridIface() const { return static_cast<ChannelGridAccessible*>(Table()); }
  // The exposed (row, column) of channel `ch`, grid column `col`.
  std::pair<int, int> Exposed(int ch, int col) const {
    return {GridIface()->ExposedRow(ch),
            GridIface()->ExposedColumn(ChannelTableModel::ModelColumnOf(col))};
  }
  QAccessibleInterface* CellIface(int ch, int col) const {
    const auto [r, c] = Exposed(ch, col);
    return Table()->tableInterface()->cellAt(r, c);
  }
  // The grid caption of a column on one line, as the editors are named.
  QString Caption(int col) const {
    return grid()->ColumnCaption(ChannelTableModel::ModelColumnOf(col));
  }
};

// ---- Names ---------------------------------------------------------------------

struct WindowCase {
  const char* what;
  const EditionProfile* profile;
  int language;
  // Opens the window: a menu entry of the main window, or built by the test.
  const char* menuEntry;
  std::function<std::unique_ptr<QWidget>(Accessibility&)> build;
};

class WindowNames : public Accessibility, public ::testing::WithParamInterface<WindowCase> {};

TEST_P(WindowNames, EveryVisibleControlHasAName) {
  const WindowCase& c = GetParam();
  Start(*c.profile);
  // As the window starts (English), or after a switch of language.
  if (c.language != 1) main->SetLanguage(c.language);
  // The main window with an editor open as well.
  if (!c.menuEntry && !c.build) {
    EXPECT_EQ(Unnamed(main.get()), QStringList());
    Use(5, app->data.band.rxMin);
    Open(5, kColPower);
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(Unnamed(main.get()), QStringList());
    return;
  }
  if (c.build) {
    std::unique_ptr<QWidget> w = c.build(*this);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get(), 5000));
    EXPECT_EQ(Unnamed(w.get()), QStringList()) << c.what;
    return;
  }
  QStringList unnamed;
  DialogCloser closer([&](QDialog* d) { unnamed = Unnamed(d); });
  Action(c.menuEntry)->trigger();
  ASSERT_EQ(closer.shown, 1) << c.what;
  EXPECT_EQ(unnamed, QStringList()) << c.what;
}

std::unique_ptr<QWidget> BuildEmg(Accessibility& t) {
  return std::make_unique<FrmEMG>(*t.app);
}
std::unique_ptr<QWidget> BuildPassword(Accessibility& t) {
  static std::string password;
  return std::make_unique<FrmPassWord>(t.app->messages, password);
}
std::unique_ptr<QWidget> BuildPorts(Accessibility& t) {
  static QTemporaryDir dir;
  return std::make_unique<FrmComSet>(
      *t.app, PortList(dir.filePath(QStringLiteral("settings.ini")), [] {
        return QList<SystemPort>{{QStringLiteral("ttyUSB0"), QStringLiteral("/dev/ttyUSB0"),
                                  QStringLiteral("USB serial")}};
      }));
}
std::unique_ptr<QWidget> BuildCsvImport(Accessibility& t) {
  const std::string csv = "Location,Name,Frequency\n3,ONE,145.500000\nx,BAD,1\n";
  return std::make_unique<FrmCsvImport>(t.app->data, ReadChannelCsv(csv, t.app->data),
                                        QStringLiteral("list.csv"), t.app->messages);
}
std::unique_ptr<QWidget> BuildBackups(Accessibility& t) {
  static QTemporaryDir dir;
  return std::make_unique<FrmBackups>(dir.path(), t.app->messages, t.ui,
                                      [](const QString&) { return false; });
}
std::unique_ptr<QWidget> BuildProgress(Accessibility& t) {
  return std::make_unique<FrmProgress>(t.app->messages, t.ui, 1, [] {});
}
std::unique_ptr<QWidget> BuildAutoTest(Accessibility& t) {
  static FactoryTest test;
  return std::make_unique<Frm_AutoTest>(*t.app, test);
}

INSTANTIATE_TEST_SUITE_P(
    AllWindows, WindowNames,
    ::testing::Values(WindowCase{"main A", &kEditionA, 1, nullptr, {}},
                      WindowCase{"main B", &kEditionB, 1, nullptr, {}},
                      WindowCase{"main B Chinese", &kEditionB, 2, nullptr, {}},
                      WindowCase{"options A", &kEditionA, 1, "MnuViewSetMode", {}},
                      WindowCase{"options B Chinese", &kEditionB, 2, "MnuViewSetMode", {}},
                      WindowCase{"scan list", &kEditionB, 1, "MnuViewScan", {}},
                      WindowCase{"model and band", &kEditionA, 1, "MnuModelInfo", {}},
                      WindowCase{"serial port", &kEditionA, 1, "MnuSetCom", {}},
                      WindowCase{"password", &kEditionB, 1, "MnuProPassWord", {}},
                      WindowCase{"language", &kEditionB, 2, "MnuSetLanguage", {}},
                      WindowCase{"about", &kEditionA, 1, "MnuHelpAbout", {}},
                      WindowCase{"backups", &kEditionA, 1, "mnuFileBackups", {}},
                      WindowCase{"print selection", &kEditionB, 1, "mnuFilePrint", {}},
                      WindowCase{"embedded message A", &kEditionA, 1, nullptr, BuildEmg},
                      WindowCase{"embedded message B Chinese", &kEditionB, 2, nullptr, BuildEmg},
                      WindowCase{"password built", &kEditionA, 2, nullptr, BuildPassword},
                      WindowCase{"ports with a device", &kEditionA, 1, nullptr, BuildPorts},
                      WindowCase{"CSV import", &kEditionB, 1, nullptr, BuildCsvImport},
                      WindowCase{"backups built", &kEditionB, 2, nullptr, BuildBackups},
                      WindowCase{"progress", &kEditionA, 1, nullptr, BuildProgress},
                      WindowCase{"factory test", &kEditionA, 1, nullptr, BuildAutoTest}),
    [](const ::testing::TestParamInfo<WindowCase>& info) {
      std::string name = info.param.what;
      for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

TEST_F(Accessibility, ToolbarButtonsAreNamedByTheirMenuEntriesAndThePortButtonHasNoTip) {
  Start(kEditionB);
  for (int language : {1, 2}) {
    if (language != 1) main->SetLanguage(language);
    const QAction* port = main->findChild<QAction*>(QStringLiteral("TCommPort"));
    ASSERT_NE(port, nullptr);
    QWidget* portButton = main->tbToolBar->widgetForAction(const_cast<QAction*>(port));
    ASSERT_NE(portButton, nullptr);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(portButton)->text(QAccessible::Name),
              PlainCaption(Action("MnuSetCom")->text()));
    EXPECT_TRUE(port->toolTip().isEmpty() || port->toolTip() == port->text());
    EXPECT_TRUE(portButton->toolTip().isEmpty());
    QWidget* open =
        main->tbToolBar->widgetForAction(main->findChild<QAction*>(QStringLiteral("TOpenFile")));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(open)->text(QAccessible::Name),
              PlainCaption(Action("mnuFileOpen")->text()));
    EXPECT_FALSE(PlainCaption(Action("mnuFileOpen")->text()).contains(QLatin1Char('&')));
  }
}

TEST(PlainCaption, DropsAccessKeys) {
  const std::pair<const char*, const char*> cases[] = {
      {"&Open", "Open"}, {"Save &As…", "Save As…"},       {"打开(&O)", "打开"},
      {"R&&D", "R&D"},   {"Serial &Port", "Serial Port"}, {"No key", "No key"},
  };
  for (const auto& [in, out] : cases)
    EXPECT_EQ(PlainCaption(QString::fromUtf8(in)), QString::fromUtf8(out)) << in;
}

TEST_F(Accessibility, CheckableMenuEntriesSayWhetherTheyAreSet) {
  Start(kEditionA);
  QAction* verify = Action("MnuProVerify");
  ASSERT_NE(verify, nullptr);
  verify->setChecked(false);
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(verify);
  ASSERT_NE(iface, nullptr);
  EXPECT_EQ(iface->role(), QAccessible::CheckBox);
  EXPECT_EQ(iface->text(QAccessible::Name), PlainCaption(verify->text()));
  EXPECT_TRUE(iface->state().checkable);
  EXPECT_FALSE(iface->state().checked);
  // The entry as its menu hands it out.
  QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(main->mnuPro);
  const int index = main->mnuPro->actions().indexOf(verify);
  ASSERT_GE(index, 0);
  EXPECT_EQ(menu->child(index), iface);
  EXPECT_EQ(iface->parent(), menu);
  iface->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
  EXPECT_TRUE(verify->isChecked());
  EXPECT_TRUE(iface->state().checked);
  verify->setChecked(false);
}

TEST_F(Accessibility, MenuEntriesAreReadWithoutTheirAccessKeySuffix) {
  Start(kEditionB);
  for (int language : {2, 1}) {
    SCOPED_TRACE(language);
    main->SetLanguage(language);
    for (const char* name : {"mnuFileOpen", "mnuFileSave", "MnuViewSetMode", "MnuCHCopy"}) {
      QAction* action = Action(name);
      ASSERT_NE(action, nullptr) << name;
      QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(action);
      ASSERT_NE(iface, nullptr) << name;
      const QString heard = iface->text(QAccessible::Name);
      EXPECT_EQ(heard, PlainCaption(action->text())) << name;
      EXPECT_FALSE(heard.contains(QLatin1Char('(')) || heard.contains(QLatin1Char('&')))
          << heard.toStdString();
      EXPECT_EQ(iface->role(), QAccessible::MenuItem) << name;
      EXPECT_FALSE(iface->state().checkable) << name;
      EXPECT_EQ(iface->actionInterface()->actionNames(),
                QStringList{QAccessibleActionInterface::pressAction()});
    }
    // The captions themselves stay as they are, with their access keys.
    if (language == 2) {
      EXPECT_TRUE(Action("mnuFileOpen")->text().contains(QStringLiteral("(&")));
    }
  }
}

TEST_F(Accessibility, PortListIsNamedByItsCaptionAndItsItemsDescribeTheDevice) {
  Start(kEditionA);
  std::unique_ptr<QWidget> w = BuildPorts(*this);
  auto* list = w->findChild<QComboBox*>(QStringLiteral("Combo1"));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->count(), 1);
  // The described item text stays; the device goes into the description.
  EXPECT_TRUE(list->itemText(0).startsWith(QStringLiteral("COM")));
  QAccessibleInterface* listIface = QAccessible::queryAccessibleInterface(list);
  const auto labels = listIface->relations(QAccessible::Label);
  ASSERT_EQ(labels.size(), 1);
  EXPECT_EQ(labels[0].first->object(), w->findChild<QLabel*>(QStringLiteral("Label1")));
  EXPECT_TRUE(SpokenName(listIface).startsWith(PlainCaption(app->messages.Message(1402))));
  QAccessibleInterface* items = QAccessible::queryAccessibleInterface(list->view());
  ASSERT_NE(items, nullptr);
  QAccessibleInterface* item =
      items->tableInterface() ? items->tableInterface()->cellAt(0, 0) : items->child(0);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->text(QAccessible::Name), list->itemText(0));
  EXPECT_EQ(item->text(QAccessible::Description), QStringLiteral("/dev/ttyUSB0 (USB serial)"));
}

TEST_F(Accessibility, PasswordFieldIsNamedAndNeverShowsItsText) {
  Start(kEditionA);
  std::unique_ptr<QWidget> w = BuildPassword(*this);
  w->show();
  auto* field = w->findChild<QLineEdit*>(QStringLiteral("Text1"));
  ASSERT_NE(field, nullptr);
  field->setFocus();
  QTest::keyClicks(field, QStringLiteral("4711"));
  ASSERT_EQ(field->text(), QStringLiteral("4711"));
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(field);
  EXPECT_EQ(SpokenName(iface), PlainCaption(app->messages.Message(3101)));
  EXPECT_FALSE(iface->text(QAccessible::Value).contains(QStringLiteral("4711")));
  if (QAccessibleTextInterface* text = iface->textInterface()) {
    EXPECT_FALSE(text->text(0, text->characterCount()).contains(QStringLiteral("4711")));
  }
}

TEST_F(Accessibility, DisabledInformationFieldsAreNamedAndReadable) {
  Start(kEditionB);
  app->data.modelInfo.AreaCode = "0755";
  std::unique_ptr<QWidget> w = BuildEmg(*this);
  w->show();
  for (QLineEdit* field : w->findChildren<QLineEdit*>()) {
    if (field->isHidden()) continue;
    EXPECT_FALSE(field->isEnabled()) << field->objectName().toStdString();
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(field);
    EXPECT_FALSE(SpokenName(iface).isEmpty()) << field->objectName().toStdString();
    EXPECT_EQ(iface->text(QAccessible::Value), field->text());
  }
}

// ---- The grid as a table -------------------------------------------------------

struct ShapeCase {
  const EditionProfile* profile;
  int band;
  int rows;
  int columns;
};

class GridShape : public Accessibility, public ::testing::WithParamInterface<ShapeCase> {};

TEST_P(GridShape, TableHoldsTheVisibleRowsAndColumnsAndEndStopsOnTheLastOne) {
  const ShapeCase& c = GetParam();
  Start(*c.profile, c.band);
  QAccessibleInterface* table = Table();
  ASSERT_NE(table, nullptr);
  ASSERT_NE(table->tableInterface(), nullptr);
  EXPECT_EQ(table->role(), QAccessible::Table);
  EXPECT_EQ(table->text(QAccessible::Name), Msg(kMsgGridName));
  EXPECT_EQ(table->tableInterface()->rowCount(), c.rows);
  EXPECT_EQ(table->tableInterface()->columnCount(), c.columns);
  EXPECT_EQ(table->childCount(), c.rows * c.columns);
  // Counted from what the view shows, not from the test's own figures.
  int shownRows = 0;
  for (int r = 0; r < grid()->Model()->rowCount(); ++r) shownRows += grid()->isRowHidden(r) ? 0 : 1;
  int shownColumns = 0;
  for (int col = kColRxFre; col < kColSpare; ++col)
    shownColumns += grid()->isColumnHidden(ChannelTableModel::ModelColumnOf(col)) ? 0 : 1;
  EXPECT_EQ(shownRows, c.rows);
  EXPECT_EQ(shownColumns, c.columns);
  // Each child is the cell at its place, with its column caption as header.
  QAccessibleInterface* last = table->child(c.rows * c.columns - 1);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->tableCellInterface()->rowIndex(), c.rows - 1);
  EXPECT_EQ(last->tableCellInterface()->columnIndex(), c.columns - 1);
  EXPECT_EQ(table->indexOfChild(last), c.rows * c.columns - 1);
  EXPECT_EQ(last->tableCellInterface()->columnHeaderCells().value(0)->text(QAccessible::Name),
            Caption(kColSqlCon));
  EXPECT_EQ(last->tableCellInterface()->rowHeaderCells().value(0)->text(QAccessible::Name),
            QStringLiteral("199"));
  EXPECT_EQ(table->child(c.rows * c.columns), nullptr);
  // The first row is channel 1 where the VFO row is hidden.
  EXPECT_EQ(table->tableInterface()->rowDescription(0), c.rows == 199 ? "1" : "VFO");
  // End goes to the last column with data, never to the spare column.
  Focus();
  grid()->SetCurrentCell(RowOfChannel(3), kColRxFre);
  QTest::keyClick(grid(), Qt::Key_End);
  EXPECT_EQ(grid()->CurrentCol(), kColSqlCon);
  // The label and spare columns are not cells of the table.
  EXPECT_EQ(GridIface()->ExposedColumn(ChannelTableModel::ModelColumnOf(kColSpare)), -1);
}

INSTANTIATE_TEST_SUITE_P(Editions, GridShape,
                         ::testing::Values(ShapeCase{&kEditionA, 0, 199, 8},
                                           ShapeCase{&kEditionA, 1, 199, 13},
                                           ShapeCase{&kEditionB, -1, 200, 13}));

TEST_F(Accessibility, CellsReadTheirTextAndSayWhenTheyAreDamaged) {
  Start(kEditionB);
  Use(5, 145.5);
  rec(5).Power = 9;  // no such power level
  main->ShowCH_Data(5);
  QAccessibleInterface* power = CellIface(5, kColPower);
  ASSERT_NE(power, nullptr);
  EXPECT_EQ(power->role(), QAccessible::Cell);
  EXPECT_EQ(power->text(QAccessible::Name), Cell(5, kColPower));
  // The description says where the cell is, and that it is damaged.
  const QString powerPlace = grid()->EditorName(RowOfChannel(5), kColPower);
  EXPECT_EQ(power->text(QAccessible::Description),
            powerPlace + QStringLiteral(", ") + Msg(kMsgDamagedCell));
  QAccessibleInterface* rx = CellIface(5, kColRxFre);
  EXPECT_EQ(rx->text(QAccessible::Name), QStringLiteral("145.50000"));
  EXPECT_EQ(rx->text(QAccessible::Description), grid()->EditorName(RowOfChannel(5), kColRxFre));
  // Mended: the damage goes from the description.
  rec(5).Power = 1;
  main->ShowCH_Data(5);
  EXPECT_EQ(power->text(QAccessible::Description), powerPlace);
}

// ---- Editors -------------------------------------------------------------------

struct EditorCase {
  const EditionProfile* profile;
  int band;
  int language;
  int ch;
  int col;
  const char* editor;
};

class EditorNames : public Accessibility, public ::testing::WithParamInterface<EditorCase> {};

TEST_P(EditorNames, EditorIsNamedByColumnAndChannelAndSitsUnderTheTable) {
  const EditorCase& c = GetParam();
  Start(*c.profile, c.band);
  if (c.language != 1) main->SetLanguage(c.language);
  if (c.ch > 0 && c.col != kColRxFre) Use(c.ch, app->data.band.rxMin);
  Open(c.ch, c.col);
  QWidget* editor = Editor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->objectName(), QLatin1String(c.editor));
  const QString channel = c.ch == 0 ? QString() : QString::number(c.ch);
  QString expected = Msg(c.ch == 0 ? kMsgEditorNameVfo : kMsgEditorName);
  expected.replace(QLatin1String("%1"), Caption(c.col));
  expected.replace(QLatin1String("%2"), channel);
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(editor);
  // A list says its chosen entry with its name ("Power, channel 5: High").
  if (auto* combo = qobject_cast<QComboBox*>(editor); combo && !combo->currentText().isEmpty()) {
    QString withValue = Msg(kMsgNameWithValue);
    withValue.replace(QLatin1String("%1"), expected);
    withValue.replace(QLatin1String("%2"), combo->currentText());
    expected = withValue;
  }
  EXPECT_EQ(iface->text(QAccessible::Name), expected);
  EXPECT_FALSE(Caption(c.col).contains(QLatin1Char('\n')));
  // Its parent is the table, and the table hands it out as its last child.
  QAccessibleInterface* table = Table();
  EXPECT_EQ(iface->parent(), table);
  const int index = table->childCount() - 1;
  EXPECT_EQ(table->child(index), iface);
  EXPECT_EQ(table->indexOfChild(iface), index);
  EXPECT_EQ(table->focusChild(), iface);
  // The receive list on an empty row is named though its value is empty.
  if (c.col == kColRxFre && c.ch == 9) {
    EXPECT_TRUE(iface->text(QAccessible::Value).isEmpty());
  }
  // Closed: the table has only its cells again.
  QTest::keyClick(editor, Qt::Key_Escape);
  EXPECT_EQ(Editor(), nullptr);
  EXPECT_EQ(table->childCount(), index);
}

INSTANTIATE_TEST_SUITE_P(
    Columns, EditorNames,
    ::testing::Values(EditorCase{&kEditionB, -1, 1, 5, kColRxFre, "Text1"},
                      EditorCase{&kEditionB, -1, 1, 5, kColTxFre, "Text1"},
                      EditorCase{&kEditionB, -1, 1, 5, kColName, "Text2"},
                      EditorCase{&kEditionB, -1, 1, 5, kColWN, "Combo_WN"},
                      EditorCase{&kEditionB, -1, 1, 5, kColPower, "Combo_Power"},
                      EditorCase{&kEditionB, -1, 2, 5, kColPower, "Combo_Power"},
                      EditorCase{&kEditionB, -1, 1, 5, kColRepLock, "Combo_RepLock"},
                      EditorCase{&kEditionB, -1, 1, 5, kColTxBan, "Combo_TxBan"},
                      EditorCase{&kEditionB, -1, 1, 5, kColScan, "Combo_Scan"},
                      EditorCase{&kEditionB, -1, 1, 5, kColReverse, "Combo_Reverse"},
                      EditorCase{&kEditionB, -1, 1, 5, kColNet, "Combo_Net"},
                      EditorCase{&kEditionB, -1, 1, 5, kColRxTone, "Combo_CodeType"},
                      EditorCase{&kEditionB, -1, 2, 5, kColTxTone, "Combo_CodeType"},
                      EditorCase{&kEditionB, -1, 1, 5, kColSqlCon, "Combo_SQL_Con"},
                      EditorCase{&kEditionB, -1, 1, 0, kColPower, "Combo_Power"},
                      EditorCase{&kEditionA, 0, 1, 9, kColRxFre, "Combo_RX"},
                      EditorCase{&kEditionA, 0, 2, 1, kColRxFre, "Combo_RX"}));

TEST_F(Accessibility, SecondToneStageKeepsTheNameOfTheCell) {
  Start(kEditionB);
  Use(5, 145.5);
  Open(5, kColRxTone);
  const QString name = Editor()->accessibleName();
  Pick(kToneCtcss);
  ASSERT_NE(Editor(), nullptr);
  EXPECT_EQ(Editor()->objectName(), QStringLiteral("ComboCTCSS"));
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(Editor());
  EXPECT_EQ(iface->text(QAccessible::Name),
            NameWithValue(name, qobject_cast<QComboBox*>(Editor())->currentText()));
  EXPECT_EQ(iface->parent(), Table());
}

// ---- What a reader hears while choosing and moving ---------------------------------

TEST_F(Accessibility, ListEditorSaysItsEntryWhenItOpensAndAtEveryChange) {
  for (int language : {1, 2}) {
    SCOPED_TRACE(language);
    Start(kEditionB);
    if (language != 1) main->SetLanguage(language);
    EventLog log;
    Use(5, 145.5);
    Open(5, kColPower);
    auto* combo = qobject_cast<QComboBox*>(Editor());
    ASSERT_NE(combo, nullptr);
    const QString place = grid()->EditorName(RowOfChannel(5), kColPower);
    auto named = [&](const QString& value) {
      return Msg(kMsgNameWithValue)
          .replace(QLatin1String("%1"), place)
          .replace(QLatin1String("%2"), value);
    };
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(combo);
    EXPECT_EQ(iface->text(QAccessible::Name), named(Cell(5, kColPower)));
    for (int position : {2, 0, 1}) {
      log.events.clear();
      Choose(position);
      const EventLog::Seen* heard = nullptr;
      for (const EventLog::Seen& e : log.events)
        if (e.type == QAccessible::NameChanged && e.object == combo) heard = &e;
      ASSERT_NE(heard, nullptr) << position;
      EXPECT_EQ(heard->name, named(combo->itemText(position)));
    }
    QTest::keyClick(combo, Qt::Key_Escape);
    // Back to English: the language is the program's setting, kept for the
    // tests after this one.
    if (language != 1) main->SetLanguage(1);
  }
}

struct OpenedCell {
  int ch;
  int col;
};

TEST_F(Accessibility, AnOpenedEditorsNameIsTheLastThingItSays) {
  Start(kEditionB);
  Use(5, 145.5);
  const OpenedCell cells[] = {{5, kColRxFre}, {5, kColTxFre},  {5, kColName},   {5, kColWN},
                              {5, kColPower}, {5, kColScan},   {5, kColRxTone}, {5, kColSqlCon},
                              {0, kColRxFre}, {41, kColRxFre}, {0, kColPower}};
  for (const OpenedCell& c : cells) {
    SCOPED_TRACE(grid()->EditorName(RowOfChannel(c.ch), c.col).toStdString());
    EventLog log;
    Open(c.ch, c.col);
    QWidget* editor = Editor();
    ASSERT_NE(editor, nullptr);
    // Once the focus is in and what the opening set off is told, the
    // editor's name is said again, and nothing of it comes after.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
          for (const EventLog::Seen& e : log.events)
            if (e.object == editor && e.type == QAccessible::NameChanged) return true;
          return false;
        },
        5000));
    QApplication::processEvents();
    const EventLog::Seen* last = nullptr;
    for (const EventLog::Seen& e : log.events)
      if (e.object == editor) last = &e;
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->type, QAccessible::NameChanged);
    EXPECT_TRUE(last->name.startsWith(grid()->EditorName(RowOfChannel(c.ch), c.col)))
        << last->name.toStdString();
    EXPECT_TRUE(editor->hasFocus());
    // A text box still opens with its whole text selected.
    if (auto* line = qobject_cast<QLineEdit*>(editor)) {
      EXPECT_EQ(line->selectedText(), line->text());
    }
    QTest::keyClick(editor, Qt::Key_Escape);
    ASSERT_EQ(Editor(), nullptr);
  }
}

TEST_F(Accessibility, EveryCellSaysWhereItIsAndAnEmptyChannelSaysSo) {
  for (int language : {1, 2}) {
    SCOPED_TRACE(language);
    Start(kEditionB);
    if (language != 1) main->SetLanguage(language);
    Use(5, 145.5);
    const QString notInUse = Msg(kMsgChannelNotInUse).replace(QLatin1String("%1"), "41");
    EXPECT_EQ(grid()->NotInUseText(41), notInUse);
    for (int col : {kColRxFre, kColName, kColPower, kColSqlCon}) {
      const QString caption = Caption(col);
      // A channel in use: its value, and where it is.
      EXPECT_EQ(CellIface(5, col)->text(QAccessible::Name), Cell(5, col));
      EXPECT_EQ(CellIface(5, col)->text(QAccessible::Description),
                Msg(kMsgEditorName).replace("%1", caption).replace("%2", "5"));
      // An empty one: blank on screen, "channel 41, not in use" to the ear.
      EXPECT_EQ(Cell(41, col), QString());
      EXPECT_EQ(CellIface(41, col)->text(QAccessible::Name), notInUse);
      EXPECT_EQ(CellIface(41, col)->text(QAccessible::Description),
                Msg(kMsgEditorName).replace("%1", caption).replace("%2", "41"));
    }
    // The VFO row is told apart from the channels.
    EXPECT_EQ(CellIface(0, kColPower)->text(QAccessible::Description),
              Msg(kMsgEditorNameVfo).replace("%1", Caption(kColPower)));
    EXPECT_EQ(CellIface(0, kColPower)->text(QAccessible::Name), Cell(0, kColPower));
    if (language != 1) main->SetLanguage(1);
  }
}

TEST_F(Accessibility, AChannelCreatedOrDeletedIsAnnouncedWithItsNewText) {
  EventLog log;
  Start(kEditionB);
  Use(5, 145.5);
  // The reader has read the empty channel's receive cell.
  const QString before = CellIface(7, kColRxFre)->text(QAccessible::Name);
  ASSERT_EQ(before, grid()->NotInUseText(7));
  Open(7, kColRxFre);
  Type(QStringLiteral("146.5"));
  PressEnter();
  ASSERT_EQ(Cell(7, kColRxFre), QStringLiteral("146.50000"));
  const auto [row, column] = Exposed(7, kColRxFre);
  bool renamed = false;
  for (const EventLog::Seen& e : log.events)
    renamed |= e.type == QAccessible::NameChanged && e.row == row && e.column == column &&
               e.name == QStringLiteral("146.50000");
  EXPECT_TRUE(renamed);
  // Emptied again: the cell says the channel is not in use.
  log.events.clear();
  Open(7, kColRxFre);
  Type(QString());
  PressEnter();
  ASSERT_EQ(Cell(7, kColRxFre), QString());
  renamed = false;
  for (const EventLog::Seen& e : log.events)
    renamed |= e.type == QAccessible::NameChanged && e.row == row && e.column == column &&
               e.name == grid()->NotInUseText(7);
  EXPECT_TRUE(renamed);
}

TEST_F(Accessibility, ScrollingTellsWhichCellsCameIntoViewAndWhichLeft) {
  Start(kEditionB);
  EventLog log;
  Focus();
  grid()->SetCurrentCell(RowOfChannel(1), kColRxFre);
  log.events.clear();
  QTest::keyClick(grid(), Qt::Key_End, Qt::ControlModifier);
  ASSERT_EQ(grid()->CurrentRow(), RowOfChannel(199));
  // The cells now in view say so; those that left say they are hidden, and
  // what each says agrees with the cell's state.
  bool bottomShown = false, topHidden = false;
  for (const EventLog::Seen& e : log.events) {
    if (e.role != QAccessible::Cell ||
        (e.type != QAccessible::ObjectShow && e.type != QAccessible::ObjectHide))
      continue;
    QAccessibleInterface* cell = Table()->tableInterface()->cellAt(e.row, e.column);
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(e.type == QAccessible::ObjectHide, static_cast<bool>(cell->state().offscreen))
        << e.row << "," << e.column;
    if (e.row >= 195) bottomShown |= e.type == QAccessible::ObjectShow;
    if (e.row <= 3) topHidden |= e.type == QAccessible::ObjectHide;
  }
  EXPECT_TRUE(bottomShown);
  EXPECT_TRUE(topHidden);
  // In the last row, exactly the cells now on screen were told.
  const int last = Exposed(199, kColRxFre).first;
  std::set<int> columns;
  for (const EventLog::Seen& e : log.events)
    if (e.type == QAccessible::ObjectShow && e.row == last) columns.insert(e.column);
  int onScreen = 0;
  for (int c = 0; c < Table()->tableInterface()->columnCount(); ++c) {
    const bool shown = !Table()->tableInterface()->cellAt(last, c)->state().offscreen;
    onScreen += shown ? 1 : 0;
    EXPECT_EQ(columns.count(c) == 1, shown) << c;
  }
  EXPECT_GE(onScreen, 8);
}

TEST_F(Accessibility, TheCurrentCellSaysHowManyChannelsAreSelected) {
  for (int language : {1, 2}) {
    SCOPED_TRACE(language);
    Start(kEditionB);
    if (language != 1) main->SetLanguage(language);
    EventLog log;
    Focus();
    grid()->SetCurrentCell(RowOfChannel(3), kColName);
    const QString place = grid()->EditorName(RowOfChannel(3), kColName);
    EXPECT_EQ(CellIface(3, kColName)->text(QAccessible::Description), place);
    log.events.clear();
    QTest::keyClick(grid(), Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(grid(), Qt::Key_Down, Qt::ShiftModifier);
    ASSERT_EQ(grid()->SelectedChannels(), (std::vector<int>{3, 4, 5}));
    const QString three = Msg(kMsgChannelsSelected).replace(QLatin1String("%1"), "3");
    const EventLog::Seen* told = log.LastCellEvent(QAccessible::DescriptionChanged);
    ASSERT_NE(told, nullptr);
    QAccessibleInterface* current = Table()->tableInterface()->cellAt(told->row, told->column);
    EXPECT_EQ(current->text(QAccessible::Description),
              grid()->EditorName(RowOfChannel(5), kColName) + QStringLiteral(", ") + three);
    // Back to one channel: said once more, and the count is gone.
    log.events.clear();
    QTest::keyClick(grid(), Qt::Key_Down);
    ASSERT_NE(log.LastCellEvent(QAccessible::DescriptionChanged), nullptr);
    EXPECT_EQ(CellIface(6, kColName)->text(QAccessible::Description),
              grid()->EditorName(RowOfChannel(6), kColName));
    if (language != 1) main->SetLanguage(1);
  }
}

// ---- Notices after a change --------------------------------------------------------

TEST_F(Accessibility, StoredValueIsReadAfreshAndAnnouncedWithTheFocusBackOnTheCell) {
  EventLog log;
  Start(kEditionB);
  Use(5, 145.5);
  Open(5, kColPower);
  QAccessibleInterface* before = CellIface(5, kColPower);
  const QString low = before->text(QAccessible::Name);
  Choose(1);  // middle
  PressEnter();
  ASSERT_EQ(Editor(), nullptr);
  const QString middle = Cell(5, kColPower);
  ASSERT_NE(middle, low);
  // A fresh query reads the stored value.
  EXPECT_EQ(CellIface(5, kColPower)->text(QAccessible::Name), middle);
  // The change was sent for that cell.
  const auto [row, column] = Exposed(5, kColPower);
  const EventLog::Seen* changed = log.LastCellEvent(QAccessible::ValueChanged);
  ASSERT_NE(changed, nullptr);
  EXPECT_EQ(changed->row, row);
  EXPECT_EQ(changed->column, column);
  EXPECT_EQ(changed->name, middle);
  // The focus is back on the cell, not just on the table.
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        const auto* focus = log.LastCellEvent(QAccessible::Focus);
        return focus && focus->row == row && focus->column == column;
      },
      5000))
      << "no focus event for the cell";
  ASSERT_NE(Table()->focusChild(), nullptr);
  EXPECT_EQ(Table()->focusChild()->tableCellInterface()->rowIndex(), row);
  EXPECT_EQ(Table()->focusChild()->tableCellInterface()->columnIndex(), column);
}

TEST_F(Accessibility, FieldsThatFollowAnEditAreAnnouncedToo) {
  EventLog log;
  Start(kEditionB);
  Use(5, 145.5);
  // The reader has read the transmit cell; then the receive frequency changes.
  CellIface(5, kColTxFre)->text(QAccessible::Name);
  Open(5, kColRxFre);
  Type(QStringLiteral("146.0"));
  PressEnter();
  ASSERT_EQ(Cell(5, kColTxFre), QStringLiteral("146.00000"));
  const auto [row, column] = Exposed(5, kColTxFre);
  bool announced = false;
  for (const EventLog::Seen& e : log.events)
    announced |= e.type == QAccessible::ValueChanged && e.row == row && e.column == column &&
                 e.name == QStringLiteral("146.00000");
  EXPECT_TRUE(announced);
}

TEST_F(Accessibility, ToneStoredInTheSecondStageIsAnnounced) {
  EventLog log;
  Start(kEditionB);
  Use(5, 145.5);
  Open(5, kColRxTone);
  Pick(kToneDcs);
  ASSERT_EQ(Editor()->objectName(), QStringLiteral("ComboDCS"));
  Choose(19);  // "023N"
  PressEnter();
  const QString shown = Cell(5, kColRxTone);
  ASSERT_TRUE(shown.contains(QStringLiteral("023"))) << shown.toStdString();
  const EventLog::Seen* changed = log.LastCellEvent(QAccessible::ValueChanged);
  ASSERT_NE(changed, nullptr);
  EXPECT_EQ(changed->name, shown);
  EXPECT_EQ(CellIface(5, kColRxTone)->text(QAccessible::Name), shown);
}

TEST_F(Accessibility, FocusReturnsToTheCellWhenADialogCloses) {
  Start(kEditionB);
  EventLog log;
  grid()->SetCurrentCell(RowOfChannel(1), kColPower);
  Focus();
  {
    DialogCloser closer;
    Action("MnuViewSetMode")->trigger();
    ASSERT_EQ(closer.shown, 1);
  }
  log.events.clear();
  Reactivate();
  const auto [row, column] = Exposed(1, kColPower);
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        const auto* focus = log.LastCellEvent(QAccessible::Focus);
        return focus && focus->row == row && focus->column == column;
      },
      5000))
      << "no focus event for the cell";
}

TEST_F(Accessibility, ArrowKeysAnnounceTheCellWithItsVisibleIndex) {
  EventLog log;
  Start(kEditionA, 0);  // hidden VFO row and five hidden columns
  Focus();
  grid()->SetCurrentCell(RowOfChannel(2), kColRxFre);
  log.events.clear();
  QTest::keyClick(grid(), Qt::Key_Right);
  // Column 2 to 5 are hidden in this band: the next cell is the name.
  ASSERT_EQ(grid()->CurrentCol(), kColName);
  const EventLog::Seen* focus = log.LastCellEvent(QAccessible::Focus);
  ASSERT_NE(focus, nullptr);
  EXPECT_EQ(focus->row, 1);  // channel 2 is the second row shown
  EXPECT_EQ(focus->column, 1);
  // Channel 2 is empty: its blank cell says so.
  ASSERT_EQ(Cell(2, kColName), QString());
  EXPECT_EQ(focus->name, grid()->NotInUseText(2));
}

TEST_F(Accessibility, ClockTicksAreNotAnnounced) {
  Start(kEditionB);
  EventLog log;
  auto* clock = main->findChild<QTimer*>(QStringLiteral("sbStatusBarClock"));
  auto* time = main->findChild<QLabel*>(QStringLiteral("sbStatusBarPanel3"));
  ASSERT_TRUE(clock && time);
  time->setText(QStringLiteral("stale"));
  QSignalSpy tick(clock, &QTimer::timeout);
  ASSERT_TRUE(tick.wait(5000));
  ASSERT_NE(time->text(), QStringLiteral("stale"));
  for (const EventLog::Seen& e : log.events)
    EXPECT_FALSE(e.object == time && e.type == QAccessible::NameChanged);
  // Asked, the panel says what it shows.
  const QString name = QAccessible::queryAccessibleInterface(time)->text(QAccessible::Name);
  EXPECT_TRUE(name.startsWith(Msg(kMsgTimePanel))) << name.toStdString();
  EXPECT_TRUE(name.endsWith(time->text())) << name.toStdString();
}

// ---- Colours -------------------------------------------------------------------

QPalette DarkPalette() {
  QPalette p;
  p.setColor(QPalette::Window, QColor(45, 45, 45));
  p.setColor(QPalette::WindowText, QColor(230, 230, 230));
  p.setColor(QPalette::Base, QColor(30, 30, 30));
  p.setColor(QPalette::AlternateBase, QColor(45, 45, 48));
  p.setColor(QPalette::Text, QColor(230, 230, 230));
  p.setColor(QPalette::Button, QColor(50, 50, 50));
  p.setColor(QPalette::ButtonText, QColor(230, 230, 230));
  p.setColor(QPalette::Highlight, QColor(42, 130, 218));
  p.setColor(QPalette::HighlightedText, Qt::black);
  p.setColor(QPalette::Link, QColor(110, 170, 255));
  return p;
}

QPalette HighContrastPalette() {
  QPalette p(Qt::black);
  p.setColor(QPalette::Base, Qt::black);
  p.setColor(QPalette::AlternateBase, Qt::black);
  p.setColor(QPalette::Text, Qt::yellow);
  p.setColor(QPalette::Button, Qt::black);
  p.setColor(QPalette::ButtonText, Qt::white);
  p.setColor(QPalette::WindowText, Qt::white);
  p.setColor(QPalette::Link, Qt::cyan);
  return p;
}

TEST(GridColours, LightPalettesKeepTheColoursDarkOnesTakeThemFromThePalette) {
  const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
  const QPalette light = fusion->standardPalette();
  const GridColours kept = GridColoursFor(light);
  EXPECT_EQ(kept.headerInk, QColor(0, 0, 155));
  EXPECT_EQ(kept.labelInk, QColor(0, 0, 255));
  EXPECT_EQ(kept.shade, QColor(250, 250, 240));
  for (const QPalette& p : {DarkPalette(), HighContrastPalette()}) {
    const GridColours c = GridColoursFor(p);
    const QColor button = p.color(QPalette::Button);
    const QColor text = p.color(QPalette::Text);
    EXPECT_GE(ContrastRatio(c.headerInk, button), 4.5);
    EXPECT_GE(ContrastRatio(c.labelInk, button), 4.5);
    EXPECT_GE(ContrastRatio(text, c.shade), 4.5);
    EXPECT_GE(ContrastRatio(text, c.damaged), 4.5);
    EXPECT_NE(c.shade, QColor(250, 250, 240));
  }
  EXPECT_NEAR(ContrastRatio(Qt::black, Qt::white), 21.0, 0.01);
}

TEST_F(Accessibility, GridFollowsAPaletteChangeAndADarkScreenshotIsKept) {
  Start(kEditionB);
  Use(2, 145.5);
  Use(3, 146.0);
  rec(3).Power = 9;  // damaged
  main->ShowListByData();
  const QModelIndex shaded = grid()->Model()->index(1, 0);  // channel 1
  EXPECT_EQ(shaded.data(Qt::BackgroundRole).value<QBrush>().color(), QColor(250, 250, 240));
  // A dark theme reaches the window as a palette change.
  main->setPalette(DarkPalette());
  const GridColours dark = GridColoursFor(grid()->palette());
  EXPECT_EQ(shaded.data(Qt::BackgroundRole).value<QBrush>().color(), dark.shade);
  EXPECT_EQ(
      grid()->Model()->headerData(0, Qt::Horizontal, Qt::ForegroundRole).value<QBrush>().color(),
      dark.headerInk);
  QApplication::processEvents();
  const QImage shot = main->grab().toImage();
  const QByteArray folder = qgetenv("KD52L_SCREENSHOT_DIR");
  if (!folder.isEmpty())
    shot.save(QString::fromLocal8Bit(folder) + QStringLiteral("/main-window-dark.png"));
  main->setPalette(QPalette());
  EXPECT_EQ(shaded.data(Qt::BackgroundRole).value<QBrush>().color(), QColor(250, 250, 240));
}

}  // namespace
}  // namespace kd52l::test
