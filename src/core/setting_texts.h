#pragma once
// The radio's settings as texts: the choice lists of the function options and
// scan dialogs, and each setting's caption with the value the dialog would
// show for it (the embedded message window's from model_information_text.h). The dialogs
// fill their lists from here and the printout lists the same captions and
// values, so paper and screen never disagree.

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace kd52l {

class MessageTable;
struct ChannelTable;
struct EditionProfile;
struct ModelInformationRecord;
struct RadioData;

// One setting as a dialog shows it.
struct SettingText {
  QString caption;
  QString value;
};

// The settings of one frame of a dialog, in the frame's order; the title is
// empty for a frame without one.
struct SettingGroup {
  QString title;
  std::vector<SettingText> settings;
};

// ---- Function options --------------------------------------------------------

inline constexpr int kOptionListCount = 16;

// Items of the option lists Combo1(0..15) and of the short time-out list of
// the 149 MHz band, in the current language. List 0 holds the numbers of the
// memory channels in use.
struct OptionChoiceLists {
  std::array<QStringList, kOptionListCount> lists;
  QStringList shortTimeout;
};
OptionChoiceLists OptionChoices(const MessageTable& messages, const ChannelTable& channels);

// The function options as the dialog shows them for data.header.Option: its
// frames in order (display/channel, power-on text, volume, power, tail
// elimination, other), then the four check boxes. Lists the edition or the
// band hides are left out.
std::vector<SettingGroup> OptionSettingTexts(const RadioData& data, const MessageTable& messages);

// ---- Scan settings -----------------------------------------------------------

inline constexpr int kScanListCount = 13;
inline constexpr int kRevertChoiceCount = 8;

// Items of the scan lists Combo1(0..12) and of the master list of revert
// choices (what the revert channel byte stores is a position in it).
struct ScanChoiceLists {
  std::array<QStringList, kScanListCount> lists;
  QStringList revertChoices;
};
ScanChoiceLists ScanChoices(const MessageTable& messages, const ChannelTable& channels);

// Positions in the revert master list offered for a priority mode position (0..3).
std::array<bool, kRevertChoiceCount> RevertChoicesFor(int priorityMode);

// The scan settings as the scan dialog shows them, top to bottom.
std::vector<SettingText> ScanSettingTexts(const RadioData& data, const MessageTable& messages);

// ---- Model information -------------------------------------------------------

// The embedded message window's captions and values (model_information_text.h)
// with line breaks in values made spaces.
std::vector<SettingText> ModelInfoTexts(const ModelInformationRecord& info,
                                        const EditionProfile& profile, int languageNumber);

}  // namespace kd52l
