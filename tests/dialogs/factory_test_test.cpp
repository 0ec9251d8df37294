// The factory test: the marker check, the encoders' reports while the export
// runs, the test table with its columns and tone rule, and the EPM file the
// export window writes.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

#include "core/factory_test.h"
#include "dialogs/dialog_fixture.h"
#include "dialogs/frm_auto_test.h"
#include "model/comm_data.h"

namespace kd52l::test {
namespace {

// ---- Marker file ------------------------------------------------------------

struct MarkerCase {
  const char* name;
  QByteArray contents;  // written as TestData.ini; "<dir>" makes it a folder
  bool enabledA;
  bool enabledB;
};

const QByteArray kMarkerA(kEditionA.factoryMarker.data(),
                          static_cast<qsizetype>(kEditionA.factoryMarker.size()));
const QByteArray kMarkerB(kEditionB.factoryMarker.data(),
                          static_cast<qsizetype>(kEditionB.factoryMarker.size()));

class MarkerCheck : public ::testing::TestWithParam<MarkerCase> {};

TEST_P(MarkerCheck, EnablesTheTestOnlyForTheEditionsMarker) {
  const MarkerCase& c = GetParam();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("TestData.ini");
  if (c.contents == "<dir>") {
    ASSERT_TRUE(QDir().mkpath(path));
  } else if (c.contents != "<none>") {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(c.contents);
  }
  EXPECT_EQ(CheckFactoryMarker(dir.path(), kEditionA), c.enabledA);
  EXPECT_EQ(CheckFactoryMarker(dir.path(), kEditionB), c.enabledB);
}

INSTANTIATE_TEST_SUITE_P(
    Files, MarkerCheck,
    ::testing::Values(MarkerCase{"missing", "<none>", false, false},
                      MarkerCase{"a_folder", "<dir>", false, false},
                      MarkerCase{"empty", "", false, false},
                      MarkerCase{"markerA", kMarkerA, true, false},
                      MarkerCase{"markerB", kMarkerB, false, true},
                      MarkerCase{"crlf", kMarkerA + "\r\n", true, false},
                      MarkerCase{"lf_and_more_lines", kMarkerB + "\nsecond line\n", false, true},
                      MarkerCase{"trailing_spaces", kMarkerA + "   \r\n", true, false},
                      MarkerCase{"nul_ends_it", kMarkerA + QByteArray("\0rest", 5), true, false},
                      MarkerCase{"leading_space", " " + kMarkerA, false, false},
                      MarkerCase{"cut_short", kMarkerA.left(32), false, false},
                      MarkerCase{"lower_case", kMarkerA.toLower(), false, false},
                      MarkerCase{"on_second_line", "\r\n" + kMarkerA, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Export -------------------------------------------------------------------

class FactoryExport : public ::testing::Test, public DialogFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    path = dir.filePath("line1.EPM");
  }
  std::unique_ptr<Frm_AutoTest> Open() {
    auto dlg = std::make_unique<Frm_AutoTest>(*app, test);
    dlg->show();
    if (!QTest::qWaitForWindowExposed(dlg.get(), 5000)) ADD_FAILURE() << "dialog not shown";
    return dlg;
  }
  // Exports through the window into `path`.
  void Export(bool functionSettings) {
    ui.files = {path};
    auto dlg = Open();
    if (functionSettings) dlg->Check1[kExportOptions]->click();
    dlg->Command1->click();
    EXPECT_FALSE(dlg->isVisible());
  }
  // The export file's lines, decoded from GB18030; the CR LF of every line is
  // checked on the way.
  QStringList Lines() const {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QByteArray bytes = f.readAll();
    QStringDecoder decode("GB18030");
    const QString text = decode(bytes);
    EXPECT_TRUE(text.endsWith("\r\n"));
    QStringList lines = text.split("\r\n");
    lines.removeLast();
    for (const QString& l : lines) EXPECT_FALSE(l.contains('\n') || l.contains('\r'));
    return lines;
  }
  // Block flag lines start after the count line and the cells.
  static int Flag(const QStringList& lines, int rows, int address) {
    return lines.at(1 + rows * 9 + address / 16).toInt();
  }

  QTemporaryDir dir;
  QString path;
  FactoryTest test;
};

TEST_F(FactoryExport, OneChannelGivesOneRowAndTheWholeImage) {
  Start(kEditionB);  // new data: the VFO and channel 1 in use
  Export(false);
  const QStringList lines = Lines();
  ASSERT_EQ(lines.size(), 1 + 9 + 1024 + 16384);
  EXPECT_EQ(lines[0], "1,9");
  EXPECT_EQ(lines[1], "\"显示信道ID|0\"");
  EXPECT_EQ(lines[2], "\"通信信道ID|0\"");
  EXPECT_EQ(lines[3], "\"接收频率|155.00000\"");
  EXPECT_EQ(lines[4], "\"发射频率|155.00000\"");
  EXPECT_EQ(lines[5], "\"解码|" + Msg(1755) + "\"");
  EXPECT_EQ(lines[6], "\"编码|" + Msg(1755) + "\"");
  EXPECT_EQ(lines[7], "\"功率|高\"");
  EXPECT_EQ(lines[8], "\"宽窄带|宽带\"");
  EXPECT_EQ(lines[9], "\"可选信令|Off\"");
  // The image part holds every byte, flagged or not (the VFO is not flagged).
  for (int a = 0; a < kImageSize; ++a) {
    ASSERT_EQ(lines[1 + 9 + 1024 + a].toInt(), data().image[a]) << a;
  }
  EXPECT_NE(data().image[0x1900], 0);
  EXPECT_EQ(Flag(lines, 1, 0x1900), 0);
  EXPECT_EQ(data().encodeObserver, nullptr);
  EXPECT_FALSE(test.active);
}

TEST_F(FactoryExport, BlockFlagsWithAndWithoutTheFunctionSettingsTick) {
  Start(kEditionB);
  Use({9, 199});
  for (bool options : {false, true}) {
    Export(options);
    const QStringList lines = Lines();
    ASSERT_EQ(lines[0], "3,9");
    int flagged = 0;
    for (int b = 0; b < kBlockCount; ++b) flagged += lines[1 + 27 + b].toInt();
    // Bitmaps (4 blocks), three channels of two blocks each, and with the
    // tick the two option blocks A, option block B and the scan block.
    EXPECT_EQ(flagged, 4 + 3 * 2 + (options ? 4 : 0));
    for (int a : {0x3240, 0x3250, 0x3260, 0x3270, 0x0000, 0x0010, 8 * 32, 8 * 32 + 16, 198 * 32,
                  198 * 32 + 16})
      EXPECT_EQ(Flag(lines, 3, a), 1) << std::hex << a;
    for (int a : {0x3300, 0x3310, 0x3340, 0x3380}) EXPECT_EQ(Flag(lines, 3, a), options ? 1 : 0);
    // The option blocks are in the image either way.
    EXPECT_EQ(lines[1 + 27 + 1024 + 0x3345].toInt(), option().Volume);
    EXPECT_EQ(test.exportFlags[kExportOptions], options ? 1 : 0);
    EXPECT_EQ(test.exportFlags[kExportChannels], 1);
  }
}

TEST_F(FactoryExport, CellsFollowTheColumnsAndTheToneRule) {
  Start(kEditionB, 1);
  ChannelRecord r = data().channels[1];
  r.ChID = 12;
  r.RxFre = 145.5;
  r.OffsetFre = 0.6;
  r.ShiftDir = 2;
  r.RxCodeType = 2;
  r.RxDcs = 0754;
  r.RxDcsInv = 1;
  r.TxCodeType = 1;
  r.TxCtcss = 9;
  r.Power = 1;
  r.WN = 1;
  EXPECT_EQ(
      FactoryTest::RowCells(r, "Off"),
      QStringList({"显示信道ID|11", "通信信道ID|11", "接收频率|145.50000", "发射频率|144.90000",
                   "解码|D754I", "编码|88.5", "功率|中", "宽窄带|中带", "可选信令|Off"}));
  r.TxCodeType = 2;
  r.TxDcs = 023;
  r.TxDcsInv = 0;
  r.RxCodeType = 0;
  r.Power = 0;
  r.WN = 0;
  r.ShiftDir = 1;
  const QStringList cells = FactoryTest::RowCells(r, "关闭");
  EXPECT_EQ(cells[3], "发射频率|146.10000");
  EXPECT_EQ(cells[4], "解码|关闭");
  EXPECT_EQ(cells[5], "编码|D023N");
  EXPECT_EQ(cells[6], "功率|低");
  EXPECT_EQ(cells[7], "宽窄带|窄带");
  r.Power = 7;
  r.WN = 5;
  EXPECT_EQ(FactoryTest::RowCells(r, "")[6], "功率|高");
  EXPECT_EQ(FactoryTest::RowCells(r, "")[7], "宽窄带|宽带");

  // The same through the export: a DCS decode cell in the file.
  ChannelRecord& c = data().channels[3];
  c = r;
  c.ChID = 3;
  c.Valid = 1;
  c.RxCodeType = 2;
  c.RxDcs = 0754;
  c.RxDcsInv = 1;
  c.Power = 2;
  c.WN = 2;
  Export(false);
  const QStringList lines = Lines();
  ASSERT_EQ(lines[0], "2,9");
  EXPECT_EQ(lines[1 + 9 + 4], "\"解码|D754I\"");
  EXPECT_EQ(lines[1 + 9], "\"显示信道ID|2\"");
}

TEST_F(FactoryExport, ReportsCountOnlyWhileTheTestIsActive) {
  Start(kEditionB);
  test.active = false;
  data().encodeObserver = &test;
  ClearCommData(data());
  ASSERT_TRUE(SetCommData(data()).ok);
  data().encodeObserver = nullptr;
  EXPECT_EQ(test.rowCount, 0);
  EXPECT_TRUE(test.cells.isEmpty());
  EXPECT_EQ(std::count(test.blockFlags.begin(), test.blockFlags.end(), 1), 0);

  // While active, clearing the image clears the test's table and flags too.
  test.active = true;
  ASSERT_TRUE(RunFactoryExport(data(), test).ok);
  EXPECT_EQ(test.rowCount, 1);
  EXPECT_GT(std::count(test.blockFlags.begin(), test.blockFlags.end(), 1), 0);
  data().encodeObserver = &test;
  ClearCommData(data());
  data().encodeObserver = nullptr;
  EXPECT_EQ(test.rowCount, 0);
  EXPECT_TRUE(test.cells.isEmpty());
  EXPECT_EQ(std::count(test.blockFlags.begin(), test.blockFlags.end(), 1), 0);
}

TEST_F(FactoryExport, TheTableStopsAt455Rows) {
  test.active = true;
  ChannelRecord r;
  r.ChID = 1;
  for (int i = 0; i < 500; ++i) test.ChannelEncoding(r, 0, 32);
  EXPECT_EQ(test.rowCount, kTestTableMaxRows);
  EXPECT_EQ(test.cells.size(), 455 * 9);
  EXPECT_LE(test.cells.size(), kTestTableCells);
  // Block marking covers every block the range touches.
  test.MarkTestBlocks(0x3D0F, 2);
  EXPECT_EQ(test.blockFlags[0x3D0], 1);
  EXPECT_EQ(test.blockFlags[0x3D1], 1);
  EXPECT_EQ(test.blockFlags[0x3D2], 0);
}

TEST_F(FactoryExport, TheWindowIsActiveWhileOpenAndKeepsItsBoxes) {
  Start(kEditionA);
  {
    auto dlg = Open();
    EXPECT_TRUE(test.active);
    EXPECT_EQ(dlg->windowTitle(), "电调生产频设置");
    EXPECT_EQ(dlg->Command1->text(), "导出");
    EXPECT_EQ(dlg->Command2->text(), "取消");
    const QStringList captions = {"信道",     "收音机",   "AM",     "MSK",
                                  "整机功能", "组信道",   "DTMF",   "2Tone",
                                  "5Tone",    "紧急报警", "通讯簿", "信道扫描信息"};
    for (int i = 0; i < 12; ++i) {
      EXPECT_EQ(dlg->Check1[i]->text(), captions[i]);
      EXPECT_EQ(dlg->Check1[i]->isVisible(), i == 0 || i == 4) << i;
    }
    EXPECT_TRUE(dlg->Check1[0]->isChecked());
    EXPECT_FALSE(dlg->Check1[0]->isEnabled());
    EXPECT_FALSE(dlg->Check1[4]->isChecked());
    EXPECT_TRUE(dlg->Check1[4]->isEnabled());
    dlg->Command2->click();
    EXPECT_FALSE(test.active);
    EXPECT_FALSE(dlg->isVisible());
  }
  {
    auto dlg = Open();
    EXPECT_TRUE(test.active);
    dlg->close();
    EXPECT_FALSE(test.active);
  }
  EXPECT_EQ(Frm_AutoTest::ExportFilter(), "电调生产频 (*.EPM)");
}

TEST_F(FactoryExport, ACancelledSaveDialogWritesNothing) {
  Start(kEditionB);
  ui.files = {std::nullopt, QString()};
  auto dlg = Open();
  dlg->Check1[kExportOptions]->click();
  dlg->Command1->click();
  EXPECT_EQ(ui.lastFilter, "电调生产频 (*.EPM)");
  EXPECT_TRUE(dlg->isVisible());
  dlg->Command1->click();  // an empty name is no file either
  EXPECT_TRUE(dlg->isVisible());
  EXPECT_TRUE(ui.shown.empty());
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
  EXPECT_EQ(test.exportFlags[kExportOptions], 1);
}

TEST_F(FactoryExport, AShorterExportLeavesNothingOfAnOlderFile) {
  Start(kEditionB);
  {
    QFile old(path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(200000, 'x'));
  }
  Export(false);
  const QByteArray expected = *EncodeGb18030(ExportFileText(test, data().image));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), expected);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"line1.EPM"}));
}

