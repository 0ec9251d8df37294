// Multi-row commands, reordering and undo steps at the model level: each
// command's step, undone, gives back the document byte for byte (its image
// and every record field), redone gives the command's result again; channel
// references follow moves and sorts; the single-row refusals hold per row.
#include "model/channel_rows.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "model/channel_edit.h"
#include "model/comm_data.h"
#include "model/document_state.h"
#include "model/option_record.h"
#include "model/radio_data.h"
#include "model/value_codecs.h"

namespace kd52l {
namespace {

// The image the document encodes to (on a copy: encoding derives fields).
std::vector<uint8_t> Image(const RadioData& data) {
  // Encoding starts from a cleared image and a block map reset for a write. An encode that does
  // not report ok fails the calling test.
  RadioData copy = data;
  copy.image.Clear();
  copy.blocks.ResetBlockMap(kTransferWrite);
  EXPECT_TRUE(SetCommData(copy).ok);
  return {copy.image.bytes.begin(), copy.image.bytes.end()};
}

// Edition B with channels 1..n in use at distinct frequencies and names.
RadioData Filled(int n) {
  // Channel n gets receive 144 + 0.0125·n MHz, so channel 1 is 144.0125 and channel 12 is 144.15.
  // Its name is "Cn" padded to the name length.
  RadioData data(kEditionB);
  for (int ch = 1; ch <= n; ++ch) {
    SetChannelDefaults(data, ch, 144.0 + 0.0125 * ch);
    data.channels[ch].Name = PadRight("C" + std::to_string(ch), kNameLength);
  }
  return data;
}

// An empty channel shows as 0.0, so comparisons see where the gaps are and not only the order of
// the frequencies.
std::vector<double> Frequencies(const RadioData& data, int first, int last) {
  std::vector<double> out;
  for (int ch = first; ch <= last; ++ch)
    out.push_back(data.channels[ch].Valid == 1 ? data.channels[ch].RxFre : 0.0);
  return out;
}

// Channel references are stored zero-based in the options. These helpers add one to get the
// channel number, and SetRefs subtracts it again.
int MemChannel(const RadioData& data) {
  return data.header.Option.MemChannel + 1;
}
int Priority(const RadioData& data, int which) {
  return data.header.Option.ScanSettings[which == 1 ? kPriorityCh1 : kPriorityCh2] + 1;
}
void SetRefs(RadioData& data, int mem, int p1, int p2) {
  data.header.Option.MemChannel = static_cast<int16_t>(mem - 1);
  data.header.Option.ScanSettings[kPriorityCh1] = static_cast<uint8_t>(p1 - 1);
  data.header.Option.ScanSettings[kPriorityCh2] = static_cast<uint8_t>(p2 - 1);
}

// Runs `command` as one undo step and checks the step both ways.
void CheckStep(RadioData& data, const std::function<void(RadioData&)>& command, const char* what) {
  // Undo must restore both the captured state and the encoded bytes, and redo must give both
  // results again.
  SCOPED_TRACE(what);
  const DocumentState before = CaptureDocument(data);
  const std::vector<uint8_t> imageBefore = Image(data);
  command(data);
  const DocumentState after = CaptureDocument(data);
  const std::vector<uint8_t> imageAfter = Image(data);
  const DocumentChange change = DiffDocument(before, after);
  // A command that changed nothing would make the undo and redo checks pass trivially, so each
  // command must change something.
  EXPECT_FALSE(change.IsEmpty());

  ApplyBefore(data, change);
  EXPECT_EQ(Image(data), imageBefore);
  EXPECT_TRUE(CaptureDocument(data) == before);
  ApplyAfter(data, change);
  EXPECT_EQ(Image(data), imageAfter);
  EXPECT_TRUE(CaptureDocument(data) == after);
}

// All commands run in turn on one document, each starting from the previous one's result: the
// channel 40 created by "new channel" is the one "delete by empty frequency" removes. The
// references 3, 4 and 5 sit where moves, inserts and sorts shift channels, so those steps must
// restore the options too.
TEST(UndoSteps, EveryCommandUndoesByteForByteAndRedoes) {
  RadioData data = Filled(12);
  SetRefs(data, 3, 4, 5);
  using F = std::function<void(RadioData&)>;
  const std::pair<const char*, F> commands[] = {
      {"receive frequency", [](RadioData& d) { SetReceiveFrequency(d, 2, "145.5"); }},
      {"new channel", [](RadioData& d) { SetReceiveFrequency(d, 40, "146.1"); }},
      {"delete by empty frequency", [](RadioData& d) { SetReceiveFrequency(d, 40, ""); }},
      {"transmit frequency", [](RadioData& d) { SetTransmitFrequency(d, 3, "145.0"); }},
      {"name", [](RadioData& d) { SetName(d, 4, "ABC"); }},
      {"list field", [](RadioData& d) { SetListField(d, 5, ChannelField::Power, 0); }},
      {"tone",
       [](RadioData& d) {
         SetToneType(d, 6, ToneSide::Rx, kToneDcs);
         SetDcsTone(d, 6, ToneSide::Rx, 512 + 300);
       }},
      {"copy and paste",
       [](RadioData& d) {
         CopyChannels(d, {1, 2, 3});
         PasteChannels(d, 20);
       }},
      {"cut",
       [](RadioData& d) {
         CutChannels(d, {7, 8});
       }},
      {"delete",
       [](RadioData& d) {
         DeleteChannels(d, {9, 10});
       }},
      {"move up",
       [](RadioData& d) {
         MoveChannels(d, {4, 5}, -1);
       }},
      {"move down", [](RadioData& d) { MoveChannels(d, {2}, 1); }},
      {"insert", [](RadioData& d) { InsertEmptyChannel(d, 3); }},
      {"delete closing the gap",
       [](RadioData& d) {
         DeleteChannelsClosingGap(d, {1, 2});
       }},
      {"sort by name", [](RadioData& d) { SortChannels(d, {}, ChannelSortKey::Name); }},
      {"sort by frequency", [](RadioData& d) { SortChannels(d, {}, ChannelSortKey::RxFrequency); }},
      {"options", [](RadioData& d) { d.header.Option.Tot = 3; }},
      {"band change",
       [](RadioData& d) {
         SetBand(d, 1);
         DefaultChannelTable(d);
       }},
  };
  for (const auto& [what, command] : commands) CheckStep(data, command, what);
}

TEST(RowCommands, CopyAndPasteSeveralRowsFromTheCurrentRowDown) {
  RadioData data = Filled(4);
  // Copy takes the rows in channel order and each only once, so {3, 1, 3} copies channel 1 and
  // then channel 3. Pasting at 10 puts channel 1's data on 10 and channel 3's on 11, with ChID set
  // to the new place; pasting at 199 fits only channel 1's row.
  CopyChannels(data, {3, 1, 3});  // any order, duplicates once
  ASSERT_EQ(data.clipboard.size(), 2u);
  const RowsResult r = PasteChannels(data, 10);
  EXPECT_EQ(r.done, 2);
  EXPECT_EQ(r.channels, (std::vector<int>{10, 11}));
  EXPECT_EQ(data.channels[10].RxFre, data.channels[1].RxFre);
  EXPECT_EQ(data.channels[11].RxFre, data.channels[3].RxFre);
  EXPECT_EQ(data.channels[11].ChID, 11);
  // Rows past channel 199 are dropped.
  EXPECT_EQ(PasteChannels(data, 199).done, 1);
  EXPECT_EQ(data.channels[199].RxFre, data.channels[1].RxFre);
}

TEST(RowCommands, RefusalsHoldRowByRow) {
  RadioData data = Filled(2);  // VFO, 1, 2
  // VFO refused, 1 deleted, 2 refused as the last channel in use.
  RowsResult r = DeleteChannels(data, {0, 1, 2});
  // Rows are handled in order, so channel 2 becomes the last channel in use only after channel 1
  // is gone.
  EXPECT_EQ(r.done, 1);
  EXPECT_EQ(r.refused, 2);
  EXPECT_EQ(data.channels[0].Valid, 1);
  EXPECT_EQ(data.channels[1].Valid, 0);
  EXPECT_EQ(data.channels[2].Valid, 1);
  // A copied empty row pasted over the last channel in use is refused too.
  CopyChannels(data, {1, 5});
  r = PasteChannels(data, 2);
  EXPECT_EQ(r.refused, 2);
  EXPECT_EQ(data.channels[2].Valid, 1);
  // Cut keeps all rows on the clipboard even where the delete is refused.
  r = CutChannels(data, {0, 2});
  EXPECT_EQ(data.clipboard.size(), 2u);
  EXPECT_EQ(r.refused, 2);
  // Closing the gap: the last channel in use stays, the VFO is never removed.
  r = DeleteChannelsClosingGap(data, {0, 2});
  EXPECT_EQ(r.done, 0);
  EXPECT_EQ(data.channels[2].Valid, 1);
}

TEST(Reorder, MovesCarryTheirNeighboursAndRefusePastTheEnds) {
  RadioData data = Filled(6);
  const std::vector<double> f = Frequencies(data, 1, 6);
  // Moving 3 and 4 up lands them on 2 and 3, and the old channel 2 drops below them to 4. Every
  // ChID is renumbered to its new place.
  RowsResult r = MoveChannels(data, {3, 4}, -1);
  EXPECT_EQ(r.channels, (std::vector<int>{2, 3}));
  EXPECT_EQ(Frequencies(data, 1, 6), (std::vector<double>{f[0], f[2], f[3], f[1], f[4], f[5]}));
  for (int ch = 0; ch < kChannelCount; ++ch) ASSERT_EQ(data.channels[ch].ChID, ch);
  // Moving 2 and 5 down swaps each with its lower neighbour: 2 with 3, and 5 with 6.
  r = MoveChannels(data, {2, 5}, 1);
  EXPECT_EQ(r.channels, (std::vector<int>{3, 6}));
  EXPECT_EQ(Frequencies(data, 1, 6), (std::vector<double>{f[0], f[3], f[2], f[1], f[5], f[4]}));
  const DocumentState kept = CaptureDocument(data);
  // One row that cannot move blocks the whole command: channel 3 alone could move up, yet moving
  // {1, 3} changes nothing.
  EXPECT_TRUE(MoveChannels(data, {1, 3}, -1).blocked);
  EXPECT_TRUE(MoveChannels(data, {199}, 1).blocked);
  EXPECT_TRUE(MoveChannels(data, {0}, 1).blocked);  // the VFO never moves
  EXPECT_TRUE(CaptureDocument(data) == kept);
}

TEST(Reorder, InsertShiftsDownAndIsRefusedWhenChannel199IsInUse) {
  RadioData data = Filled(5);
  const std::vector<double> f = Frequencies(data, 1, 5);
  // Inserting at 2 pushes channels 2 to 5 down by one and leaves place 2 empty.
  RowsResult r = InsertEmptyChannel(data, 2);
  EXPECT_FALSE(r.blocked);
  EXPECT_EQ(Frequencies(data, 1, 6), (std::vector<double>{f[0], 0, f[1], f[2], f[3], f[4]}));
  // With channel 199 in use, an insert would push it past the end, so the insert is blocked, as is
  // an insert at the VFO.
  SetChannelDefaults(data, 199, 145.0);
  const DocumentState kept = CaptureDocument(data);
  EXPECT_TRUE(InsertEmptyChannel(data, 2).blocked);
  EXPECT_TRUE(InsertEmptyChannel(data, 0).blocked);
  EXPECT_TRUE(CaptureDocument(data) == kept);
}

TEST(Reorder, DeleteClosingTheGapPullsTheRestUp) {
  RadioData data = Filled(6);
  const std::vector<double> f = Frequencies(data, 1, 6);
  // Deleting 2 and 4 pulls the later channels up over each gap, leaving places 5 and 6 empty.
  const RowsResult r = DeleteChannelsClosingGap(data, {2, 4});
  EXPECT_EQ(r.done, 2);
  EXPECT_EQ(Frequencies(data, 1, 6), (std::vector<double>{f[0], f[2], f[4], f[5], 0, 0}));
  EXPECT_EQ(CountValidChannels(data.channels), 4);
}

TEST(Reorder, SortsByFrequencyOrNameWithEmptyChannelsLast) {
  RadioData data(kEditionB);
  DeleteChannel(data, 1);
  struct {
    int ch;
    double fre;
    const char* name;
  } const rows[] = {{1, 146.0, "ZULU"}, {3, 145.0, ""}, {4, 147.0, "ALPHA"}, {6, 144.5, "MIKE"}};
  for (const auto& row : rows) {
    SetChannelDefaults(data, row.ch, row.fre);
    SetName(data, row.ch, row.name);
  }
  // Sorted by frequency, the four channels in use fill places 1 to 4 in rising order, and the
  // empty places follow.
  SortChannels(data, {}, ChannelSortKey::RxFrequency);
  EXPECT_EQ(Frequencies(data, 1, 5), (std::vector<double>{144.5, 145.0, 146.0, 147.0, 0}));
  // Sorted by name, ALPHA, MIKE and ZULU come first and the unnamed 145.0 channel after them,
  // still ahead of the empty places.
  SortChannels(data, {}, ChannelSortKey::Name);
  EXPECT_EQ(Frequencies(data, 1, 5), (std::vector<double>{147.0, 144.5, 146.0, 145.0, 0}));
  // Only the selected places take part.
  SortChannels(data, {2, 3, 4}, ChannelSortKey::RxFrequency);
  // Places 2 to 4 held 144.5, 146.0 and 145.0. They are sorted among themselves while places 1 and
  // 5 stay as they were.
  EXPECT_EQ(Frequencies(data, 1, 5), (std::vector<double>{147.0, 144.5, 145.0, 146.0, 0}));
}

TEST(Reorder, ChannelReferencesFollowTheirChannels) {
  RadioData data = Filled(8);
  // The memory channel, first priority and second priority point at 3, 5 and 8. After each command
  // the check requires them to point at the same frequencies as before.
  SetRefs(data, 3, 5, 8);
  auto check = [&](const char* what, double memFre, double p1Fre, double p2Fre) {
    SCOPED_TRACE(what);
    EXPECT_EQ(data.channels[MemChannel(data)].RxFre, memFre);
    EXPECT_EQ(data.channels[Priority(data, 1)].RxFre, p1Fre);
    EXPECT_EQ(data.channels[Priority(data, 2)].RxFre, p2Fre);
  };
  const double f3 = data.channels[3].RxFre, f5 = data.channels[5].RxFre,
               f8 = data.channels[8].RxFre;
  MoveChannels(data, {3}, 1);
  check("move", f3, f5, f8);
  InsertEmptyChannel(data, 1);
  check("insert", f3, f5, f8);
  SortChannels(data, {}, ChannelSortKey::Name);  // C1, C2, ... C8 by name
  check("sort by name", f3, f5, f8);
  // Frequencies from 149 down to 142 make a frequency sort the exact reverse of the name order.
  for (int ch = 1; ch <= 8; ++ch) data.channels[ch].RxFre = 150.0 - ch;
  const double g3 = data.channels[MemChannel(data)].RxFre;
  const double g5 = data.channels[Priority(data, 1)].RxFre;
  const double g8 = data.channels[Priority(data, 2)].RxFre;
  SortChannels(data, {}, ChannelSortKey::RxFrequency);  // reverses channels 1..8
  check("sort by frequency", g3, g5, g8);
  // Traced for the memory channel: the move puts it on 4, and the insert at 1 puts it on 5. The
  // sort by name (C1 to C8 on places 1 to 8) brings it back to 3, and reversing 1 to 8 by
  // frequency puts it on 9 − 3 = 6.
  EXPECT_EQ(MemChannel(data), 6);
  DeleteChannelsClosingGap(data, {2});  // one no reference points to
  check("delete closing the gap", g3, g5, g8);
}

// Random edits, pastes, moves, inserts, deletes and sorts: undone step by
// step the document is the original again, redone it is the final one.
TEST(UndoSteps, ThousandRandomStepsUndoToTheStartAndRedoToTheEnd) {
  RadioData data = Filled(30);
  SetRefs(data, 10, 20, 30);
  // A fixed seed gives the same 1000 steps on every run, so a failure can be reproduced.
  std::mt19937 random(18);
  auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  // Mostly where the channels in use are, now and then anywhere.
  auto somewhere = [&] { return pick(0, 3) == 0 ? pick(0, 199) : pick(0, 40); };
  // Builds a run of one to six consecutive channels from a random start, cut short at the end of
  // the table.
  auto someChannels = [&] {
    std::vector<int> list;
    const int first = somewhere();
    for (int ch = first, n = pick(1, 6); ch < kChannelCount && n > 0; ++ch, --n) list.push_back(ch);
    return list;
  };
  const DocumentState start = CaptureDocument(data);
  const std::vector<uint8_t> startImage = Image(data);
  std::vector<DocumentChange> steps;
  for (int i = 0; i < 1000; ++i) {
    const DocumentState before = CaptureDocument(data);
    const int ch = somewhere();
    // There are twelve choices. The default branch, 11, empties a receive frequency, which either
    // deletes the channel or is refused.
    switch (pick(0, 11)) {
      case 0:
        SetReceiveFrequency(data, ch, std::to_string(pick(136, 180)) + ".0125");
        break;
      case 1:
        SetTransmitFrequency(data, ch, std::to_string(pick(136, 180)) + ".5");
        break;
      case 2:
        SetName(data, ch, "N" + std::to_string(pick(0, 999)));
        break;
      case 3: {
        // Positions the grid's lists offer: three for bandwidth, power and
        // lock mode, two for the on/off columns.
        const int field = pick(4, 10);
        SetListField(data, ch, static_cast<ChannelField>(field), pick(0, field <= 6 ? 2 : 1));
        break;
      }
      case 4:
        SetToneType(data, ch, ToneSide::Tx, pick(0, 2));
        SetCtcssTone(data, ch, ToneSide::Tx, pick(0, 49));
        break;
      case 5:
        CopyChannels(data, someChannels());
        PasteChannels(data, ch);
        break;
      case 6:
        CutChannels(data, someChannels());
        break;
      case 7:
        MoveChannels(data, someChannels(), pick(0, 1) ? 1 : -1);
        break;
      case 8:
        InsertEmptyChannel(data, ch);
        break;
      case 9:
        DeleteChannelsClosingGap(data, someChannels());
        break;
      case 10:
        SortChannels(data, pick(0, 1) ? std::vector<int>{} : someChannels(),
                     pick(0, 1) ? ChannelSortKey::Name : ChannelSortKey::RxFrequency);
        break;
      default:
        SetReceiveFrequency(data, ch, "");
        break;
    }
    // Each step is diffed against the state just before it. Commands that were refused or changed
    // nothing give an empty change and are not kept.
    DocumentChange change = DiffDocument(before, CaptureDocument(data));
    if (!change.IsEmpty()) steps.push_back(std::move(change));
  }
  ASSERT_GT(steps.size(), 400u);  // hundreds of real steps, not no-ops
  const DocumentState end = CaptureDocument(data);
  const std::vector<uint8_t> endImage = Image(data);
  // Undo applies the steps newest first, because each was diffed against the result of the step
  // before it. Redo then replays them oldest first from the restored start.
  for (auto it = steps.rbegin(); it != steps.rend(); ++it) ApplyBefore(data, *it);
  EXPECT_TRUE(CaptureDocument(data) == start);
  EXPECT_EQ(Image(data), startImage);
  for (const DocumentChange& step : steps) ApplyAfter(data, step);
  EXPECT_TRUE(CaptureDocument(data) == end);
  EXPECT_EQ(Image(data), endImage);
}

// Two diffs in a row, a tone type and then a tone with a band change, are merged into one change.
// Undoing it must go straight back to s0 and redoing it straight to s2, with s1 never reached in
// between.
TEST(UndoSteps, TwoStagesMergeIntoOneStep) {
  RadioData data = Filled(3);
  const DocumentState s0 = CaptureDocument(data);
  SetToneType(data, 2, ToneSide::Rx, kToneCtcss);
  const DocumentState s1 = CaptureDocument(data);
  SetCtcssTone(data, 2, ToneSide::Rx, 12);
  SetBand(data, 1);
  const DocumentState s2 = CaptureDocument(data);
  DocumentChange merged = DiffDocument(s0, s1);
  MergeChange(merged, DiffDocument(s1, s2));
  ApplyBefore(data, merged);
  EXPECT_TRUE(CaptureDocument(data) == s0);
  ApplyAfter(data, merged);
  EXPECT_TRUE(CaptureDocument(data) == s2);
}

}  // namespace
}  // namespace kd52l
