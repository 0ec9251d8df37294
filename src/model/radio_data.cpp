/*
 * Builds new data for an edition in the order its fields need: the band is set before header.Band
 * copies its variant, and the saved snapshot is taken last, so new data shows no unsaved changes.
 */
#include "model/radio_data.h"

#include "model/option_record.h"
#include "model/value_codecs.h"

namespace kd52l {

RadioData::RadioData(const EditionProfile& p) : profile(&p), modelString(p.modelString) {
  identity.model = modelString;
  SetBand(*this, p.startBandVariant);
  header.Model = PadRight(modelString, kHeaderModelLength);
  header.Band = band.variant;
  header.Version = kHeaderVersion;
  ResetOptionRecord(header.Option);
  DefaultChannelTable(*this);
  ResetModelInfo(*this);
  savedHeader = header;
  savedChannels = channels;
}

}  // namespace kd52l
