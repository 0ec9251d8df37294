#include "editor/channel_row_commands.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>

#include "core/app_context.h"
#include "core/channel_grid_texts.h"
#include "core/channel_tsv.h"
#include "core/ui.h"
#include "editor/document_history.h"
#include "editor/editor_messages.h"
#include "model/channel_rows.h"
#include "model/channel_table.h"

namespace kd52l {

ChannelRowCommands::ChannelRowCommands(AppContext& app, DocumentHistory& history,
                                       const ChannelGridTexts& texts, ChannelRowView& view)
    : app_(app), history_(history), texts_(texts), view_(view) {}

namespace {

// Marks the rows this program put on the system clipboard: after New or a
// band change Paste must not bring them back through the text.
const QString kOwnRowsFormat = QStringLiteral("application/x-kd52l-channel-rows");

QByteArray OwnRowsMark() {
  return QByteArray::number(QCoreApplication::applicationPid());
}

bool ClipboardHoldsOwnRows() {
  const QClipboard* clipboard = QGuiApplication::clipboard();
  const QMimeData* mime = clipboard ? clipboard->mimeData() : nullptr;
  return mime && mime->hasFormat(kOwnRowsFormat) && mime->data(kOwnRowsFormat) == OwnRowsMark();
}

}  // namespace

void ChannelRowCommands::PublishRows(const std::vector<int>& channels) {
  QClipboard* clipboard = QGuiApplication::clipboard();
  if (!clipboard) return;
  auto* mime = new QMimeData;
  mime->setText(ChannelRowsTsv(app_.data, texts_, channels));
  mime->setData(kOwnRowsFormat, OwnRowsMark());
  clipboard->setMimeData(mime);
}

void ChannelRowCommands::Run(RowCommand command) {
  const int ch = view_.CurrentChannel();
  if (ch < 0 || ch >= kChannelCount) return;
  RadioData& data = app_.data;
  const std::vector<int> selected = view_.SelectedChannels();
  const bool one = selected.size() == 1;
  const QString count = QString::number(selected.size());
  const QString label = QString::fromStdString(ChannelLabel(selected.front()));
  switch (command) {
    case RowCommand::Copy:
      CopyChannels(data, selected);
      PublishRows(selected);
      break;
    case RowCommand::Cut:
      PublishRows(selected);
      history_.Record(
          one ? StepTitle(kMsgStepCutChannel, label) : StepTitle(kMsgStepCutChannels, count),
          [&] { CutChannels(data, selected); });
      view_.ShowChannels(selected);
      break;
    case RowCommand::Paste: {
      // The program's own rows while it holds some; otherwise text another
      // program put on the clipboard (rows from a spreadsheet). Text copied
      // later in another program is pasted with PasteText.
      if (!data.clipboardFilled || data.clipboard.empty()) {
        // The program's own rows never come back this way: after New or a
        // band change Paste does nothing.
        if (ClipboardHoldsOwnRows()) return;
        const QClipboard* clipboard = QGuiApplication::clipboard();
        const QString text = clipboard ? clipboard->text() : QString();
        if (!text.isEmpty() && !ParseTsv(text, GridTextsOfAllLanguages(app_.folder)).empty())
          PasteText();
        return;
      }
      const size_t rows = data.clipboard.size();
      RowsResult result;
      history_.Record(
          rows == 1 ? StepTitle(kMsgStepPasteChannel, QString::fromStdString(ChannelLabel(ch)))
                    : StepTitle(kMsgStepPasteChannels, QString::number(rows)),
          [&] { result = PasteChannels(data, ch); });
      view_.ShowChannels(result.channels);
      if (result.channels.size() > 1) view_.SelectChannels(result.channels);
      break;
    }
    case RowCommand::Delete:
      history_.Record(
          one ? StepTitle(kMsgStepDeleteChannel, label) : StepTitle(kMsgStepDeleteChannels, count),
          [&] { DeleteChannels(data, selected); });
      view_.ShowChannels(selected);
      break;
  }
}

void ChannelRowCommands::PasteText() {
  view_.CommitEdit();
  const int ch = view_.CurrentChannel();
  if (ch < 0 || ch >= kChannelCount) return;
  const QClipboard* clipboard = QGuiApplication::clipboard();
  const QString text = clipboard ? clipboard->text() : QString();
  const QString title = app_.messages.Message(kMsgPasteTitle);
  const std::vector<ChannelGridTexts> languages = GridTextsOfAllLanguages(app_.folder);
  const ChannelText rows = ParseTsv(text, languages);
  if (rows.empty()) {
    app_.ui.Show(app_.messages.Message(kMsgPasteNoRows), UiButtons::Ok, UiIcon::Information, title);
    return;
  }
  TsvPasteResult result;
  // "Paste 1 row of text": the singular has its own text.
  history_.Record(StepTitle(rows.size() == 1 ? kMsgStepPasteTextRow : kMsgStepPasteTextRows,
                            QString::number(rows.size())),
                  [&] { result = PasteChannelTsv(app_.data, texts_, ch, rows, languages); });
  view_.ShowChannels(result.channels);
  if (result.channels.size() > 1) view_.SelectChannels(result.channels);
  // One summary of the whole paste instead of a message per value.
  const bool clean = result.notes.empty() && result.columnsNotInBand.isEmpty() &&
                     result.columnsUnknown.isEmpty() && result.headingLeftOut.isEmpty();
  app_.ui.Show(TsvPasteSummary(app_.messages, texts_, result), UiButtons::Ok,
               clean ? UiIcon::Information : UiIcon::Warning, title);
}

void ChannelRowCommands::Move(int direction) {
  view_.CommitEdit();
  const std::vector<int> selected = view_.SelectedChannels();
  RowsResult result;
  history_.Record(StepTitle(direction < 0 ? kMsgStepMoveUp : kMsgStepMoveDown,
                            QString::number(selected.size())),
                  [&] { result = MoveChannels(app_.data, selected, direction); });
  if (result.blocked) return;
  view_.ShowAllChannels();
  view_.SelectChannels(result.channels);
}

void ChannelRowCommands::InsertEmpty() {
  view_.CommitEdit();
  const int ch = view_.CurrentChannel();
  if (ch < 1 || ch > kMemoryChannelCount) return;
  RowsResult result;
  history_.Record(StepTitle(kMsgStepInsert, QString::number(ch)),
                  [&] { result = InsertEmptyChannel(app_.data, ch); });
  if (result.blocked) {
    // Channel 199 would be pushed off the end of the radio's memory.
    app_.ui.Show(app_.messages.Message(kMsgInsertNoRoom), UiButtons::Ok, UiIcon::Information);
    return;
  }
  view_.ShowAllChannels();
  view_.SelectChannels({ch});
}

void ChannelRowCommands::DeleteClosingGap() {
  view_.CommitEdit();
  const std::vector<int> selected = view_.SelectedChannels();
  RowsResult result;
  history_.Record(StepTitle(kMsgStepDeleteCloseGap, QString::number(selected.size())),
                  [&] { result = DeleteChannelsClosingGap(app_.data, selected); });
  if (result.done == 0) return;
  view_.ShowAllChannels();
  view_.SelectChannels({selected.front()});
}

void ChannelRowCommands::Sort(ChannelSortKey key) {
  view_.CommitEdit();
  std::vector<int> selected = view_.SelectedChannels();
  std::erase(selected, 0);
  if (selected.size() < 2) selected.clear();  // one row or none: the whole list
  RowsResult result;
  history_.Record(StepTitle(key == ChannelSortKey::Name ? kMsgStepSortName : kMsgStepSortFrequency),
                  [&] { result = SortChannels(app_.data, selected, key); });
  view_.ShowAllChannels();
  if (!selected.empty()) view_.SelectChannels(result.channels);
}

}  // namespace kd52l
