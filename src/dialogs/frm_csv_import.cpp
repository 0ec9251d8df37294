/*
 * Reads a CSV channel list into the open data and writes the channels back out, with a summary
 * window between reading and applying. ImportChannelList reads the chosen file and lets
 * ReadChannelCsv parse it for the current data. It lets RowsPerBand count the rows each band would
 * take, then opens FrmCsvImport; only Apply hands the window's plan to ApplyChannelImport. The
 * window plans both placements once in its constructor, and ShowPlan redraws the counts, notices,
 * accessible names and per-line details from whichever plan the option buttons select.
 * ExportChannelList writes ExportChannelCsv's text over the chosen file and reports where it went.
 */
#include "dialogs/frm_csv_import.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>
#include <map>

#include "core/app_context.h"
#include "core/csv_reason_text.h"
#include "core/message_table.h"
#include "core/replace_file_with.h"
#include "core/ui.h"
#include "dialogs/accessibility.h"
#include "files/files_messages.h"
#include "files/safe_file.h"
#include "model/band_plan.h"

namespace kd52l {

namespace {

// Message numbers of the window's texts.
enum : int {
  kMsgTitle = 6103,
  kMsgAccepted = 6104,
  kMsgAdjusted = 6105,
  kMsgRefused = 6106,
  kMsgReplaced = 6107,
  kMsgReplace = 6108,
  kMsgAppend = 6109,
  kMsgApply = 6110,
  kMsgPlacement = 6111,
  kMsgFilter = 6112,
  kMsgCannotImport = 6113,
  kMsgCannotExport = 6114,
  kMsgExportTitle = 6117,
  kMsgLine = 6115,
  kMsgAdjustedNote = 6116,
  kMsgNone = 6118,
  kMsgExported = 6808,
  kMsgNamesReplaced = 7050,  // %1 the channels
  kMsgDetails = 6810,
  kMsgChannel = 6119,
  kMsgSkipped = 6600,
  kMsgChooseAppend = 6601,
  kMsgNoPlace = 6602,
  kMsgNote = 6603,
  kMsgFromZero = 6604,
  kMsgBetterBand = 6605,
  kMsgCancel = 102,
  kMsgFills = 7711,
  // kMsgNoPlace with the count in the singular or the plural.
  kMsgNoPlaceOne = 7745,
  kMsgNoPlaceMany = 7746,
  kMsgReasonCount = 7712,
  // The short name of each refusal (6620..6638): 7720..7738.
  kMsgReasonShortFirst = 7720,
};

// Channels are listed in the order given and are not sorted; an empty list shows the caller's
// `none` text instead.
QString ChannelList(const std::vector<int>& channels, const QString& none) {
  if (channels.empty()) return none;
  QStringList parts;
  for (int ch : channels) parts << QString::number(ch);
  return parts.join(QStringLiteral(", "));
}

// Channel numbers as runs: "7–199", "3, 5–9".
QString ChannelRanges(std::vector<int> channels, const QString& none) {
  if (channels.empty()) return none;
  // Works on its own sorted copy. For example, {9, 3, 5, 7, 8} sorts to 3, 5, 7, 8, 9 and forms
  // the runs 3, 5 and 7 to 9, shown as "3, 5, 7–9".
  std::sort(channels.begin(), channels.end());
  QStringList parts;
  for (size_t i = 0; i < channels.size();) {
    size_t j = i;
    while (j + 1 < channels.size() && channels[j + 1] == channels[j] + 1) ++j;
    parts << (j == i ? QString::number(channels[i])
                     : QString::number(channels[i]) + QChar(0x2013) + QString::number(channels[j]));
    i = j + 1;
  }
  return parts.join(QStringLiteral(", "));
}

// The refusals by reason, most frequent first: "433 outside the band, 31
// found no free channel".
QString RefusalsByReason(const ChannelImportPlan& plan, const MessageTable& m) {
  std::map<int, int> counts;  // message -> rows
  std::map<int, QString> firstText;
  for (const ImportRowResult& r : plan.results) {
    if (r.outcome != ImportOutcome::Refused) continue;
    // Rows that found no free channel are counted under one message whatever their own reason, so
    // they form a single group.
    const int message = r.noPlace ? kMsgCsvNoFreeChannel : r.reason.message;
    // The first refused row of each message keeps its full reason text, used when the message has
    // no short name.
    if (counts[message]++ == 0) firstText[message] = CsvReasonText(m, r.reason);
  }
  std::vector<std::pair<int, int>> order(counts.begin(), counts.end());
  // Most rows come first; stable_sort keeps equal counts in the map's ascending message order,
  // e.g. counts {A: 31, B: 433, C: 31} give B, A, C.
  std::stable_sort(order.begin(), order.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  QStringList parts;
  for (const auto& [message, rows] : order) {
    QString name;
    // Only messages from kMsgCsvModeNotFm to kMsgCsvNoFreeChannel have a short name, at the same
    // offset from kMsgReasonShortFirst; an empty short name falls back to the first row's text.
    if (message >= kMsgCsvModeNotFm && message <= kMsgCsvNoFreeChannel)
      name = m.Message(kMsgReasonShortFirst + message - kMsgCsvModeNotFm);
    if (name.isEmpty()) name = firstText[message];
    parts << m.Message(kMsgReasonCount).arg(QString::number(rows), name);
  }
  return parts.join(QStringLiteral(", "));
}

QString FolderOf(const RadioData& data) {
  // Untitled data have no folder of their own, so the file dialogs get an empty start folder.
  if (data.untitled) return QString();
  return QFileInfo(QString::fromLocal8Bit(data.dataFileName.c_str())).absolutePath();
}

}  // namespace

bool ImportChannelList(AppContext& app, QWidget* parent) {
  const MessageTable& m = app.messages;
  const auto path =
      app.ui.ChooseOpenFile(m.Message(kMsgTitle), m.Message(kMsgFilter), FolderOf(app.data));
  // Cancelling the file dialog or choosing an empty name leaves the data untouched and returns
  // false.
  if (!path || path->isEmpty()) return false;
  FileFailure failure;
  const auto bytes =
      ReadWholeFile(path->toLocal8Bit().toStdString(), &failure, kMaxChannelCsvSize + 1);
  ChannelCsvImport import;
  // A read failure goes into import.error, so it is reported by the same warning as a file that
  // ReadChannelCsv rejects.
  if (!bytes) {
    import.error = failure.text;
  } else {
    import = ReadChannelCsv(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), app.data);
  }
  if (!import.ok()) {
    app.ui.Show(m.Message(kMsgCannotImport) + QLatin1Char('\n') + *path + QLatin1Char('\n') +
                    QString::fromStdString(import.error),
                UiButtons::Ok, UiIcon::Warning);
    return false;
  }
  // The same bytes are counted against every band, so the window can name a band that would take
  // more rows than the current one.
  const std::vector<BandFit> fits = RowsPerBand(
      std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), app.data);
  FrmCsvImport dialog(app.data, import, *path, m, parent, fits);
  // Cancel or closing the window returns false with nothing changed; after Apply the result is
  // whatever ApplyChannelImport reports.
  if (dialog.exec() != QDialog::Accepted) return false;
  return ApplyChannelImport(app.data, dialog.Plan());
}

