#pragma once
// Fresh program data of either edition with the real language files of the
// build, and the scripted Ui answering message boxes, for the dialog tests.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QStringList>
#include <QTest>
#include <memory>

#include "core/app_context.h"
#include "model/band_plan.h"
#include "model/channel_table.h"
// GCC 12 sees a moved-from std::optional<QString> in the scripted Ui as
// possibly uninitialised once everything is inlined; it is not.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include "support/scripted_ui.h"
#pragma GCC diagnostic pop

namespace kd52l::test {

class DialogFixture {
 public:
  // Chooses `position` in a list as a user does with the keyboard.
  static void Choose(QComboBox* c, int position) {
    c->setFocus();
    QTest::keyClick(c, Qt::Key_Home);
    for (int i = 0; i < position; ++i) QTest::keyClick(c, Qt::Key_Down);
    ASSERT_EQ(c->currentIndex(), position);
  }

  // New data of `profile` in `band` (the start band when negative), language
  // 1 English or 2 Chinese.
  void Start(const EditionProfile& profile, int band = -1, int language = 1) {
    app = std::make_unique<AppContext>(profile, QStringLiteral(KD52L_BIN_DIR), ui);
    app->messages.SetLanguageNumber(language);
    if (band >= 0 && band != app->data.band.variant) {
      SetBand(app->data, static_cast<int16_t>(band));
      DefaultChannelTable(app->data);
    }
  }

  RadioData& data() const { return app->data; }
  OptionRecord& option() const { return app->data.header.Option; }
  QString Msg(int n) const { return app->messages.Message(n); }
  // Puts memory channels into use (channel 1 already is in new data).
  void Use(std::initializer_list<int> channels) const {
    for (int ch : channels) SetChannelDefaults(app->data, ch, app->data.band.rxMin);
  }
  void Unuse(int ch) const { app->data.channels[ch].Valid = 0; }

  static QStringList Items(const QComboBox* c) {
    QStringList items;
    for (int i = 0; i < c->count(); ++i) items << c->itemText(i);
    return items;
  }

  ScriptedUi ui;
  std::unique_ptr<AppContext> app;
};

}  // namespace kd52l::test
