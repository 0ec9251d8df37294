// Checks the two language files that ship beside the program: every message
// number the program asks for has a text in both languages, the files read as
// UTF-8, the font keys are usable, and the texts fit where they are shown.
#include <SimpleIni.h>
#include <gtest/gtest.h>

#include <QFont>
#include <QFontMetrics>
#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <algorithm>
#include <cctype>
#include <charconv>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace kd52l {
namespace {

struct NumberRange {
  int first;
  int last;
};

// Message numbers the program looks up in section OTHER.
constexpr NumberRange kRequiredNumbers[] = {
    {20, 21},      // font name and size of translated windows
    {101, 102},    // OK, Cancel
    {1000, 1074},  // main window menus and toolbar tool tips
    {1101, 1101}, {1103, 1103}, {1105, 1107}, {1109, 1109},
    {1111, 1114}, {1140, 1140},                // channel grid column captions
    {1204, 1205}, {1207, 1209}, {1221, 1223},  // channel grid value lists
    {1401, 1402},                              // serial port dialog
    {1501, 1503},                              // language dialog
    {1701, 1717}, {1725, 1725}, {1730, 1733}, {1737, 1739},
    {1745, 1745}, {1747, 1756}, {1782, 1785}, {1794, 1797},  // function settings, grid
    {1804, 1804},                                            // hidden phone book menu entry
    {2001, 2008}, {2012, 2012},                              // messages, caption file label
    {2100, 2101}, {2200, 2200},                              // about box
    {2300, 2303},                                            // model and band dialog
    {2400, 2413}, {2430, 2439},                              // scan settings dialog
    {2601, 2601},                                            // hidden alarm menu entry
    {3006, 3006},                                            // channel number column caption
    {3010, 3012}, {3100, 3101},                              // tail elimination, password dialog
    {5300, 5302}, {5400, 5405},                              // function settings dialog
    {6101, 6119},                                            // channel list import and export
    {8001, 8001},                                            // hidden test data menu entry
    {6300, 6300},  // an installed program's per-user folder cannot be made
    {6000, 6007}, {6010, 6013}, {6020, 6041},  // file error causes, damaged data
    {6050, 6050}, {6060, 6060},                // language fallback, password characters
    {6069, 6086},                              // damaged function settings
    {6200, 6202}, {6210, 6215}, {6220, 6222},  // printing: menu, heading
    {6230, 6230}, {6240, 6242},                // printing: footer, PDF export
    {6700, 6735},                              // comparison
    {6620, 6638}, {6640, 6652},                // channel list rows: refusal and adjustment reasons
};

// The entries of each menu, and the menu bar itself: within one of these
// groups every access key must be different, or Alt+key cannot reach them all.
const std::vector<std::vector<int>> kMenuGroups = {
    {1000, 1060, 1070, 1010, 1030, 1040, 1020, 1050},
    {1001, 1002, 1003, 1004, 6101, 6102, 1005, 1006, 6200, 6201, 6202, 6700},
    {6702, 6703, 6707, 6708, 6709, 6710, 6711, 6712, 6713, 6714},  // the Compare window
    {6108, 6109, 6110},  // the import summary: its options and Apply (Esc cancels)
    {1061},
    {1071, 1072, 1073, 1074},
    {1011, 1021, 1022, 1023, 1024, 1025, 2401, 2601, 1804, 1028, 8001},
    {1031, 1032, 1033},
    {1041, 1042, 1043},
    {1026, 1027},
    {1051, 1052, 1053},
};

// Grid columns (width in twips) with the message numbers shown in them: the
// caption lines and, for list columns, the list texts.
struct GridColumn {
  int twips;
  std::vector<int> numbers;
};

const std::vector<GridColumn> kGridColumns = {
    {600, {3006}},
    {1500, {1101}},
    {1500, {1140}},
    {1000, {1103}},
    {1000, {1106}},
    {1000, {1109, 1205, 1221, 1204}},
    {1000, {1725, 1755}},
    {1000, {1105, 1208, 1209}},
    {1000, {1111, 1222, 1223}},
    {1000, {1207, 1208, 1209}},
    {1000, {1114, 1208, 1209}},
    {1500, {1107, 1112, 1755}},
    {1500, {1107, 1113, 1755}},
    {1400, {1745, 1784, 1785}},
};

std::string LanguageFilePath(const std::string& fileName) {
  return std::string(KD52L_SOURCE_DIR) + "/resources/language/" + fileName;
}

std::string Trimmed(const char* text) {
  std::string s = text ? text : "";
  const auto notSpace = [](unsigned char c) { return !std::isspace(c); };
  s.erase(s.begin(), std::find_if(s.begin(), s.end(), notSpace));
  s.erase(std::find_if(s.rbegin(), s.rend(), notSpace).base(), s.end());
  return s;
}

std::vector<int> RequiredNumbers() {
  std::vector<int> numbers;
  for (const NumberRange& r : kRequiredNumbers) {
    for (int n = r.first; n <= r.last; ++n) numbers.push_back(n);
  }
  return numbers;
}

class LanguageFile {
 public:
  explicit LanguageFile(const std::string& fileName) : path_(LanguageFilePath(fileName)) {
    ini_.SetUnicode(true);
    loaded_ = ini_.LoadFile(path_.c_str()) == SI_OK;
  }

