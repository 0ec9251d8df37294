#include "dialogs/frm_auto_test.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/app_context.h"
#include "core/core_messages.h"
#include "core/factory_test.h"
#include "core/file_problem_texts.h"
#include "core/replace_file_with.h"
#include "core/ui.h"
#include "dialogs/apply_language.h"
#include "dialogs/dialog_support.h"

namespace kd52l {

namespace {

// The window belongs to the production line and has its own fixed captions.
constexpr const char* kChecks[kExportFlagCount] = {
    "信道", "收音机", "AM",    "MSK",      "整机功能", "组信道",
    "DTMF", "2Tone",  "5Tone", "紧急报警", "通讯簿",   "信道扫描信息"};

}  // namespace

QString Frm_AutoTest::ExportFilter() {
  return QStringLiteral("电调生产频") + QStringLiteral(" (*.EPM)");
}

Frm_AutoTest::Frm_AutoTest(AppContext& app, FactoryTest& test, QWidget* parent)
    : QDialog(parent), app_(app), test_(test) {
  setObjectName("Frm_AutoTest");
  setWindowTitle(QStringLiteral("电调生产频设置"));

  auto* checks = new QGridLayout;
  int shown = 0;
  for (int i = 0; i < kExportFlagCount; ++i) {
    Check1[i] = new QCheckBox(QString::fromUtf8(kChecks[i]), this);
    Check1[i]->setObjectName(ArrayName("Check1", i));
    // The radio has channels and function settings; the other parts of the
    // station's format do not exist in it.
    if (i == kExportChannels || i == kExportOptions) {
      checks->addWidget(Check1[i], shown / 2, shown % 2);
      ++shown;
    } else {
      Check1[i]->hide();
    }
  }
  Check1[kExportChannels]->setChecked(true);
  Check1[kExportChannels]->setEnabled(false);
  checks->setHorizontalSpacing(24);

  Command1 = new QPushButton(QStringLiteral("导出"), this);
  Command1->setObjectName("Command1");
  Command1->setDefault(true);
  Command2 = new QPushButton(QStringLiteral("取消"), this);
  Command2->setObjectName("Command2");
  connect(Command1, &QPushButton::clicked, this, &Frm_AutoTest::Command1_Click);
  connect(Command2, &QPushButton::clicked, this, &QDialog::reject);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(Command1);
  buttons->addWidget(Command2);
  auto* top = new QVBoxLayout(this);
  top->addLayout(checks);
  top->addSpacing(8);
  top->addLayout(buttons);
  top->setSizeConstraint(QLayout::SetFixedSize);
  top->addStrut(280);

  ApplyLanguage(this, app_.messages);  // the font of the current language
  test_.active = true;
}

Frm_AutoTest::~Frm_AutoTest() {
  test_.active = false;
}

void Frm_AutoTest::done(int result) {
  test_.active = false;
  QDialog::done(result);
}

void Frm_AutoTest::Command1_Click() {
  for (int i = 0; i < kExportFlagCount; ++i) {
    test_.exportFlags[static_cast<size_t>(i)] = Check1[i]->isChecked() ? 1 : 0;
  }
  const auto path = app_.ui.ChooseSaveFile(QString(), ExportFilter(), QString(), QString());
  // A cancelled dialog ends the export; nothing is written under an empty name.
  if (!path || path->isEmpty()) return;

  test_.noneText = app_.messages.Message(kMsgNone);
  const EncodeResult encoded = RunFactoryExport(app_.data, test_);
  if (!encoded.ok) {
    // The station must not get a half-encoded image: report like a write does.
    app_.ui.Show(QString::fromStdString(encoded.error));
    accept();
    return;
  }
  const auto bytes = EncodeGb18030(ExportFileText(test_, app_.data.image));
  FileFailure failure;
  if (!bytes || !ReplaceFileWith(*path, *bytes, &failure)) {
    // The cause, when the file was the trouble, on the line after the fixed text.
    const QString cause = FileCauseText(app_.messages, failure.cause);
    app_.ui.Show(QStringLiteral("错误！文件无法操作！") +
                 (cause.isEmpty() ? QString() : QStringLiteral("\r\n") + cause));
  }
  accept();
}

}  // namespace kd52l
