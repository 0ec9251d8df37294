#include "link/transfer_result.h"

#include "core/message_table.h"
#include "link/link_messages.h"
#include "link/radio_frames.h"

namespace kd52l {

std::vector<EndText> TransferFailureTexts(const TransferResult& result,
                                          const MessageTable& messages,
                                          const std::string& edition) {
  std::vector<EndText> texts;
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
      break;
    }
    case TransferEnd::IdentityRefused:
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
  switch (result.mode) {
    case kTransferRead:
      texts.push_back({messages.Message(kMsgReadFailed)});
      break;
    case kTransferWrite:
      texts.push_back({messages.Message(kMsgWriteFailed)});
      break;
    case kTransferInfo:
      texts.push_back({messages.Message(kMsgInfoReadFailed)});
      break;
    default:
      break;
  }
  return texts;
}

}  // namespace kd52l
