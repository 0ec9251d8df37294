// Every dialog as a user sees it, both editions in English and Chinese: every
// caption, list and button shows its whole text, captions end right before
// their fields, and nothing lies outside the window. With KD52L_SCREENSHOT_DIR
// set, the pictures are written there as <dialog>-<edition>-<language>.png.
#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cstring>
#include <functional>

#include "core/factory_test.h"
#include "dialogs/dialog_fixture.h"
#include "dialogs/frm_about.h"
#include "dialogs/frm_auto_test.h"
#include "dialogs/frm_emg.h"
#include "dialogs/frm_model.h"
#include "dialogs/frm_option.h"
#include "dialogs/frm_print_list.h"
#include "dialogs/frm_scan.h"
#include "model/model_information_record.h"
#include "model/radio_image.h"

namespace kd52l::test {
namespace {

struct LookCase {
  const char* dialog;
  const EditionProfile* profile;
  int band;
  int language;
};

std::string CaseName(const ::testing::TestParamInfo<LookCase>& info) {
  const LookCase& c = info.param;
  return std::string(c.dialog) + "_" + c.profile->edition + "_band" + std::to_string(c.band) +
         (c.language == 1 ? "_en" : "_zh");
}

class DialogLook : public ::testing::TestWithParam<LookCase>, public DialogFixture {
 protected:
  // Data that fill the dialogs as a user would meet them.
  void Fill() {
    Use({2, 3, 8, 15, 42});
    OptionRecord& o = option();
    o.PowerOnText = "HELLO ";
    o.MicGain = 8;
    o.Volume = 12;
    o.Tot = 3;
    o.ScanSettings[kScanOn] = 1;
    o.ScanSettings[kPriorityMode] = 3;
    o.ScanSettings[kPriorityCh1] = 1;
    o.ScanSettings[kPriorityCh2] = 7;
    o.ScanSettings[kRevertChannel] = 6;
    o.ScanSettings[kScanBackA] = 10;
    RadioImage image;
    auto put = [&](int address, const char* text) {
      std::memcpy(image.bytes.data() + address, text, std::strlen(text));
    };
    put(0x3D00, "KD52L");
    put(0x3D07, "0102");
    image[0x3D0B] = 1;
    image[0x3D0C] = 5;
    image[0x3D0D] = 1;
    put(0x3D19, "0755");
    put(0x3D20, "2024051500000001");
    put(0x3D30, "2024-05-15");
    put(0x3D40, "05-1-E-1");
    put(0x3D48, "U007");
    put(0x3D50, "2024-06-01");
    put(0x3D60, "SZ-RADIO-0815");
    put(0x3D70, "2024-05-20");
    put(0x3D80, "2024-05-28");
    put(0x3D90, "Li Ming");
    put(0x3DA0, "Replaced the antenna connector and the battery contacts.");
    GetModelInfo(image, data().modelInfo);
  }

  std::unique_ptr<QDialog> Make(const char* dialog) {
    const QString name = QLatin1String(dialog);
    if (name == "option") return std::make_unique<FrmOption>(*app);
    if (name == "scan") return std::make_unique<FrmScan>(*app);
    if (name == "emg") return std::make_unique<FrmEMG>(*app);
    if (name == "model") return std::make_unique<FrmModel>(*app, [] {});
    if (name == "print") return std::make_unique<FrmPrintList>(app->messages);
    if (name == "autotest") return std::make_unique<Frm_AutoTest>(*app, factory);
    if (name == "about")
      return std::make_unique<FrmAbout>(app->messages, app->profile, QStringLiteral("/bin/true"));
    return {};
  }

  FactoryTest factory;
};

TEST_P(DialogLook, TextsFitAndCaptionsMeetTheirFields) {
  const LookCase c = GetParam();
  Start(*c.profile, c.band, c.language);
  Fill();
  auto dlg = Make(c.dialog);
  ASSERT_NE(dlg, nullptr);
  dlg->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dlg.get(), 5000));
  QApplication::processEvents();

