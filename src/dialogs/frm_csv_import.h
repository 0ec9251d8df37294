#pragma once
// The summary shown before a CSV channel list changes anything: how many rows
// are accepted, which had values adjusted (from what to what), which were
// refused (line and reason), how many blank rows were skipped and which
// channels in use will be replaced, with the choice to put the rows at their
// own locations or into the free channels. The import keeps the document's
// band; when another band of the edition would take more of the list, the
// summary names it. Apply hands back the chosen plan; Cancel changes nothing.

#include <QDialog>
#include <utility>
#include <vector>

#include "files/channel_csv.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace kd52l {

class AppContext;
class MessageTable;

// File > Import...: asks for a CSV file, reads it for the current band, shows
// the summary and on Apply puts the plan's channels into the document in one
// step. Returns true when the channels changed (the grid needs a refresh).
// The caller commits an open grid edit first.
bool ImportChannelList(AppContext& app, QWidget* parent);
// File > Export...: asks for a file name and writes the channels in use.
void ExportChannelList(AppContext& app);

class FrmCsvImport : public QDialog {
 public:
  // `fileName` is shown in the title; `import` was read for `data`. `fits`
  // (RowsPerBand of the same text) lets the summary name a band that takes
  // more rows; empty leaves that out.
  FrmCsvImport(const RadioData& data, const ChannelCsvImport& import, const QString& fileName,
               const MessageTable& messages, QWidget* parent = nullptr,
               const std::vector<BandFit>& fits = {});

  // The plan of the chosen placement.
  const ChannelImportPlan& Plan() const;

  QRadioButton* OptionReplace = nullptr;
  QRadioButton* OptionAppend = nullptr;
  QLabel* LabelAccepted = nullptr;
  QLabel* LabelAdjusted = nullptr;
  QLabel* LabelRefused = nullptr;
  QLabel* LabelSkipped = nullptr;
  QLabel* LabelReplaced = nullptr;
  // The refusals counted by reason; the channels the rows will fill.
  QLabel* LabelRefusedReasons = nullptr;
  QLabel* LabelFills = nullptr;
  QLabel* LabelNotice = nullptr;  // a list numbered from 0; a band that takes more rows
  QPlainTextEdit* TextDetails = nullptr;
  QPushButton* CommandApply = nullptr;
  QPushButton* CommandCancel = nullptr;

 private:
  // The summary's count labels with their captions, as a reader hears them.
  std::vector<std::pair<QLabel*, QString>> countCaptions_;
  void ShowPlan();

  const ChannelCsvImport& import_;
  const MessageTable& messages_;
  QString bandAdvice_;
  ChannelImportPlan replacePlan_;
  ChannelImportPlan appendPlan_;
};

}  // namespace kd52l
