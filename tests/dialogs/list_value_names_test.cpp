// The dialogs' drop-down lists as a screen reader hears them: the chosen
// entry is part of the list's name when it gets the focus, and every change of
// the entry is announced with the new name, in both languages.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <functional>
#include <memory>
#include <vector>

#include "dialogs/accessibility.h"
#include "dialogs/dialog_fixture.h"
#include "dialogs/dialog_messages.h"
#include "dialogs/frm_com_set.h"
#include "dialogs/frm_language.h"
#include "dialogs/frm_option.h"
#include "dialogs/frm_scan.h"

namespace kd52l::test {
namespace {

// The name-change notices sent while it lives, with the name each one carried
// (Qt passes notices on only while a desktop bridge is active, which the
// offscreen screen never has: the program's own notice listeners hear them).
class NameNotices {
 public:
  NameNotices() {
    current_ = this;
    listener_ = AddAccessibleNoticeListener([](QAccessibleEvent* e) { Handle(e); });
  }
  ~NameNotices() {
    RemoveAccessibleNoticeListener(listener_);
    current_ = nullptr;
  }
  // The names announced for `object`, oldest first.
  std::vector<QString> For(const QObject* object) const {
    std::vector<QString> out;
    for (const auto& [o, name] : seen_)
      if (o == object) out.push_back(name);
    return out;
  }

 private:
  static void Handle(QAccessibleEvent* event) {
    if (!current_ || event->type() != QAccessible::NameChanged) return;
    QAccessibleInterface* iface = event->accessibleInterface();
    current_->seen_.emplace_back(event->object(),
                                 iface ? iface->text(QAccessible::Name) : QString());
  }
  static inline NameNotices* current_ = nullptr;
  int listener_ = 0;
  std::vector<std::pair<const QObject*, QString>> seen_;
};

struct ListCase {
  const char* what;
  const EditionProfile* profile;
  int language;
  std::function<std::unique_ptr<QDialog>(AppContext&)> build;
};

class ListValueNames : public ::testing::TestWithParam<ListCase>, public DialogFixture {};

// The name a list had before it said its value: its label's text.
QString LabelOf(const QComboBox* combo) {
  for (const QLabel* label : combo->window()->findChildren<QLabel*>())
    if (label->buddy() == combo) return label->text().remove(QLatin1Char('&'));
  return combo->accessibleName();
}

TEST_P(ListValueNames, EveryListSaysItsEntryOnFocusAndAtEveryChange) {
  const ListCase& c = GetParam();
  Start(*c.profile, -1, c.language);
  NameNotices notices;
  std::unique_ptr<QDialog> dialog = c.build(*app);
  dialog->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get(), 5000));
  const QString pattern = Msg(kMsgNameWithValue);
  ASSERT_TRUE(pattern.contains(QLatin1String("%1")) && pattern.contains(QLatin1String("%2")));
  auto named = [&](const QString& name, const QString& value) {
    return QString(pattern).replace(QLatin1String("%1"), name).replace(QLatin1String("%2"), value);
  };
  int checked = 0;
  for (QComboBox* combo : dialog->findChildren<QComboBox*>()) {
    if (!combo->isVisible() || !combo->isEnabled() || combo->count() < 2) continue;
    SCOPED_TRACE(combo->objectName().toStdString());
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(combo);
    ASSERT_NE(iface, nullptr);
    const QString label = LabelOf(combo);
    ASSERT_FALSE(label.isEmpty());
    // On focus: the name with the entry chosen now.
    EXPECT_EQ(iface->text(QAccessible::Name), named(label, combo->currentText()));
    EXPECT_EQ(iface->text(QAccessible::Value), combo->currentText());
    // A change with the keys is announced with the new entry in the name.
    const int next = combo->currentIndex() + 1 < combo->count() ? combo->currentIndex() + 1 : 0;
    Choose(combo, next);
    const std::vector<QString> heard = notices.For(combo);
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back(), named(label, combo->itemText(next)));
    ++checked;
  }
  EXPECT_GT(checked, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, ListValueNames,
    ::testing::Values(ListCase{"options_A", &kEditionA, 1,
                               [](AppContext& a) { return std::make_unique<FrmOption>(a); }},
                      ListCase{"options_B_Chinese", &kEditionB, 2,
                               [](AppContext& a) { return std::make_unique<FrmOption>(a); }},
                      ListCase{"scan_B", &kEditionB, 1,
                               [](AppContext& a) { return std::make_unique<FrmScan>(a); }},
                      ListCase{"scan_B_Chinese", &kEditionB, 2,
                               [](AppContext& a) { return std::make_unique<FrmScan>(a); }},
                      ListCase{"language_Chinese", &kEditionA, 2,
                               [](AppContext& a) {
                                 return std::make_unique<FrmLanguage>(a.messages, [](int) {});
                               }}),
    [](const ::testing::TestParamInfo<ListCase>& info) { return std::string(info.param.what); });

TEST(NameWithValue, PutsTheValueAfterTheNameAndLeavesAnEmptyOneOut) {
  SetNameWithValuePattern(QStringLiteral("%1: %2"));
  EXPECT_EQ(NameWithValue(QStringLiteral("Power"), QStringLiteral("High")),
            QStringLiteral("Power: High"));
  EXPECT_EQ(NameWithValue(QStringLiteral("Power"), QString()), QStringLiteral("Power"));
  EXPECT_EQ(NameWithValue(QString(), QStringLiteral("High")), QStringLiteral("High"));
  // A pattern without both places is refused: the last good one stays.
  SetNameWithValuePattern(QStringLiteral("broken"));
  EXPECT_EQ(NameWithValue(QStringLiteral("A"), QStringLiteral("B")), QStringLiteral("A: B"));
  SetNameWithValuePattern(QString::fromUtf8("%1：%2"));
  EXPECT_EQ(NameWithValue(QStringLiteral("A"), QStringLiteral("B")), QString::fromUtf8("A：B"));
  SetNameWithValuePattern(QStringLiteral("%1: %2"));
}

}  // namespace
}  // namespace kd52l::test