  const QRect window = dlg->rect();
  for (QWidget* w : dlg->findChildren<QWidget*>()) {
    if (!w->isVisible() || w->window() != dlg.get()) continue;
    const std::string what = w->objectName().toStdString() + " " + w->metaObject()->className();
    const QRect r(w->mapTo(dlg.get(), QPoint(0, 0)), w->size());
    EXPECT_TRUE(window.contains(r)) << what;
    if (auto* l = qobject_cast<QLabel*>(w); l && !l->text().isEmpty() && l->pixmap().isNull()) {
      EXPECT_GE(l->width(), l->fontMetrics().horizontalAdvance(l->text())) << what;
    }
    if (auto* b = qobject_cast<QAbstractButton*>(w)) {
      EXPECT_GE(b->width(), b->sizeHint().width()) << what;
    }
    if (auto* g = qobject_cast<QGroupBox*>(w)) {
      EXPECT_GE(g->width(), g->fontMetrics().horizontalAdvance(g->title()) + 10) << what;
    }
    if (auto* combo = qobject_cast<QComboBox*>(w)) {
      // The longest entry shows whole (room for the arrow included).
      int longest = 0;
      for (int i = 0; i < combo->count(); ++i)
        longest = std::max(longest, combo->fontMetrics().horizontalAdvance(combo->itemText(i)));
      EXPECT_GE(combo->width(), longest + 24) << what;
    }
    if (auto* line = qobject_cast<QLineEdit*>(w)) {
      EXPECT_GE(line->width(), line->fontMetrics().horizontalAdvance(line->text()) + 4) << what;
    }
  }
  // A caption ends right before its field: right-aligned labels whose right
  // edge is a few pixels left of a field on the same row.
  for (QLabel* l : dlg->findChildren<QLabel*>()) {
    if (!l->isVisible() || !l->buddy() || !l->buddy()->isVisible()) continue;
    const QRect lr(l->mapTo(dlg.get(), QPoint(0, 0)), l->size());
    const QRect fr(l->buddy()->mapTo(dlg.get(), QPoint(0, 0)), l->buddy()->size());
    const int gap = fr.left() - lr.right() - 1;
    EXPECT_GE(gap, 0) << l->objectName().toStdString();
    EXPECT_LE(gap, 10) << l->objectName().toStdString();
    EXPECT_TRUE(l->alignment() & Qt::AlignRight) << l->objectName().toStdString();
    EXPECT_LE(std::abs(lr.center().y() - fr.center().y()), 2) << l->objectName().toStdString();
  }
  EXPECT_LT(dlg->width(), 1000);
  EXPECT_LT(dlg->height(), 760);

  const QByteArray dir = qgetenv("KD52L_SCREENSHOT_DIR");
  if (!dir.isEmpty()) {
    QDir().mkpath(QString::fromLocal8Bit(dir));
    const QString file = QStringLiteral("%1/%2-%3-%4.png")
                             .arg(QString::fromLocal8Bit(dir), QLatin1String(c.dialog),
                                  QString(QChar::fromLatin1(c.profile->edition)).toLower(),
                                  c.language == 1 ? "en" : "zh");
    EXPECT_TRUE(dlg->grab().save(file)) << file.toStdString();
  }
}

std::vector<LookCase> AllCases() {
  std::vector<LookCase> cases;
  for (const char* d : {"option", "scan", "emg", "model", "print", "autotest", "about"}) {
    for (const EditionProfile* p : {&kEditionA, &kEditionB}) {
      // Edition A's option dialog is shown in the 149 MHz band (with the short
      // time-out list); everything else in the edition's start band.
      const int band = p == &kEditionA ? 0 : 1;
      for (int language : {1, 2}) cases.push_back({d, p, band, language});
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DialogLook, ::testing::ValuesIn(AllCases()), CaseName);

}  // namespace
}  // namespace kd52l::test