void ExportChannelList(AppContext& app) {
  const MessageTable& m = app.messages;
  // The suggested name is the data file's base name with .csv, in the data file's folder.
  const QString base =
      QFileInfo(QString::fromLocal8Bit(app.data.dataFileName.c_str())).completeBaseName();
  const auto path = app.ui.ChooseSaveFile(m.Message(kMsgExportTitle), m.Message(kMsgFilter),
                                          FolderOf(app.data), base + QStringLiteral(".csv"));
  if (!path || path->isEmpty()) return;
  std::vector<int> replaced;
  // ExportChannelCsv fills `replaced` with channel numbers that the success message then names.
  const std::string text = ExportChannelCsv(app.data, &replaced);
  FileFailure failure;
  // On failure the warning shows the path and the failure text, and no success message follows.
  if (!ReplaceFileWith(*path, text, &failure)) {
    app.ui.Show(m.Message(kMsgCannotExport) + QLatin1Char('\n') + *path + QLatin1Char('\n') +
                    QString::fromLocal8Bit(failure.text.c_str()),
                UiButtons::Ok, UiIcon::Warning);
    return;
  }
  // Nothing on the screen changes after an export: say where the list went.
  QString shown = m.Message(kMsgExported).replace(QLatin1String("%1"), *path);
  if (!replaced.empty()) {
    QStringList channels;
    for (int ch : replaced) channels << QString::number(ch);
    shown += QStringLiteral("\r\n") +
             m.Message(kMsgNamesReplaced).arg(channels.join(QStringLiteral(", ")));
  }
  // Any channel in `replaced` adds the list to the message and turns it from information into a
  // warning.
  app.ui.Show(shown, UiButtons::Ok, replaced.empty() ? UiIcon::Information : UiIcon::Warning);
}

