// The printout says what the windows say: the channel table holds exactly the
// rows and columns the grid shows, cell for cell; the settings are the
// captions and values the options, scan and embedded message windows show.
// And the PDF of a full file reads back: every channel's frequency and name,
// Chinese captions as Chinese, page numbers, the table within the page.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPdfWriter>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextTable>
#include <cmath>
#include <set>

#include "core/channel_grid_texts.h"
#include "dialogs/frm_emg.h"
#include "dialogs/frm_option.h"
#include "dialogs/frm_scan.h"
#include "editor/channel_table_model.h"
#include "print/print_document.h"
#include "support/main_window_fixture.h"
#include "support/print_support.h"

namespace kd52l::test {
namespace {

struct Layout {
  const EditionProfile* profile;
  int band;
  int language;
  const char* label;
};

const Layout kLayouts[] = {
    {&kEditionA, 0, 1, "A_FreeNet_English"},
    {&kEditionA, 1, 2, "A_Wide_Chinese"},
    {&kEditionB, 1, 1, "B_English"},
    {&kEditionB, 3, 2, "B_Chinese"},
};

class PrintedLikeTheWindows : public ::testing::TestWithParam<Layout>, public MainWindowFixture {
 protected:
  void SetUp() override {
    const Layout l = GetParam();
    Start(*l.profile, l.band);
    FillAllChannels(data());
    // Channels not in use are not printed, wherever they are.
    for (int ch : {2, 50, 199}) data().channels[ch].Valid = 0;
    main->SetLanguage(l.language);
    main->ShowListByData();
  }
  std::unique_ptr<QTextDocument> Document() const {
    return BuildPrintDocument({data(), app->messages});
  }
};

TEST_P(PrintedLikeTheWindows, ChannelTableIsTheGridCellForCell) {
  const auto document = Document();
  const auto tables = Tables(*document);
  ASSERT_GE(tables.size(), 2u);
  QTextTable* table = tables[1];  // after the heading

  std::vector<int> columns = {kColLabel};
  for (int c = kColRxFre; c < kColSpare; ++c)
    if (!grid()->isColumnHidden(ChannelTableModel::ModelColumnOf(c))) columns.push_back(c);
  std::vector<int> records;
  for (int i = 0; i < kChannelCount; ++i)
    if (!grid()->isRowHidden(i) && data().channels[i].Valid == 1) records.push_back(i);
  ASSERT_EQ(records.size(), GetParam().profile->vfoRowVisible ? 197u : 196u);
  if (GetParam().band == 0 && GetParam().profile->freeNetColumnsHidden) {
    EXPECT_EQ(columns.size(), 9u);  // five columns the 149 MHz service does not use
  }

  ASSERT_EQ(table->columns(), static_cast<int>(columns.size()));
  ASSERT_EQ(table->rows(), static_cast<int>(records.size()) + 1);
  EXPECT_EQ(table->format().headerRowCount(), 1);
  for (size_t k = 0; k < columns.size(); ++k) {
    QString caption = grid()->CellText(0, columns[k]);
    caption.remove(QLatin1Char('\r'));
    EXPECT_EQ(TableCellText(table, 0, static_cast<int>(k)), caption) << "column " << columns[k];
    for (size_t r = 0; r < records.size(); ++r) {
      EXPECT_EQ(TableCellText(table, static_cast<int>(r) + 1, static_cast<int>(k)),
                grid()->CellText(RowOfChannel(records[r]), columns[k]))
          << "record " << records[r] << " column " << columns[k];
    }
  }
}

TEST_P(PrintedLikeTheWindows, SettingsAreWhatTheDialogsShow) {
  OptionRecord& o = data().header.Option;
  o.MemChannel = 6;  // channel 7
  o.DisplayMode = 0;
  o.BandMemoryB = 1;
  o.Tot = 2;
  o.MicGain = 4;
  o.Volume = 12;
  o.KeyTone = 1;
  o.TailMode = 3;
  o.StepIndex = 5;
  o.SqlKey = 1;
  o.PowerOnText = "HI 52 ";
  o.ChannelMenuOff = 1;
  o.InitEnable = 1;
  o.ScanSettings[kScanOn] = 1;
  o.ScanSettings[kPriorityMode] = 2;
  o.ScanSettings[kPriorityCh2] = 9;
  o.ScanSettings[kRevertChannel] = 3;
  o.ScanSettings[kScanBackA] = 12;
  o.ScanSettings[kTxResume] = 40;
  data().modelInfoRead = true;
  data().modelInfo.SerialNumber = PadRight("SN-0042", 16);
  data().modelInfo.Seller = PadRight("Dealer Lee", 16);
  data().modelInfo.MaintainNote = PadRight("new antenna", 96);

  const auto printed = PrintedPairs(*Document());
  auto expectPrinted = [&](const QString& caption, const QString& value, const char* where) {
    const bool found =
        std::find(printed.begin(), printed.end(), std::make_pair(caption, value)) != printed.end();
    EXPECT_TRUE(found) << where << ": " << caption.toStdString() << " = " << value.toStdString();
  };

  // A dialog shows what it shows; what it hides is not printed either.
  FrmOption options(*app);
  int shownLists = 0;
  for (int i = 0; i < 16; ++i) {
    QComboBox* list = options.Combo1[i];
    if (i == 2 && options.Combo2->isVisibleTo(&options)) list = options.Combo2;
    if (!list->isVisibleTo(&options)) continue;
    ++shownLists;
    expectPrinted(app->messages.Message(1702 + i), list->currentText(), "options");
  }
  EXPECT_GE(shownLists, 12);
  for (QCheckBox* box : options.Check1)
    expectPrinted(box->text(), Msg(box->isChecked() ? 1209 : 1208), "options check box");
  QString powerOnText;
  for (QLineEdit* box : options.Text1) powerOnText += box->text().isEmpty() ? " " : box->text();
  expectPrinted(options.Label2->text(), powerOnText.trimmed(), "power-on text");

  FrmScan scan(*app);
  for (int i = 0; i < 13; ++i) {
    if (!scan.Combo1[i]->isVisibleTo(&scan)) continue;
    expectPrinted(scan.Label1[i]->text(), scan.Combo1[i]->currentText(), "scan");
  }

  FrmEMG info(*app);
  expectPrinted(info.Label1[3]->text(), info.Text1[1]->text(), "model information");
  expectPrinted(info.Label1[13]->text(), info.Text1[11]->text(), "model information");
  expectPrinted(info.Label1[2]->text(), info.Combo1[1]->currentText(), "model information");
  expectPrinted(info.Label1[6]->text() + (info.Label1[7]->text().isEmpty()
                                              ? QString()
                                              : QLatin1Char(' ') + info.Label1[7]->text()),
                info.Text1_4->toPlainText(), "model information");

  // Information never read from a radio is only the start-up defaults: left out.
  data().modelInfoRead = false;
  const auto withoutInfo = PrintedPairs(*Document());
  EXPECT_EQ(std::count_if(withoutInfo.begin(), withoutInfo.end(),
                          [&](const auto& p) { return p.first == info.Label1[3]->text(); }),
            0);
}

INSTANTIATE_TEST_SUITE_P(Layouts, PrintedLikeTheWindows, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.label); });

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
