#include "model/document_compare.h"

#include <array>

#include "model/comm_data.h"
#include "model/option_record.h"
#include "model/value_codecs.h"

namespace kd52l {

namespace {

using OptionMember = int16_t OptionRecord::*;

// In the order of OptionField.
constexpr std::array<OptionMember, kOptionFieldCount> kOptionMembers = {
    &OptionRecord::MemChannel,  &OptionRecord::DisplayMode,  &OptionRecord::BandMemoryB,
    &OptionRecord::BandMemoryA, &OptionRecord::MicGain,      &OptionRecord::Volume,
    &OptionRecord::KeyTone,     &OptionRecord::AutoPowerOff, &OptionRecord::PowerOnMode,
    &OptionRecord::TailMode,    &OptionRecord::TailFreq,     &OptionRecord::Tot,
    &OptionRecord::SqlKey,      &OptionRecord::SqlLevel,     &OptionRecord::StepIndex,
    &OptionRecord::ScanMethod,  &OptionRecord::RealtimeSave, &OptionRecord::ChannelMenuOff,
    &OptionRecord::InitEnable,  &OptionRecord::FunctionLock};

OptionMember MemberOf(OptionField field) {
  return kOptionMembers.at(static_cast<size_t>(field));
}

bool InUse(const ChannelRecord& r) {
  return r.Valid == 1;
}

// A tone as the grid shows it: none for any type but CTCSS and DCS.
bool SameTone(int typeA, int ctcssA, int dcsA, int invA, int typeB, int ctcssB, int dcsB,
              int invB) {
  const int a = (typeA == kToneCtcss || typeA == kToneDcs) ? typeA : kToneNone;
  const int b = (typeB == kToneCtcss || typeB == kToneDcs) ? typeB : kToneNone;
  if (a != b) return false;
  if (a == kToneCtcss) return ctcssA == ctcssB;
  if (a == kToneDcs) return dcsA == dcsB && (invA != 0) == (invB != 0);
  return true;
}

bool SameFrequencyText(double a, double b) {
  return a == b || FormatRxFre(a) == FormatRxFre(b);
}

}  // namespace

int16_t OptionValue(const OptionRecord& option, OptionField field) {
  return option.*MemberOf(field);
}

void SetOptionValue(OptionRecord& option, OptionField field, int16_t value) {
  option.*MemberOf(field) = value;
}

bool IsChannelFieldCompared(const EditionProfile& profile, int16_t bandVariant,
                            ChannelField field) {
  if (!IsFreeNetLayout(profile, bandVariant)) return true;
  switch (field) {
    case ChannelField::TxFre:
    case ChannelField::Bandwidth:
    case ChannelField::Power:
    case ChannelField::Reverse:
    case ChannelField::Net:
      return false;
    default:
      return true;
  }
}

bool SameChannelField(const ChannelRecord& a, const ChannelRecord& b, ChannelField field) {
  if (!InUse(a) || !InUse(b)) return InUse(a) == InUse(b);
  switch (field) {
    case ChannelField::RxFre:
      return SameFrequencyText(a.RxFre, b.RxFre);
    case ChannelField::TxFre:
      if (a.ShiftDir == b.ShiftDir && a.RxFre == b.RxFre && a.OffsetFre == b.OffsetFre) return true;
      return FormatTxFre(a.ShiftDir, a.OffsetFre, a.RxFre) ==
             FormatTxFre(b.ShiftDir, b.OffsetFre, b.RxFre);
    case ChannelField::Name:
      return a.Name == b.Name || TrimName(a.Name) == TrimName(b.Name);
    case ChannelField::Bandwidth:
      return a.WN == b.WN;
    case ChannelField::Power:
      return a.Power == b.Power;
    case ChannelField::RepLock:
      return a.RepLock == b.RepLock;
    case ChannelField::TxBan:
      return a.TxBan == b.TxBan;
    case ChannelField::Scan:
      return a.Scan == b.Scan;
    case ChannelField::Reverse:
      return a.Reverse == b.Reverse;
    case ChannelField::Net:
      return a.Net == b.Net;
    case ChannelField::RxTone:
      return SameTone(a.RxCodeType, a.RxCtcss, a.RxDcs, a.RxDcsInv, b.RxCodeType, b.RxCtcss,
                      b.RxDcs, b.RxDcsInv);
    case ChannelField::TxTone:
      return SameTone(a.TxCodeType, a.TxCtcss, a.TxDcs, a.TxDcsInv, b.TxCodeType, b.TxCtcss,
                      b.TxDcs, b.TxDcsInv);
    case ChannelField::SqlCon:
      return a.SqlCon == b.SqlCon;
  }
  return true;
}

std::vector<CompareItem> DocumentComparison::Items() const {
  std::vector<CompareItem> items;
  for (const ChannelDifference& c : channels)
    items.push_back({c.channel == 0 ? CompareArea::Vfo : CompareArea::Channel, c.channel});
  for (const OptionDifference& o : options)
    items.push_back({CompareArea::Options, static_cast<int>(o.field)});
  if (powerOnTextDiffers) items.push_back({CompareArea::PowerOnText, 0});
  for (const ScanDifference& s : scan) items.push_back({CompareArea::Scan, s.setting});
  return items;
}

bool EncodeForWrite(const RadioData& data, RadioImage& image, BlockMap& blocks) {
  RadioData copy = data;
  copy.encodeObserver = nullptr;
  copy.image.Clear();
  copy.blocks.ResetBlockMap(kTransferWrite);
  const bool ok = SetCommData(copy).ok;
  image = copy.image;
  blocks = copy.blocks;
  return ok;
}

RadioData AsTheRadioHoldsIt(const RadioData& data) {
  RadioData held = data;
  held.encodeObserver = nullptr;
  held.image.Clear();
  held.blocks.ResetBlockMap(kTransferWrite);
  if (!SetCommData(held).ok) return data;
  GetCommData(held);
  held.image = data.image;
  held.blocks = data.blocks;
  return held;
}

namespace {

void CompareBytes(const RadioData& left, const RadioData& right, DocumentComparison& out) {
  RadioImage imageL, imageR;
  BlockMap blocksL, blocksR;
  const bool okL = EncodeForWrite(left, imageL, blocksL);
  const bool okR = EncodeForWrite(right, imageR, blocksR);
  if (!okL || !okR) {
    out.encodeFailed = true;
    out.sameBytes = false;
    return;
  }
  for (int k = 0; k < kBlockCount; ++k) {
    const auto index = static_cast<size_t>(k);
    const bool writtenL = blocksL.marks[index] != 0;
    const bool writtenR = blocksR.marks[index] != 0;
    if (!writtenL && !writtenR) continue;
    const int address = k * kBlockSize;
    bool differs = writtenL != writtenR;
    for (int a = address; !differs && a < address + kBlockSize; ++a)
      differs = imageL[a] != imageR[a];
    if (differs) out.differingBlocks.push_back(address);
  }
  out.sameBytes = out.differingBlocks.empty();
}

}  // namespace

DocumentComparison CompareDocuments(const RadioData& left, const RadioData& right) {
  DocumentComparison out;
  if (left.profile->edition != right.profile->edition) {
    out.mismatch = CompareMismatch::Edition;
    return out;
  }
  if (left.band.variant != right.band.variant) {
    out.mismatch = CompareMismatch::Band;
    return out;
  }

  const EditionProfile& profile = *left.profile;
  const int16_t variant = left.band.variant;
  std::vector<ChannelField> shown;
  for (ChannelField f : kComparedChannelFields)
    if (IsChannelFieldCompared(profile, variant, f)) shown.push_back(f);

  for (int ch = 0; ch < kChannelCount; ++ch) {
    const ChannelRecord& a = left.channels[ch];
    const ChannelRecord& b = right.channels[ch];
    if (!InUse(a) && !InUse(b)) continue;
    ChannelDifference d;
    d.channel = ch;
    d.inUseChanged = InUse(a) != InUse(b);
    if (d.inUseChanged) {
      d.fields = shown;
    } else if (!(a == b)) {
      for (ChannelField f : shown)
        if (!SameChannelField(a, b, f)) d.fields.push_back(f);
    }
    if (!d.fields.empty()) out.channels.push_back(std::move(d));
  }

  const OptionRecord& oa = left.header.Option;
  const OptionRecord& ob = right.header.Option;
  for (int i = 0; i < kOptionFieldCount; ++i) {
    const auto f = static_cast<OptionField>(i);
    const int16_t va = OptionValue(oa, f);
    const int16_t vb = OptionValue(ob, f);
    if (va != vb) out.options.push_back({f, va, vb});
  }
  out.powerOnTextDiffers = TrimName(oa.PowerOnText) != TrimName(ob.PowerOnText);
  for (int s = 0; s < kScanSettingsUsed; ++s) {
    const auto index = static_cast<size_t>(s);
    if (oa.ScanSettings[index] != ob.ScanSettings[index])
      out.scan.push_back({s, oa.ScanSettings[index], ob.ScanSettings[index]});
  }
  out.modelInfoDiffers =
      (left.modelInfoRead || right.modelInfoRead) &&
      (left.modelInfoRead != right.modelInfoRead || !(left.modelInfo == right.modelInfo));

  CompareBytes(left, right, out);
  return out;
}

TakeResult TakeItems(RadioData& target, const RadioData& source,
                     std::span<const CompareItem> items) {
  TakeResult result;
  if (target.profile->edition != source.profile->edition ||
      target.band.variant != source.band.variant) {
    result.refused = true;
    return result;
  }
  const ChannelTable channelsBefore = target.channels;
  const RadioHeaderRecord headerBefore = target.header;

  // Channels first, in channel order, so that a channel taken into use
  // before a reference to it is taken keeps that reference.
  for (const CompareItem& item : items) {
    if (item.area != CompareArea::Channel && item.area != CompareArea::Vfo) continue;
    if (item.index < 0 || item.index >= kChannelCount) continue;
    const ChannelRecord& record = source.channels[item.index];
    const ChannelRecord& current = target.channels[item.index];
    // Two channels not in use are the same channel to the user, whatever
    // they keep in their unused fields.
    if (record.Valid != 1 && current.Valid != 1) continue;
    const ChannelEdit edit = PasteChannelRecord(target, item.index, record);
    if (edit == ChannelEdit::Done) {
      ++result.done;
    } else {
      ++result.kept;
    }
  }
  OptionRecord& option = target.header.Option;
  const OptionRecord& from = source.header.Option;
  for (const CompareItem& item : items) {
    switch (item.area) {
      case CompareArea::Options:
        if (item.index < 0 || item.index >= kOptionFieldCount) continue;
        SetOptionValue(option, static_cast<OptionField>(item.index),
                       OptionValue(from, static_cast<OptionField>(item.index)));
        ++result.done;
        break;
      case CompareArea::Scan: {
        if (item.index < 0 || item.index >= kScanSettingsUsed) continue;
        const auto index = static_cast<size_t>(item.index);
        option.ScanSettings[index] = from.ScanSettings[index];
        ++result.done;
        break;
      }
      case CompareArea::PowerOnText:
        option.PowerOnText = from.PowerOnText;
        ++result.done;
        break;
      default:
        break;
    }
  }
  RepointChannelRefs(target);
  result.changed = !(target.channels == channelsBefore) || !(target.header == headerBefore);
  return result;
}

}  // namespace kd52l
