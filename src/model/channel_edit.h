#pragma once
// The edits a user can make to one field of one channel, with every rule that
// ties the channel's fields together: the transmit frequency follows the
// receive frequency with the kept shift and offset, Reverse and Net exclude
// each other, the repeater lock and the squelch condition need a receive
// tone, a DCS list position splits into code and polarity, names are trimmed
// and padded. The grid commits through these functions, and so does anything
// else that changes a channel (an import, a bulk edit, an undo step), so the
// rules live in one place.
//
// Nothing here shows a message: a result counts the warnings (message 2001,
// "value out of range, adjusted") the caller must show, in order.

#include <cstdint>
#include <string_view>

#include "model/channel_table.h"

namespace kd52l {

struct RadioData;

// The channel fields, numbered as the grid's columns that show them.
enum class ChannelField : int {
  RxFre = 1,
  TxFre = 2,
  Name = 3,
  Bandwidth = 4,  // WN
  Power = 5,
  RepLock = 6,
  TxBan = 7,
  Scan = 8,
  Reverse = 9,
  Net = 10,
  RxTone = 11,
  TxTone = 12,
  SqlCon = 13,
};

// Which of the two tone columns an edit is for.
enum class ToneSide { Rx, Tx };

// Tone types as the records hold them.
enum ToneType : int16_t { kToneNone = 0, kToneCtcss = 1, kToneDcs = 2 };

struct EditResult {
  // Times message 2001 is due: a frequency pulled to a band limit, an offset
  // that had to change.
  int warnings = 0;
  // The record differs from before (created and deleted channels included).
  bool changed = false;
  // For the receive frequency: the channel was put into use, or taken out.
  bool created = false;
  bool deleted = false;
  // A delete the table refused (the VFO, the last channel in use): silent
  // for the user.
  bool refused = false;
};

// The receive frequency as typed. Empty text takes the channel out of use
// (refused for the VFO and the last channel in use); on an empty channel a
// frequency puts it into use with the edition's defaults; otherwise the
// receive frequency changes and the transmit frequency follows.
EditResult SetReceiveFrequency(RadioData& data, int channel, std::string_view text);
// The same from the fixed 149 MHz list, whose entries need no band check.
EditResult SetReceiveFrequencyFromList(RadioData& data, int channel, std::string_view text);
// The transmit frequency as typed: shift direction and offset follow from it
// and the receive frequency. Channels not in use are left alone.
EditResult SetTransmitFrequency(RadioData& data, int channel, std::string_view text);
// The name (Latin-1 bytes): trimmed, cut or padded to the record's width.
EditResult SetName(RadioData& data, int channel, std::string_view text);
// A list column (bandwidth, power, lock mode, TX inhibit, scan, reverse, net,
// squelch condition) set to the list position `position`.
EditResult SetListField(RadioData& data, int channel, ChannelField field, int position);
// First stage of the tone editor: none, CTCSS or DCS.
EditResult SetToneType(RadioData& data, int channel, ToneSide side, int type);
// Second stage: the CTCSS table index.
EditResult SetCtcssTone(RadioData& data, int channel, ToneSide side, int index);
// Second stage: the DCS list position (512 * inverted + code).
EditResult SetDcsTone(RadioData& data, int channel, ToneSide side, int position);

// Shortest plain decimal text (never an exponent) that reads back as exactly
// `value`: how frequencies travel between the edit steps.
std::string PlainNumberText(double value);

}  // namespace kd52l
