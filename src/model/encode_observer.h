#pragma once
// A listener on the image encoders. The factory export uses it to learn which
// blocks hold exported data and which channels were encoded; in a normal write
// no observer is attached and the encoders report nothing.

namespace kd52l {

struct ChannelRecord;

class EncodeObserver {
 public:
  virtual ~EncodeObserver() = default;

  // The image was cleared for a new encode.
  virtual void ImageCleared() {}
  // Before the channels: the range of the two channel bitmaps.
  virtual void ChannelBitmapsEncoding(int start, int count) = 0;
  // A memory channel in use is about to be encoded into (start, count).
  virtual void ChannelEncoding(const ChannelRecord& record, int start, int count) = 0;
  // One of the option and scan blocks was written (called once per block).
  virtual void OptionBlockEncoded(int start, int count) = 0;
};

}  // namespace kd52l