  bool Loaded() const { return loaded_; }
  const std::string& Path() const { return path_; }

  std::string Text(const char* section, int number) const {
    return Trimmed(ini_.GetValue(section, std::to_string(number).c_str(), ""));
  }

  std::vector<std::string> Keys(const char* section) const {
    CSimpleIniA::TNamesDepend keys;
    ini_.GetAllKeys(section, keys);
    std::vector<std::string> out;
    for (const auto& k : keys) out.emplace_back(k.pItem);
    std::sort(out.begin(), out.end());
    return out;
  }

 private:
  std::string path_;
  CSimpleIniA ini_;
  bool loaded_ = false;
};

// The font size as a number; 0 when the text is not a plain decimal number.
double FontSize(const std::string& text) {
  double points = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), points);
  return ec == std::errc() && end == text.data() + text.size() ? points : 0.0;
}

const LanguageFile& File(const std::string& fileName) {
  static std::map<std::string, std::unique_ptr<LanguageFile>> files;
  auto& slot = files[fileName];
  if (!slot) slot = std::make_unique<LanguageFile>(fileName);
  return *slot;
}

// The access key of a menu caption ("&File", "文件(&F)"), upper-cased; 0 when
// the caption has none, -1 when it has more than one.
int AccessKey(const std::string& caption) {
  int key = 0;
  for (size_t i = 0; i + 1 < caption.size(); ++i) {
    if (caption[i] != '&') continue;
    if (caption[i + 1] == '&') {  // "&&" is a literal ampersand
      ++i;
      continue;
    }
    if (key != 0) return -1;
    key = std::toupper(static_cast<unsigned char>(caption[i + 1]));
  }
  return key;
}

class LanguageFileTest : public ::testing::TestWithParam<std::string> {
 protected:
  const LanguageFile& file() const { return File(GetParam()); }
};

TEST_P(LanguageFileTest, IsUtf8WithoutByteOrderMark) {
  std::ifstream in(file().Path(), std::ios::binary);
  ASSERT_TRUE(in) << file().Path();
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ASSERT_FALSE(bytes.empty());
  EXPECT_NE(bytes.rfind("\xEF\xBB\xBF", 0), 0u) << "starts with a byte order mark";
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString decoded = decoder(QByteArray::fromStdString(bytes));
  EXPECT_FALSE(decoder.hasError()) << "not valid UTF-8";
  EXPECT_FALSE(decoded.contains(QChar::ReplacementCharacter));
}

TEST_P(LanguageFileTest, HasTextForEveryMessageNumber) {
  ASSERT_TRUE(file().Loaded()) << file().Path();
  std::vector<int> missing;
  for (int n : RequiredNumbers()) {
    if (file().Text("OTHER", n).empty()) missing.push_back(n);
  }
  EXPECT_TRUE(missing.empty()) << ::testing::PrintToString(missing);
}

