#include "core/factory_test.h"

#include <iconv.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <cerrno>
#include <vector>

#include "files/safe_file.h"
#include "model/channel_record.h"
#include "model/edition_profile.h"
#include "model/value_codecs.h"

namespace kd52l {

namespace {

// More than any marker line; a bigger file is still read only this far.
constexpr qint64 kMarkerReadLimit = 4096;

QString FromModel(const std::string& text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QString Cell(const char* name, const QString& value) {
  return QString::fromUtf8(name) + QLatin1Char('|') + value;
}

// Detaches the observer however the encode ends.
class ObserverAttachment {
 public:
  ObserverAttachment(RadioData& data, EncodeObserver& observer) : data_(data) {
    previous_ = data_.encodeObserver;
    data_.encodeObserver = &observer;
  }
  ~ObserverAttachment() { data_.encodeObserver = previous_; }
  ObserverAttachment(const ObserverAttachment&) = delete;
  ObserverAttachment& operator=(const ObserverAttachment&) = delete;

 private:
  RadioData& data_;
  EncodeObserver* previous_ = nullptr;
};

}  // namespace

bool CheckFactoryMarker(const QString& programFolder, const EditionProfile& profile) {
  QFile file(QDir(programFolder).filePath(QLatin1String(kFactoryMarkerFile)));
  if (!file.exists()) return false;
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray head = file.read(kMarkerReadLimit);
  const bool readOk = file.error() == QFileDevice::NoError;
  file.close();
  if (!readOk) return false;
  QByteArray line = head;
  if (const qsizetype lf = line.indexOf('\n'); lf >= 0) line.truncate(lf);
  if (line.endsWith('\r')) line.chop(1);
  const std::string record = TrimName(std::string_view(line.constData(), line.size()));
  return record == profile.factoryMarker;
}

void FactoryTest::MarkTestBlocks(int start, int count) {
  if (count <= 0) return;
  const int first = std::max(0, start / kBlockSize);
  const int last = std::min(kBlockCount - 1, (start + count - 1) / kBlockSize);
  for (int b = first; b <= last; ++b) blockFlags[static_cast<size_t>(b)] = 1;
}

QStringList FactoryTest::RowCells(const ChannelRecord& r, const QString& noneText) {
  const std::string none = noneText.toStdString();
  auto tone = [&](int type, int ctcss, int dcs, int inv) {
    return QString::fromStdString(ToneText(type, ctcss, dcs, inv, none));
  };
  const QString id = QString::number(r.ChID - 1);
  const char* power = r.Power == 0 ? "低" : r.Power == 1 ? "中" : "高";
  const char* width = r.WN == 0 ? "窄带" : r.WN == 1 ? "中带" : "宽带";
  return {
      Cell("显示信道ID", id),
      Cell("通信信道ID", id),
      Cell("接收频率", FromModel(FormatRxFre(r.RxFre))),
      Cell("发射频率", FromModel(FormatTxFre(r.ShiftDir, r.OffsetFre, r.RxFre))),
      Cell("解码", tone(r.RxCodeType, r.RxCtcss, r.RxDcs, r.RxDcsInv)),
      Cell("编码", tone(r.TxCodeType, r.TxCtcss, r.TxDcs, r.TxDcsInv)),
      Cell("功率", QString::fromUtf8(power)),
      Cell("宽窄带", QString::fromUtf8(width)),
      Cell("可选信令", QStringLiteral("Off")),
  };
}

void FactoryTest::ImageCleared() {
  if (!active) return;
  blockFlags.fill(0);
  cells.clear();
  rowCount = 0;
}

void FactoryTest::ChannelBitmapsEncoding(int start, int count) {
  if (!active || exportFlags[kExportChannels] <= 0) return;
  MarkTestBlocks(start, count);
}

void FactoryTest::ChannelEncoding(const ChannelRecord& record, int start, int count) {
  if (!active || exportFlags[kExportChannels] <= 0) return;
  MarkTestBlocks(start, count);
  // The station's table has room for 455 rows; the radio has 199 channels.
  if (rowCount >= kTestTableMaxRows) return;
  cells << RowCells(record, noneText);
  ++rowCount;
}

void FactoryTest::OptionBlockEncoded(int start, int count) {
  if (!active || exportFlags[kExportOptions] <= 0) return;
  MarkTestBlocks(start, count);
}

EncodeResult RunFactoryExport(RadioData& data, FactoryTest& test) {
  ObserverAttachment attach(data, test);
  ClearCommData(data);
  return SetCommData(data);
}

QString ExportFileText(const FactoryTest& test, const RadioImage& image) {
  static const QString kLineEnd = QStringLiteral("\r\n");
  QString text;
  text.reserve(32 * test.cells.size() + 4 * (kBlockCount + kImageSize));
  text += QString::number(test.rowCount) + QLatin1Char(',') + QString::number(kTestTableColumns) +
          kLineEnd;
  const qsizetype cellCount =
      std::min<qsizetype>(test.cells.size(), qsizetype{test.rowCount} * kTestTableColumns);
  for (qsizetype i = 0; i < cellCount; ++i) {
    text += QLatin1Char('"') + test.cells[i] + QLatin1Char('"') + kLineEnd;
  }
  for (uint8_t flag : test.blockFlags) text += QString::number(flag) + kLineEnd;
  for (uint8_t byte : image.bytes) text += QString::number(byte) + kLineEnd;
  return text;
}

std::optional<QByteArray> EncodeGb18030(const QString& text) {
  QStringEncoder encoder("GB18030");
  if (!encoder.isValid()) return EncodeGb18030WithIconv(text);
  QByteArray bytes = encoder.encode(text);
  if (encoder.hasError()) return std::nullopt;
  return bytes;
}

std::optional<QByteArray> EncodeGb18030WithIconv(const QString& text) {
  iconv_t cd = ::iconv_open("GB18030", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  QByteArray in = text.toUtf8();
  // GB18030 needs at most four bytes per character, UTF-8 at least one.
  QByteArray out(in.size() * 4 + 4, '\0');
  char* inPtr = in.data();
  size_t inLeft = static_cast<size_t>(in.size());
  char* outPtr = out.data();
  size_t outLeft = static_cast<size_t>(out.size());
  const size_t r = ::iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  ::iconv_close(cd);
  if (r == static_cast<size_t>(-1) || inLeft != 0) return std::nullopt;
  out.truncate(out.size() - static_cast<qsizetype>(outLeft));
  return out;
}

}  // namespace kd52l
