#pragma once
// The factory test: a marker file in the program folder reveals a hidden
// export of the encoded channel and option data for the production test
// station. While the export runs, the encoders report to it which blocks hold
// exported data and which channels they wrote; it keeps a table of those
// channels and writes table, block flags and the whole image to an EPM file.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>

#include "files/safe_file.h"
#include "model/comm_data.h"
#include "model/encode_observer.h"
#include "model/radio_image.h"

namespace kd52l {

struct EditionProfile;

inline constexpr const char* kFactoryMarkerFile = "TestData.ini";
inline constexpr int kExportFlagCount = 12;
inline constexpr int kExportChannels = 0;  // export flag of the channel rows and blocks
inline constexpr int kExportOptions = 4;   // export flag of the option and scan blocks
inline constexpr int kTestTableColumns = 9;
inline constexpr int kTestTableCells = 4096;
inline constexpr int kTestTableMaxRows = kTestTableCells / kTestTableColumns;  // 455

// True when `programFolder`/TestData.ini exists and its first line, with
// trailing spaces removed and cut before a NUL, is the edition's marker text.
// A line break after the marker is accepted; any read error means false.
bool CheckFactoryMarker(const QString& programFolder, const EditionProfile& profile);

// What the export dialog ticked and what the encoders reported during the last
// export. One instance lives for the whole run of a program with the factory
// test enabled; the export attaches it to RadioData::encodeObserver while it
// encodes.
class FactoryTest : public EncodeObserver {
 public:
  // True while the export dialog is open; the reports count only then.
  bool active = false;
  // One per check box of the export dialog; the channels are ticked at start.
  std::array<int16_t, kExportFlagCount> exportFlags{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  // One per 16-byte block of the image: 1 = the block holds exported data.
  std::array<uint8_t, kBlockCount> blockFlags{};
  // Cells "name|value", nine per row.
  QStringList cells;
  int16_t rowCount = 0;
  // The text of a channel without tone (message 1755 of the current language).
  QString noneText;

  // Marks every 16-byte block that [start, start + count) touches.
  void MarkTestBlocks(int start, int count);
  // The nine cells of a channel's row.
  static QStringList RowCells(const ChannelRecord& record, const QString& noneText);

  void ImageCleared() override;
  void ChannelBitmapsEncoding(int start, int count) override;
  void ChannelEncoding(const ChannelRecord& record, int start, int count) override;
  void OptionBlockEncoded(int start, int count) override;
};

// Clears the image and encodes the records into it with `test` listening, as
// the export does; the result is that of the encoders.
EncodeResult RunFactoryExport(RadioData& data, FactoryTest& test);

// The export file's text: the row count and 9, every cell in double quotes,
// the 1024 block flags and the 16384 image bytes, one item per line, every
// line ending in CR LF.
QString ExportFileText(const FactoryTest& test, const RadioImage& image);
// The text in GB18030, the test station's code page (its column names are
// Chinese); nothing when a character cannot be encoded.
std::optional<QByteArray> EncodeGb18030(const QString& text);
// The same through the C library's iconv, for Qt builds without the codec.
std::optional<QByteArray> EncodeGb18030WithIconv(const QString& text);

}  // namespace kd52l