TEST_P(LanguageFileTest, KeysAreDecimalNumbersWithoutLeadingZeros) {
  ASSERT_TRUE(file().Loaded());
  for (const char* section : {"OTHER", "MSG"}) {
    for (const std::string& key : file().Keys(section)) {
      const bool digitsOnly =
          !key.empty() &&
          std::all_of(key.begin(), key.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
      EXPECT_TRUE(digitsOnly && key.front() != '0') << section << " key \"" << key << "\"";
    }
  }
}

TEST_P(LanguageFileTest, HoldsTheNewCommandQuestionInSectionMsg) {
  ASSERT_TRUE(file().Loaded());
  EXPECT_FALSE(file().Text("MSG", 9001).empty());
}

TEST_P(LanguageFileTest, NamesAFontAndAPositiveSize) {
  ASSERT_TRUE(file().Loaded());
  EXPECT_FALSE(file().Text("OTHER", 20).empty());
  const std::string size = file().Text("OTHER", 21);
  const double points = FontSize(size);
  EXPECT_GT(points, 0.0) << "size \"" << size << "\"";
  EXPECT_LE(points, 72.0) << "size \"" << size << "\"";
}

TEST_P(LanguageFileTest, MenuCaptionsHaveDistinctAccessKeys) {
  ASSERT_TRUE(file().Loaded());
  for (const auto& group : kMenuGroups) {
    std::map<int, int> owner;  // access key -> message number
    for (int n : group) {
      const std::string caption = file().Text("OTHER", n);
      const int key = AccessKey(caption);
      EXPECT_GT(key, 0) << n << " \"" << caption << "\" needs exactly one access key";
      if (key <= 0) continue;
      const auto [it, inserted] = owner.emplace(key, n);
      EXPECT_TRUE(inserted) << n << " and " << it->second << " share the access key "
                            << static_cast<char>(key);
    }
  }
}

TEST_P(LanguageFileTest, GridTextsFitTheirColumns) {
  ASSERT_TRUE(file().Loaded());
  QFont font(QString::fromStdString(file().Text("OTHER", 20)));
  const double points = FontSize(file().Text("OTHER", 21));
  ASSERT_GT(points, 0.0);
  font.setPointSizeF(points);
  const QFontMetrics metrics(font);
  constexpr int kTwipsPerPixel = 15;
  constexpr int kCellPadding = 6;  // grid line and the cell's inner margins
  for (const GridColumn& column : kGridColumns) {
    const int room = column.twips / kTwipsPerPixel - kCellPadding;
    for (int n : column.numbers) {
      const QString text = QString::fromStdString(file().Text("OTHER", n));
      EXPECT_LE(metrics.horizontalAdvance(text), room)
          << n << " \"" << text.toStdString() << "\" is too wide for a column of " << column.twips
          << " twips";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, LanguageFileTest,
                         ::testing::Values("english.ini", "chinese.ini"), [](const auto& info) {
                           return info.param.substr(0, info.param.find('.'));
                         });

TEST(LanguageFiles, HaveTheSameMessageNumbers) {
  const LanguageFile& english = File("english.ini");
  const LanguageFile& chinese = File("chinese.ini");
  ASSERT_TRUE(english.Loaded() && chinese.Loaded());
  EXPECT_EQ(english.Keys("OTHER"), chinese.Keys("OTHER"));
  EXPECT_EQ(english.Keys("MSG"), chinese.Keys("MSG"));
}

// The program's own Chinese texts (the messages it added, from 6000 on) call
// the radio what the described texts call it, 对讲机 as in "从对讲机读取数据", and
// the programming cable by one name.
TEST(LanguageFiles, ChineseTextsUseOneTermForTheRadioAndOneForTheCable) {
  const LanguageFile& chinese = File("chinese.ini");
  ASSERT_TRUE(chinese.Loaded());
  std::vector<int> otherRadio, otherCable;
  for (const std::string& key : chinese.Keys("OTHER")) {
    const int n = std::atoi(key.c_str());
    if (n < 6000) continue;
    const std::string text = chinese.Text("OTHER", n);
    if (text.find("电台") != std::string::npos) otherRadio.push_back(n);
    if (text.find("数据线") != std::string::npos) otherCable.push_back(n);
  }
  EXPECT_TRUE(otherRadio.empty()) << "电台 in " << ::testing::PrintToString(otherRadio);
  EXPECT_TRUE(otherCable.empty()) << "数据线 in " << ::testing::PrintToString(otherCable);
}

// Lists that the grid shows by position: a channel's stored value picks the
// text at that position, so the texts must stand in this order.
TEST(LanguageFiles, PositionalListsReadInTheirStoredOrder) {
  struct Case {
    const char* file;
    std::vector<int> numbers;  // list positions 0, 1, 2
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {"english.ini", {1205, 1221, 1204}, {"Low", "Middle", "High"}},
      {"chinese.ini", {1205, 1221, 1204}, {"低", "中", "高"}},
      {"english.ini", {1208, 1209}, {"Off", "On"}},
      {"chinese.ini", {1208, 1209}, {"关闭", "开启"}},
      {"english.ini", {1222, 1223}, {"No", "Yes"}},
      {"chinese.ini", {1222, 1223}, {"否", "是"}},
      {"english.ini", {1755, 1756}, {"Off", "On"}},
      {"chinese.ini", {1755, 1756}, {"关闭", "开启"}},
  };
  for (const Case& c : cases) {
    const LanguageFile& file = File(c.file);
    ASSERT_TRUE(file.Loaded()) << c.file;
    std::vector<std::string> texts;
    for (int n : c.numbers) texts.push_back(file.Text("OTHER", n));
    EXPECT_EQ(texts, c.texts) << c.file << " " << ::testing::PrintToString(c.numbers);
  }
}

}  // namespace
}  // namespace kd52l
