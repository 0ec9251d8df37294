// The PDF of a full file reads back: every channel's frequency and name,
// Chinese captions as Chinese, page numbers, the table within the page; and
// the layout keeps tables and rows whole. (That the printout says what the
// windows say: tests/app/printed_like_the_windows_test.cpp.)
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextTable>
#include <cmath>
#include <set>

#include "core/channel_grid_texts.h"
#include "core/message_table.h"
#include "model/edition_profile.h"
#include "print/print_document.h"
#include "support/print_support.h"

namespace kd52l::test {
namespace {

// ---- The PDF of a full file -------------------------------------------------

struct PdfCase {
  const EditionProfile* profile;
  int band;
  int language;
  QPageSize::PageSizeId page;
  const char* label;
};

class FullFilePdf : public ::testing::TestWithParam<PdfCase> {};

TEST_P(FullFilePdf, ReadsBackEveryChannelOnNumberedPagesThatHoldTheTable) {
  const PdfCase c = GetParam();
  MessageTable messages(QStringLiteral(KD52L_BIN_DIR), c.language);
  RadioData data(*c.profile);
  SetBand(data, static_cast<int16_t>(c.band));
  FillAllChannels(data);
  data.dataFileName = "/fleet/site-7.dat";
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("fleet.pdf"));

  const PdfResult result = WritePrintPdf({data, messages}, path, QPageSize(c.page));
  ASSERT_TRUE(result.ok) << result.error.toStdString();
  const PdfInfo info = PdfInfoOf(path);
  ASSERT_EQ(info.pages, result.pages);
  // Landscape, in the size asked for.
  const QSizeF size = QPageSize(c.page).size(QPageSize::Point);
  EXPECT_NEAR(info.width, size.height(), 1.0);
  EXPECT_NEAR(info.height, size.width(), 1.0);

  ChannelGridTexts texts;
  texts.LoadLanguage(messages);
  const QString rxCaption = texts.headers[kColRxFre];
  const QString lastCaption = texts.headers[kColSqlCon];
  if (c.language == 2) {
    // Chinese captions must come out as Chinese text, not as boxes or gaps.
    for (const QString& caption : {rxCaption, lastCaption, texts.headers[kColName]})
      ASSERT_TRUE(caption.at(0).unicode() >= 0x4E00 && caption.at(0).unicode() <= 0x9FFF)
          << caption.toStdString();
  }

  const QString whole = PdfText(path);
  const QStringList words = Words(whole);
  for (int ch = 1; ch < kChannelCount; ++ch) {
    EXPECT_EQ(words.count(RxTextOf(ch)), 1) << "receive frequency of channel " << ch;
    EXPECT_EQ(words.count(NameOf(ch)), 1) << "name of channel " << ch;
  }
  EXPECT_TRUE(whole.contains(QStringLiteral("site-7.dat")));

  // Channel rows per page: every page but the last of the table is full, and
  // each one starts with the header row again.
  std::vector<int> rowsOnPage;
  const std::set<QString> frequencies = [] {
    std::set<QString> s;
    for (int ch = 1; ch < kChannelCount; ++ch) s.insert(RxTextOf(ch));
    return s;
  }();
  const QString footer = messages.Message(6230);
  ASSERT_FALSE(footer.isEmpty());
  for (int page = 1; page <= info.pages; ++page) {
    const QString text = PdfText(path, page);
    EXPECT_TRUE(text.contains(footer.arg(page).arg(info.pages))) << "footer of page " << page;
    int rows = 0;
    for (const QString& w : Words(text)) rows += frequencies.count(w) ? 1 : 0;
    if (rows == 0) continue;
    rowsOnPage.push_back(rows);
    EXPECT_TRUE(text.contains(rxCaption)) << "header row on page " << page;
    EXPECT_TRUE(text.contains(lastCaption)) << "last column on page " << page;
  }
  ASSERT_GE(rowsOnPage.size(), 2u);
  int total = 0;
  for (int n : rowsOnPage) total += n;
  EXPECT_EQ(total, kChannelCount - 1);
  const int full = rowsOnPage[1];  // the first page also holds the heading
  EXPECT_LT(rowsOnPage[0], full);
  for (size_t i = 1; i + 1 < rowsOnPage.size(); ++i) EXPECT_EQ(rowsOnPage[i], full) << i;
  EXPECT_LE(rowsOnPage.back(), full);
  // No more pages than the rows need: a full page could not take the last
  // page's rows as well.
  EXPECT_GT(rowsOnPage[rowsOnPage.size() - 2] + rowsOnPage.back(), full);

