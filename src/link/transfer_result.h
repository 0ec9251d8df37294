#pragma once
// How a transfer with the radio ended, as the transfer engine reports it: a
// typed result that the program's radio commands and the command line each
// turn into their own words. The engine itself shows no message at its end.

#include <QString>
#include <cstdint>
#include <vector>

#include "core/ui.h"
#include "model/radio_data.h"
#include "model/radio_image.h"

namespace kd52l {

class MessageTable;

enum class TransferEnd {
  Finished,         // every step answered ("END" answered or not)
  PortUnavailable,  // the port did not open, at the start or again after Retry
  Cancelled,        // the radio stopped answering and the question was answered Cancel
  NoAnswer,         // a model-information read met silence (it asks nothing)
  IdentityRefused,  // the radio's model, version or (for a write) band is not this data's
  PasswordRefused,  // the radio's programming password was not given
  Declined,         // the user declined the confirmation: nothing was sent
  NotStarted,       // the data could not be encoded: nothing was sent
};

// What the identification check found wrong; several at once are possible
// (a radio of the other edition and band on a write).
struct IdentityRefusal {
  bool model = false;
  bool version = false;
  bool band = false;
  bool Any() const { return model || version || band; }
};

struct TransferResult {
  int16_t mode = kTransferIdle;
  TransferEnd end = TransferEnd::Finished;
  bool Succeeded() const { return end == TransferEnd::Finished; }

  // PortUnavailable: the system's reason and what the user can do.
  QString portReason;
  // "PROGRAM" went out at least once (a port that failed to open again after
  // Retry ends a transfer that had started).
  bool started = false;
  // The radio acknowledged "PROGRAM": something speaks the protocol.
  bool heardRadio = false;
  // The identification arrived; `identity` is what the radio reported.
  bool identified = false;
  RadioIdentity identity;
  IdentityRefusal refused;
  // The band variant of the data a write sent (what the radio was compared with).
  int16_t dataBand = 0;
  bool radioHasPassword = false;
  // The user was asked for the password during this transfer.
  bool passwordAsked = false;
  // Blocks the radio took: acknowledged (write) or stored (read).
  int blocksTaken = 0;
  // The block phase met a resend request, a time-out or bytes that were no
  // expected reply: an acknowledge names no block, so after such trouble only
  // reading the blocks back tells what a write stored.
  bool trouble = false;
  // The transfer gave up on a block the radio kept asking for again (0A).
  bool resendsExhausted = false;
  // The block the transfer stopped at (-1: none).
  int stoppedAt = -1;
  // The transfer buffer as the transfer left it.
  RadioImage image;
};

// A message box's text with its icon.
struct EndText {
  QString text;
  UiIcon icon = UiIcon::None;
};

// The described end of a transfer that did not finish, in the current
// language: message 2002 with the port's reason; the model, version and band
// boxes, then message 2006, 2007 or 2008 by the mode; nothing for a declined
// or unencodable transfer or the read-back of a write (its own words follow).
// Below 2007 of a write: the block the radio kept asking for again, and,
// when the radio had taken blocks, that it now holds part of the new data
// and part of the old and is to be written again.
// `edition` is the program's model string.
std::vector<EndText> TransferFailureTexts(const TransferResult& result,
                                          const MessageTable& messages, const std::string& edition);

// Below the blocks of a write that do not read back as written: a line of
// what those blocks hold ("Channels 3, 17–18; VFO; Scan settings"), in the
// current language, and a line that says to write again.
QString DifferingBlocksText(const MessageTable& messages, const std::vector<int>& blocks);

}  // namespace kd52l
