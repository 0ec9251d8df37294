// The printout says what the windows say: the channel table holds exactly the
// rows and columns the grid shows, cell for cell; the settings are the
// captions and values the options, scan and embedded message windows show.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextTable>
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

}  // namespace
}  // namespace kd52l::test