FrmCsvImport::FrmCsvImport(const RadioData& data, const ChannelCsvImport& import,
                           const QString& fileName, const MessageTable& messages, QWidget* parent,
                           const std::vector<BandFit>& fits)
    : QDialog(parent), import_(import), messages_(messages) {
  setObjectName("FrmCsvImport");
  setWindowTitle(messages.Message(kMsgTitle) + QStringLiteral(" - ") +
                 QFileInfo(fileName).fileName());
  // Both placements are planned once here, so switching the option only redraws the summary;
  // Plan() picks one of them.
  replacePlan_ = PlanChannelImport(data, import, ImportPlacement::ReplaceAtLocation);
  appendPlan_ = PlanChannelImport(data, import, ImportPlacement::AppendIntoFree);

  // The band changes only through the model dialog (with its warning and
  // reset), so a better band is advice, never an action of this window.
  const int current = data.band.variant;
  const int best = BestBand(fits, current);
  const auto fitOf = [&fits](int variant) {
    for (const BandFit& f : fits)
      if (f.variant == variant) return f.rows;
    return 0;
  };
  // Advice appears only when BestBand names another band that fits strictly more rows; fitOf gives
  // 0 for a band missing from `fits`, so an empty `fits` never yields advice.
  if (best != current && fitOf(best) > fitOf(current)) {
    // The arguments, in order, are the better band's name, its row count, the rows read less the
    // skipped ones, and the current band's row count; e.g. 500 rows read with 20 skipped gives 480
    // as the third number.
    bandAdvice_ = messages.Message(kMsgBetterBand)
                      .arg(QString::fromStdString(BandPlan(*data.profile).BandString(best)))
                      .arg(fitOf(best))
                      .arg(import.rowsRead - static_cast<int>(import.skipped.size()))
                      .arg(fitOf(current));
  }

  auto label = [this](QLabel*& l, const char* name) {
    l = new QLabel(this);
    l->setObjectName(QLatin1String(name));
    // Reachable by Tab and read with its caption, as the other fields are.
    l->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    l->setFocusPolicy(Qt::StrongFocus);
  };
  label(LabelAccepted, "LabelAccepted");
  label(LabelAdjusted, "LabelAdjusted");
  label(LabelRefused, "LabelRefused");
  label(LabelSkipped, "LabelSkipped");
  label(LabelReplaced, "LabelReplaced");
  label(LabelRefusedReasons, "LabelRefusedReasons");
  // The reasons line never wraps; the fills, replaced and notice labels wrap because channel lists
  // can grow long.
  LabelRefusedReasons->setWordWrap(false);
  label(LabelFills, "LabelFills");
  LabelFills->setWordWrap(true);
  LabelReplaced->setWordWrap(true);
  label(LabelNotice, "LabelNotice");
  LabelNotice->setWordWrap(true);
  auto* counts = new QFormLayout;
  counts->addRow(messages.Message(kMsgAccepted), LabelAccepted);
  counts->addRow(messages.Message(kMsgAdjusted), LabelAdjusted);
  counts->addRow(messages.Message(kMsgRefused), LabelRefused);
  // The reasons row sits under the refused count with no caption of its own.
  counts->addRow(QString(), LabelRefusedReasons);
  counts->addRow(messages.Message(kMsgSkipped), LabelSkipped);
  counts->addRow(messages.Message(kMsgReplaced), LabelReplaced);
  counts->addRow(messages.Message(kMsgFills), LabelFills);
  // Kept in the same order as the form rows, so ShowPlan builds the accessible names and the
  // window description in reading order.
  countCaptions_ = {{LabelAccepted, messages.Message(kMsgAccepted)},
                    {LabelAdjusted, messages.Message(kMsgAdjusted)},
                    {LabelRefused, messages.Message(kMsgRefused)},
                    {LabelRefusedReasons, QString()},
                    {LabelSkipped, messages.Message(kMsgSkipped)},
                    {LabelReplaced, messages.Message(kMsgReplaced)},
                    {LabelFills, messages.Message(kMsgFills)}};

  auto* placement = new QGroupBox(messages.Message(kMsgPlacement), this);
  placement->setObjectName("FramePlacement");
  OptionReplace = new QRadioButton(messages.Message(kMsgReplace), placement);
  OptionReplace->setObjectName("OptionReplace");
  OptionAppend = new QRadioButton(messages.Message(kMsgAppend), placement);
  OptionAppend->setObjectName("OptionAppend");
  // Replacing at the rows' own locations is the starting choice, so the first ShowPlan shows
  // replacePlan_.
  OptionReplace->setChecked(true);
  auto* options = new QVBoxLayout(placement);
  options->addWidget(OptionReplace);
  options->addWidget(OptionAppend);

  TextDetails = new QPlainTextEdit(this);
  TextDetails->setAccessibleName(messages.Message(kMsgDetails));
  TextDetails->setObjectName("TextDetails");
  TextDetails->setReadOnly(true);
  TextDetails->setLineWrapMode(QPlainTextEdit::NoWrap);
  TextDetails->setMinimumSize(560, 180);

  CommandApply = new QPushButton(messages.Message(kMsgApply), this);
  CommandApply->setObjectName("CommandApply");
  CommandApply->setDefault(true);
  CommandCancel = new QPushButton(messages.Message(kMsgCancel), this);
  CommandCancel->setObjectName("CommandCancel");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(CommandApply);
  buttons->addWidget(CommandCancel);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(counts);
  layout->addWidget(LabelNotice);
  layout->addWidget(placement);
  layout->addWidget(TextDetails, 1);
  layout->addLayout(buttons);

  // Only OptionReplace is watched: the two buttons share a parent and are auto-exclusive, so any
  // switch toggles it too.
  connect(OptionReplace, &QRadioButton::toggled, this, [this] { ShowPlan(); });
  connect(CommandApply, &QPushButton::clicked, this, &QDialog::accept);
  connect(CommandCancel, &QPushButton::clicked, this, &QDialog::reject);
  setTabOrder(LabelAccepted, LabelAdjusted);
  setTabOrder(LabelAdjusted, LabelRefused);
  setTabOrder(LabelRefused, LabelRefusedReasons);
  setTabOrder(LabelRefusedReasons, LabelSkipped);
  setTabOrder(LabelSkipped, LabelReplaced);
  setTabOrder(LabelReplaced, LabelFills);
  setTabOrder(LabelFills, OptionReplace);
  setTabOrder(OptionReplace, OptionAppend);
  setTabOrder(OptionAppend, TextDetails);
  setTabOrder(TextDetails, CommandApply);
  setTabOrder(CommandApply, CommandCancel);
  // Fills every label before the window is shown, so the description read on opening already holds
  // the counts.
  ShowPlan();
}