TEST_F(FactoryExport, AFileThatCannotBeWrittenIsReported) {
  Start(kEditionB);
  path = dir.filePath("no-such-folder/line1.EPM");
  Export(false);
  ASSERT_EQ(ui.shown.size(), 1u);
  // The fixed text, then the cause.
  EXPECT_EQ(ui.shown[0].text, QStringLiteral("错误！文件无法操作！\r\n") + Msg(6000));
  EXPECT_FALSE(Msg(6000).isEmpty());
  EXPECT_EQ(ui.shown[0].buttons, UiButtons::Ok);
}

TEST_F(FactoryExport, RecordsTheEncoderCannotWriteGiveNoFile) {
  Start(kEditionB);
  data().channels[1].Power = 300;  // only a damaged data file carries that
  Export(false);
  ASSERT_EQ(ui.shown.size(), 1u);
  EXPECT_EQ(ui.shown[0].text, "SetCommDataByFrequencyError");
  EXPECT_FALSE(QFile::exists(path));
  EXPECT_FALSE(test.active);
}

TEST(ExportEncoding, GB18030ForTheStationsChineseColumnNames) {
  const QString text = QStringLiteral("解码|D754I\r\n");
  const QByteArray expected("\xBD\xE2\xC2\xEB|D754I\r\n");
  EXPECT_EQ(EncodeGb18030(text), expected);
  EXPECT_EQ(EncodeGb18030WithIconv(text), expected);
  // Characters outside the two-byte range take four bytes; nothing is lost.
  const QString rare = QString::fromUcs4(U"\U00020000");
  ASSERT_TRUE(EncodeGb18030(rare).has_value());
  EXPECT_EQ(EncodeGb18030(rare)->size(), 4);
  EXPECT_EQ(EncodeGb18030(rare), EncodeGb18030WithIconv(rare));
}

}  // namespace
}  // namespace kd52l::test