  // Nothing runs past the right margin (10 mm) on any page.
  for (double right : RightmostWordEdges(path)) EXPECT_LE(right, info.width - 28.0);
}

INSTANTIATE_TEST_SUITE_P(
    Files, FullFilePdf,
    ::testing::Values(PdfCase{&kEditionA, 1, 1, QPageSize::A4, "A_English_A4"},
                      PdfCase{&kEditionA, 2, 2, QPageSize::Letter, "A_Chinese_Letter"},
                      PdfCase{&kEditionB, 1, 2, QPageSize::A4, "B_Chinese_A4"},
                      PdfCase{&kEditionB, 4, 1, QPageSize::Letter, "B_English_Letter"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(PrintDocument, DataWithoutChannelsInUseSaySo) {
  MessageTable messages(QStringLiteral(KD52L_BIN_DIR), 2);
  RadioData data(kEditionA);  // the VFO row is not shown in edition A
  for (int ch = 1; ch < kChannelCount; ++ch) data.channels[ch].Valid = 0;
  const auto document = BuildPrintDocument({data, messages});
  EXPECT_TRUE(document->toPlainText().contains(messages.Message(6222)));
  for (QTextTable* t : Tables(*document)) EXPECT_LE(t->columns(), 4) << "no channel table";
}

// The PDF goes through the program's one save routine: a link stays a link
// and its target gets the PDF, and a device is written to, never replaced.
TEST(PrintPdf, KeepsTheIdentityOfTheFileItReplaces) {
  MessageTable messages(QStringLiteral(KD52L_BIN_DIR), 1);
  RadioData data(kEditionA);
  QTemporaryDir dir;
  const QString target = dir.filePath("printout.pdf");
  ASSERT_TRUE(QFile::link(target, dir.filePath("link.pdf")));
  PdfResult result = WritePrintPdf({data, messages}, dir.filePath("link.pdf"));
  ASSERT_TRUE(result.ok) << result.error.toStdString();
  EXPECT_TRUE(QFileInfo(dir.filePath("link.pdf")).isSymLink());
  QFile pdf(target);
  ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
  EXPECT_TRUE(pdf.read(5) == "%PDF-");

  result = WritePrintPdf({data, messages}, QStringLiteral("/dev/null"));
  EXPECT_TRUE(result.ok) << result.error.toStdString();
  struct stat st {};
  ASSERT_EQ(::stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
}

TEST(PrintPdf, AFailedWriteSaysWhyAndLeavesNothingBehind) {
  MessageTable messages(QStringLiteral(KD52L_BIN_DIR), 1);
  RadioData data(kEditionA);
  QTemporaryDir dir;
  // Into a folder that does not exist, and onto a folder.
  for (const QString& path : {dir.filePath("missing/out.pdf"), dir.path()}) {
    const PdfResult result = WritePrintPdf({data, messages}, path);
    EXPECT_FALSE(result.ok) << path.toStdString();
    EXPECT_FALSE(result.error.isEmpty());
  }
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("missing")));
}

}  // namespace
}  // namespace kd52l::test

// ---- Page layout -----------------------------------------------------------

namespace kd52l::test {
namespace {

struct LaidOut {
  // The document is laid out on the writer: both live as long as it does.
  std::unique_ptr<QBuffer> buffer = std::make_unique<QBuffer>();
  std::unique_ptr<QPdfWriter> writer;
  std::unique_ptr<QTextDocument> document;
  qreal pageHeight = 0;
  int records = 0;  // rows the channel table must print
};

// The printout of `channels` channels in use, laid out on an A4 or Letter PDF.
LaidOut LayOut(const EditionProfile& profile, int language, int channels,
               QPageSize::PageSizeId page) {
  MessageTable messages(QStringLiteral(KD52L_BIN_DIR), language);
  RadioData data(profile);
  FillAllChannels(data);
  for (int ch = channels + 1; ch < kChannelCount; ++ch) data.channels[ch].Valid = 0;
  data.modelInfoRead = true;
  LaidOut out;
  out.buffer->open(QIODevice::WriteOnly);
  out.writer = std::make_unique<QPdfWriter>(out.buffer.get());
  SetUpPrintPage(*out.writer, QPageSize(page));
  out.document = LayOutPrintDocument({data, messages}, *out.writer);
  out.pageHeight = out.document->pageSize().height();
  out.records = channels + (data.channels[0].Valid == 1 && profile.vfoRowVisible ? 1 : 0);
  return out;
}

TEST(PrintLayout, TablesThatFitAPageStayOnOnePageAndRowsKeepTheirHeight) {
  int settingsTables = 0;
  int moved = 0;  // settings tables (or their headings) that had to start a new page
  for (const auto& [profile, language] : {std::pair{&kEditionA, 1}, std::pair{&kEditionB, 2}}) {
    {
      // Channel counts that put the settings at different heights of a page.
      for (int channels : {12, 25, 47, 199}) {
        const QPageSize::PageSizeId page = channels % 2 ? QPageSize::A4 : QPageSize::Letter;
        SCOPED_TRACE(::testing::Message() << profile->edition << " language " << language << ", "
                                          << channels << " channels");
        LaidOut l = LayOut(*profile, language, channels, page);
        QTextDocument& doc = *l.document;
        auto pageOf = [&](qreal y) { return static_cast<int>(std::floor(y / l.pageHeight)); };
        QAbstractTextDocumentLayout* layout = doc.documentLayout();
        int printedRows = 0;
        int channelParts = 0;
        for (QTextFrame* frame : doc.rootFrame()->childFrames()) {
          auto* table = qobject_cast<QTextTable*>(frame);
          if (!table) continue;
          const QRectF box = layout->frameBoundingRect(table);
          if (table->format().boolProperty(kPrintKeepTogether)) {
            ++settingsTables;
            if (table->format().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore) ++moved;
            if (box.height() < l.pageHeight) {
              EXPECT_EQ(pageOf(box.top()), pageOf(box.bottom() - 1))
                  << "a settings table from " << box.top() << " to " << box.bottom();
            }
          }
          if (table->format().hasProperty(kPrintChannelPart)) {
            ++channelParts;
            printedRows += table->rows() - 1;
            // Every row on the part's page, each as high as the others.
            auto rowTop = [&](int r) {
              return layout->blockBoundingRect(table->cellAt(r, 0).firstCursorPosition().block())
                  .top();
            };
            EXPECT_EQ(pageOf(box.top()), pageOf(box.bottom() - 1));
            if (table->rows() < 3) continue;
            for (int r = 2; r + 1 < table->rows(); ++r)
              EXPECT_NEAR(rowTop(r + 1) - rowTop(r), rowTop(2) - rowTop(1), 1.0) << r;
            const qreal lastRow = box.bottom() - rowTop(table->rows() - 1);
            EXPECT_LT(lastRow, 3 * (rowTop(2) - rowTop(1) + 1)) << "the last row is stretched";
          }
        }
        // Headings moved with their tables count too.
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
          if (b.blockFormat().boolProperty(kPrintKeepWithNext) &&
              (b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore))
            ++moved;
        }
        EXPECT_EQ(printedRows, l.records);
        if (channels == 199) {
          EXPECT_GT(channelParts, 1);
        }
      }
    }
  }
  EXPECT_GT(settingsTables, 0);
  // The cases above include tables that would have crossed a page.
  EXPECT_GT(moved, 0);
}

}  // namespace
}  // namespace kd52l::test
