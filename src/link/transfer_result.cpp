/*
 * Turns a finished transfer's typed result into the message boxes shown after a failure, and
 * describes in words which areas a set of differing blocks holds. TransferFailureTexts works in
 * two passes: boxes that belong to how the transfer ended (the port's reason, the model, version
 * and band refusals), then one failure line chosen by the transfer mode. A write's line can carry
 * two more: the block the radio kept asking for, and a note that the radio was written part-way.
 * All wording comes from the MessageTable, so it follows the current language.
 */
#include "link/transfer_result.h"

#include <QStringList>
#include <algorithm>

#include "core/compare_texts.h"
#include "core/message_table.h"
#include "link/link_messages.h"
#include "link/radio_frames.h"
#include "model/write_check.h"

namespace kd52l {

std::vector<EndText> TransferFailureTexts(const TransferResult& result,
                                          const MessageTable& messages,
                                          const std::string& edition) {
  std::vector<EndText> texts;
  // This first pass adds only the boxes particular to the end. Finished, Declined and NotStarted
  // return the empty list at once, so no mode line follows them either.
  switch (result.end) {
    case TransferEnd::Finished:
    case TransferEnd::Declined:
    case TransferEnd::NotStarted:
      return texts;
    case TransferEnd::PortUnavailable: {
      QString text = messages.Message(kMsgPortCannotOpen);
      if (!result.portReason.isEmpty()) text += QStringLiteral("\r\n") + result.portReason;
      texts.push_back({text});
      // A port that does not open at the start ends the command there; one
      // that does not open again after Retry ends a transfer that had begun.
      if (!result.started) return texts;
      // A port that fails after Retry falls through to the mode line, because the transfer had
      // already begun.
      break;
    }
    case TransferEnd::IdentityRefused:
      // A model refusal shows only the model box, even when the version also differs. The band box
      // is added on its own, with a warning icon, so a write can end with both a model box and a
      // band box.
      if (result.refused.model) {
        texts.push_back({messages.Builtin(BuiltinText::ModelWrong) + QStringLiteral("\r\nPC is ") +
                         QString::fromLatin1(edition) + QStringLiteral("\r\nRadio is ") +
                         frames::EscapedText(result.identity.model)});
      } else if (result.refused.version) {
        texts.push_back({messages.Builtin(BuiltinText::VersionWrong)});
      }
      if (result.refused.band)
        texts.push_back({messages.Builtin(BuiltinText::BandWrong), UiIcon::Warning});
      break;
    case TransferEnd::Cancelled:
    case TransferEnd::NoAnswer:
    case TransferEnd::PasswordRefused:
      break;
  }
  // This pass appends at most one line, chosen by the mode. Any other mode, idle for example, adds
  // nothing here.
  switch (result.mode) {
    case kTransferRead:
      texts.push_back({messages.Message(kMsgReadFailed)});
      break;
    case kTransferWrite: {
      // Below the described text: why the radio stopped taking blocks, and
      // what a write that ended part-way leaves in the radio.
      QString text = messages.Message(kMsgWriteFailed);
      // The block is shown as four uppercase hex digits: stoppedAt 0x3d0 gives "03D0". A stoppedAt
      // of -1 means no block, so no line is added.
      if (result.resendsExhausted && result.stoppedAt >= 0) {
        text += QStringLiteral("\r\n") +
                messages.Message(kMsgRadioKeptAskingResend)
                    .arg(QString::number(result.stoppedAt, 16).toUpper().rightJustified(4, '0'));
      }
      // The part-way note is added only when the radio acknowledged at least one block.
      if (result.blocksTaken > 0)
        text += QStringLiteral("\r\n") + messages.Message(kMsgWritePartWay);
      texts.push_back({text});
      break;
    }
    case kTransferInfo:
      texts.push_back({messages.Message(kMsgInfoReadFailed)});
      break;
    default:
      break;
  }
  return texts;
}

QString DifferingBlocksText(const MessageTable& messages, const std::vector<int>& blocks) {
  const BlocksContent held = WhatBlocksHold(blocks);
  QStringList parts;
  if (!held.channels.empty()) {
    // As runs: "3, 17–18".
    QStringList runs;
    const std::vector<int>& ch = held.channels;
    // Only neighbouring entries that rise by exactly one join into a run. Channels {3, 17, 18, 20}
    // give "3", "17–18" and "20". An unsorted list therefore yields more, shorter runs.
    for (size_t i = 0; i < ch.size();) {
      size_t j = i;
      while (j + 1 < ch.size() && ch[j + 1] == ch[j] + 1) ++j;
      runs << (j == i ? QString::number(ch[i])
                      : QString::number(ch[i]) + QChar(0x2013) + QString::number(ch[j]));
      i = j + 1;
    }
    parts << messages.Message(kMsgCompareAreaChannels) + QLatin1Char(' ') +
                 runs.join(QStringLiteral(", "));
  }
  if (held.vfo) parts << messages.Message(kMsgCompareAreaVfo);
  if (held.inUseList) parts << messages.Message(kMsgBlocksHoldInUseList);
  if (held.scanList) parts << messages.Message(kMsgBlocksHoldScanList);
  if (held.powerOnText) parts << messages.Message(kMsgCompareAreaPowerOn);
  if (held.options) parts << messages.Message(kMsgCompareAreaOptions);
  if (held.scanSettings) parts << messages.Message(kMsgCompareAreaScan);
  if (held.other) parts << messages.Message(kMsgBlocksHoldOther);
  // Joined as the language joins the items of a list ("; " in English).
  const QString pair = messages.Message(kMsgBlocksHoldJoin);
  // When no area was found, value(0) gives an empty string, and the text says the blocks hold
  // nothing named.
  QString list = parts.value(0);
  for (qsizetype i = 1; i < parts.size(); ++i) {
    // The list is folded from the left. With a pattern "%1; %2" and parts A, B, C, it becomes "A;
    // B" and then "A; B; C". A pattern without %2 falls back to a plain "; ".
    list = pair.contains(QLatin1String("%2")) ? pair.arg(list, parts[i])
                                              : list + QStringLiteral("; ") + parts[i];
  }
  return messages.Message(kMsgBlocksHold).arg(list) + QStringLiteral("\r\n") +
         messages.Message(kMsgWriteAgain);
}

}  // namespace kd52l
