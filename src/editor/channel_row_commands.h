#pragma once
// The commands on whole channels: the row commands and the clipboard (cut,
// copy, paste, delete, paste text from other programs) and the reordering
// (move, insert an empty channel, delete closing the gap, sort). Each is one
// step of the document's undo history; the rules are the model's
// (model/channel_rows.h); what is selected, and what is shown afterwards, is
// the view's.

#include <vector>

namespace kd52l {

class AppContext;
struct ChannelGridTexts;
class DocumentHistory;
enum class ChannelSortKey;

// What the commands need of the grid they act for.
class ChannelRowView {
 public:
  virtual ~ChannelRowView() = default;
  // Table indices of the selected rows, ascending; the current row's channel
  // when nothing is selected.
  virtual std::vector<int> SelectedChannels() const = 0;
  // The channel of the current row; -1 without one.
  virtual int CurrentChannel() const = 0;
  // Stores an open edit first: commands act on what the user sees.
  virtual void CommitEdit() = 0;
  virtual void ShowChannels(const std::vector<int>& channels) = 0;
  virtual void ShowAllChannels() = 0;
  virtual void SelectChannels(const std::vector<int>& channels) = 0;
};

// The row commands by their historic letters.
enum class RowCommand : char { Cut = 'X', Copy = 'C', Paste = 'V', Delete = 'D' };

class ChannelRowCommands {
 public:
  ChannelRowCommands(AppContext& app, DocumentHistory& history, const ChannelGridTexts& texts,
                     ChannelRowView& view);

  // A row command on the selected channels. Copy and Cut also put the rows
  // on the system clipboard as tab-separated text; Paste takes the program's
  // own rows, and text another program put on the clipboard (a spreadsheet)
  // only while the program's own clipboard is empty.
  void Run(RowCommand command);
  // Pastes the system clipboard's text from the current row down, whatever
  // the program's own clipboard holds, and shows one summary of what it did.
  void PasteText();

  // Moves the selected channels one place up (-1) or down (+1).
  void Move(int direction);
  // An empty channel at the current row; refused with a message while
  // channel 199 is in use.
  void InsertEmpty();
  // Deletes the selected channels and closes the gap.
  void DeleteClosingGap();
  // Sorts the selected channels, or all when at most one is selected.
  void Sort(ChannelSortKey key);

 private:
  void PublishRows(const std::vector<int>& channels);

  AppContext& app_;
  DocumentHistory& history_;
  const ChannelGridTexts& texts_;
  ChannelRowView& view_;
};

}  // namespace kd52l