const ChannelImportPlan& FrmCsvImport::Plan() const {
  // Follows the option buttons at the moment of the call, so after exec the caller gets the plan
  // of the last choice.
  return OptionAppend->isChecked() ? appendPlan_ : replacePlan_;
}

void FrmCsvImport::ShowPlan() {
  const ChannelImportPlan& plan = Plan();
  const QString none = messages_.Message(kMsgNone);
  LabelAccepted->setText(QString::number(plan.accepted));
  LabelAdjusted->setText(QString::number(plan.adjusted));
  LabelRefused->setText(QString::number(plan.refused));
  LabelSkipped->setText(QString::number(plan.skipped));
  LabelReplaced->setText(ChannelList(plan.replacedChannels, none));
  const QString reasons = RefusalsByReason(plan, messages_);
  LabelRefusedReasons->setText(reasons);
  LabelRefusedReasons->setVisible(!reasons.isEmpty());
  std::vector<int> filled;
  // Entries of zero or less in placedChannels are left out, so only positive channel numbers reach
  // the fills line.
  for (int ch : plan.placedChannels)
    if (ch > 0) filled.push_back(ch);
  LabelFills->setText(ChannelRanges(filled, none));
  CommandApply->setEnabled(plan.changes());

  QStringList notices;
  if (plan.locationsMoved) notices << messages_.Message(kMsgFromZero);
  if (!bandAdvice_.isEmpty()) notices << bandAdvice_;
  LabelNotice->setText(notices.join(QLatin1Char('\n')));
  LabelNotice->setVisible(!notices.isEmpty());

  // Heard as a screen reader meets them: each count with its caption, and
  // all of them as the window's description, read when it opens.
  QStringList summary;
  for (const auto& [label, caption] : countCaptions_) {
    QString heard = caption;
    // The & of a mnemonic is not heard, so a caption such as "&Refused:" becomes "Refused:" before
    // its colon is cut.
    heard.remove(QLatin1Char('&'));
    // The caption's own colon gives way to the one the name puts in.
    while (heard.endsWith(QLatin1Char(':')) || heard.endsWith(QChar(0xFF1A))) heard.chop(1);
    heard = NameWithValue(heard.trimmed(), label->text());
    label->setAccessibleName(heard);
    // Hidden labels, such as an empty reasons line, still get a name but stay out of the
    // description.
    if (!label->isHidden()) summary << heard;
  }
  if (!LabelNotice->isHidden()) summary << LabelNotice->text();
  setAccessibleDescription(summary.join(QLatin1Char('\n')));

  // One line per note, in file order: refusals, adjustments and notes.
  const QString lineWord = messages_.Message(kMsgLine);
  // The advice names the append choice by its own button text without the mnemonic, so it matches
  // the button as shown.
  QString appendChoice = OptionAppend->text();
  appendChoice.remove(QLatin1Char('&'));
  const QString chooseAppend = messages_.Message(kMsgChooseAppend).arg(appendChoice);
  QStringList lines;
  auto add = [&](int line, const QString& text) {
    lines << lineWord + QLatin1Char(' ') + QString::number(line) + QStringLiteral(": ") + text;
  };
  for (const ImportRowResult& r : plan.results) {
    if (r.outcome == ImportOutcome::Skipped) continue;
    if (r.outcome == ImportOutcome::Refused) {
      // Once a list outruns the free channels every later row would say
      // the same: the first one says it for all.
      if (r.noPlace) {
        // Only the row at firstUnplacedLine writes a line, with the size of plan.unplaced in the
        // singular or plural message; e.g. 31 unplaced rows give one line at the first of them and
        // none for the other 30.
        if (r.line == plan.firstUnplacedLine)
          add(r.line,
              messages_.Message(plan.unplaced.size() == 1 ? kMsgNoPlaceOne : kMsgNoPlaceMany)
                  .arg(plan.unplaced.size()));
        continue;
      }
      QString text = CsvReasonText(messages_, r.reason);
      // A refusal caused by the row's location also suggests the append choice by its button text.
      if (r.locationReason) text += QLatin1Char(' ') + chooseAppend;
      add(r.line, text);
      continue;
    }
    // Placed rows get one line per adjustment and one per note, each naming the channel, shaped as
    // "<line word> 12: <channel word> 7: <adjusted word> <reason>".
    const QString channel = messages_.Message(kMsgChannel) + QLatin1Char(' ') +
                            QString::number(r.channel) + QStringLiteral(": ");
    for (const CsvReason& a : r.adjustments)
      add(r.line, channel + messages_.Message(kMsgAdjustedNote) + QLatin1Char(' ') +
                      CsvReasonText(messages_, a));
    for (const CsvReason& n : r.notes)
      add(r.line,
          channel + messages_.Message(kMsgNote) + QLatin1Char(' ') + CsvReasonText(messages_, n));
  }
  TextDetails->setPlainText(lines.join(QLatin1Char('\n')));
}

}  // namespace kd52l
