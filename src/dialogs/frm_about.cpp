#include "dialogs/frm_about.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyle>
#include <QVBoxLayout>

#include "core/message_table.h"
#include "core/program_version.h"
#include "dialogs/apply_language.h"
#include "dialogs/dialog_messages.h"
#include "model/edition_profile.h"

namespace kd52l {

QStringList SystemInfoPrograms() {
  // Desktop programs that show the computer's hardware and system facts.
  return {QStringLiteral("gnome-system-monitor"),
          QStringLiteral("kinfocenter"),
          QStringLiteral("hardinfo2"),
          QStringLiteral("hardinfo"),
          QStringLiteral("mate-system-monitor"),
          QStringLiteral("xfce4-taskmanager")};
}

QString FindSystemInfoProgram() {
  for (const QString& name : SystemInfoPrograms()) {
    const QString path = QStandardPaths::findExecutable(name);
    if (!path.isEmpty()) return path;
  }
  return {};
}

QString FrmAbout::VersionText(const EditionProfile& profile) {
  return QStringLiteral("%1.%2.%3")
      .arg(profile.fileVersion.major)
      .arg(profile.fileVersion.minor)
      .arg(profile.fileVersion.revision);
}

QString FrmAbout::BuildText(const MessageTable& messages) {
  return messages.Message(kMsgAboutBuild).arg(ProgramVersion(), QString::fromLatin1(qVersion()));
}

FrmAbout::FrmAbout(const MessageTable& messages, const EditionProfile& profile, QWidget* parent)
    : FrmAbout(messages, profile, FindSystemInfoProgram(), parent) {}

FrmAbout::FrmAbout(const MessageTable& messages, const EditionProfile& profile,
                   QString systemInfoProgram, QWidget* parent, Launcher launch)
    : QDialog(parent),
      systemInfoProgram_(std::move(systemInfoProgram)),
      launch_(std::move(launch)) {
  setObjectName("FrmAbout");
  SetTag(this, kMsgAboutTitle);
  if (!launch_) {
    launch_ = [](const QString& program) { return QProcess::startDetached(program, {}); };
  }

  picIcon = new QLabel(this);
  picIcon->setObjectName("picIcon");
  const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
  picIcon->setPixmap(style()
                         ->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, this)
                         .pixmap(iconSize, iconSize));
  picIcon->setAlignment(Qt::AlignTop);
  lblTitle = new QLabel(this);
  lblTitle->setObjectName("lblTitle");
  lblVersion = new QLabel(this);
  lblVersion->setObjectName("lblVersion");
  lblBuild = new QLabel(this);
  lblBuild->setObjectName("lblBuild");
  CommandOK = new QPushButton(this);
  CommandOK->setObjectName("CommandOK");
  CommandOK->setDefault(true);
  CommandSysInfo = new QPushButton(this);
  CommandSysInfo->setObjectName("CommandSysInfo");
  SetTag(CommandSysInfo, kMsgSystemInfo);
  connect(CommandOK, &QPushButton::clicked, this, &QDialog::accept);
  connect(CommandSysInfo, &QPushButton::clicked, this, &FrmAbout::CommandSysInfo_Click);

  auto* texts = new QVBoxLayout;
  texts->addWidget(lblTitle);
  texts->addWidget(lblVersion);
  texts->addWidget(lblBuild);
  texts->addStretch(1);
  auto* upper = new QHBoxLayout;
  upper->addWidget(picIcon);
  upper->addSpacing(12);
  upper->addLayout(texts, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(CommandOK);
  buttons->addWidget(CommandSysInfo);
  auto* top = new QVBoxLayout(this);
  top->addLayout(upper);
  top->addSpacing(12);
  top->addLayout(buttons);
  top->setSizeConstraint(QLayout::SetFixedSize);
  top->addStrut(340);

  // The About box is translated by walking its controls, like the main window.
  ApplyLanguage(this, messages);
  SetOkCancelCaptions(this, messages);
  QFont titleFont = font();
  titleFont.setBold(true);
  titleFont.setPointSizeF(titleFont.pointSizeF() * 1.5);
  lblTitle->setFont(titleFont);
  lblTitle->setText(QString::fromLatin1(profile.programTitle.data(),
                                        static_cast<qsizetype>(profile.programTitle.size())));
  lblVersion->setText(messages.Message(kMsgVersion) + QLatin1Char(' ') + VersionText(profile));
  // What was built: the program's own version (as --version and the package
  // name it) and the Qt it runs on.
  lblBuild->setText(BuildText(messages));
  CommandSysInfo->setVisible(!systemInfoProgram_.isEmpty());
}

void FrmAbout::CommandSysInfo_Click() {
  // Only the program found on PATH, started without arguments: nothing the
  // user typed ever reaches a command line.
  if (!systemInfoProgram_.isEmpty()) launch_(systemInfoProgram_);
}

}  // namespace kd52l
