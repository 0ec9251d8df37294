// The printout of a full data file (199 channels in use): building the
// document, and the whole PDF export (build, page layout, painting, fonts
// embedded, the file written), in English and Chinese.
#include <benchmark/benchmark.h>

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QGuiApplication>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextDocument>
#include <clocale>

#include "core/message_table.h"
#include "model/band_plan.h"
#include "model/channel_table.h"
#include "model/radio_data.h"
#include "model/value_codecs.h"
#include "print/print_document.h"

using namespace kd52l;

namespace {

RadioData FullFile() {
  RadioData data(kEditionB);
  SetBand(data, 1);
  for (int ch = 1; ch < kChannelCount; ++ch) {
    SetChannelDefaults(data, ch, 140.0 + 0.025 * ch);
    data.channels[ch].Name = PadRight("CH" + std::to_string(ch), 6);
    data.channels[ch].RxCodeType = static_cast<int16_t>(ch % 3);
  }
  return data;
}

void BM_BuildDocument(benchmark::State& state) {
  const MessageTable messages(QStringLiteral(KD52L_BIN_DIR), static_cast<int>(state.range(0)));
  const RadioData data = FullFile();
  for (auto _ : state) benchmark::DoNotOptimize(BuildPrintDocument({data, messages}));
}
BENCHMARK(BM_BuildDocument)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// Only the page layout of the built document, at the PDF's resolution.
void BM_LayOutPages(benchmark::State& state) {
  const MessageTable messages(QStringLiteral(KD52L_BIN_DIR), 1);
  const RadioData data = FullFile();
  QBuffer sink;
  sink.open(QIODevice::WriteOnly);
  QPdfWriter writer(&sink);
  SetUpPrintPage(writer);
  for (auto _ : state) {
    state.PauseTiming();
    auto document = BuildPrintDocument({data, messages});
    state.ResumeTiming();
    document->documentLayout()->setPaintDevice(&writer);
    document->setPageSize(QSizeF(writer.width(), writer.height()));
    benchmark::DoNotOptimize(document->pageCount());
  }
}
BENCHMARK(BM_LayOutPages)->Unit(benchmark::kMillisecond);

void BM_PdfOfAFullFile(benchmark::State& state) {
  const MessageTable messages(QStringLiteral(KD52L_BIN_DIR), static_cast<int>(state.range(0)));
  const RadioData data = FullFile();
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("full.pdf"));
  int pages = 0;
  for (auto _ : state) {
    const PdfResult result = WritePrintPdf({data, messages}, path);
    if (!result.ok) state.SkipWithError("the PDF was not written");
    pages = result.pages;
  }
  state.counters["pages"] = pages;
}
BENCHMARK(BM_PdfOfAFullFile)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
