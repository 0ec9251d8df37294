// The programs' command line and window icon.
#include <gtest/gtest.h>

#include "app/app_icon.h"
#include "app/command_line.h"
#include "model/edition_profile.h"

namespace kd52l {
namespace {

struct ArgumentsCase {
  const char* name;
  QStringList arguments;
  const char* answerContains;  // nullptr: the program starts
  const char* dataFile;        // the file argument the started program opens
};

class CommandLine : public ::testing::TestWithParam<ArgumentsCase> {};

TEST_P(CommandLine, AnswersOrStarts) {
  const ArgumentsCase& c = GetParam();
  const auto answer = AnswerCommandLine(c.arguments, kEditionA);
  if (c.answerContains == nullptr) {
    EXPECT_FALSE(answer.has_value()) << answer->text.toStdString();
    EXPECT_EQ(DataFileArgument(c.arguments), QString::fromUtf8(c.dataFile));
  } else {
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->exitCode, 0);
    EXPECT_TRUE(answer->text.contains(QString::fromUtf8(c.answerContains)))
        << answer->text.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLine,
    ::testing::Values(
        ArgumentsCase{"NoArguments", {"/usr/bin/kd52l-a"}, nullptr, ""},
        ArgumentsCase{
            "DataFile", {"kd52l-a", "/home/u/my radio.dat"}, nullptr, "/home/u/my radio.dat"},
        // The toolkit's own options are not taken for help or version.
        ArgumentsCase{"ToolkitOptions",
                      {"kd52l-a", "-platform", "offscreen", "-reverse"},
                      nullptr,
                      "offscreen"},
        ArgumentsCase{
            "Help", {"/usr/bin/kd52l-a", "--help"}, "Usage: kd52l-a [options] [file]", ""},
        ArgumentsCase{"ShortHelpNamesTheFolders", {"kd52l-a", "-h"}, "~/.local/share/KD52L/", ""},
        ArgumentsCase{"Version", {"kd52l-a", "--version"}, "kd52l-a " KD52L_VERSION "\n", ""},
        ArgumentsCase{"VersionAmongToolkitOptions",
                      {"kd52l-a", "-style", "fusion", "-v"},
                      "kd52l-a " KD52L_VERSION "\n",
                      ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The drawing is built into the programs: the windows get an icon even
// where no icon theme has it.
TEST(ApplicationIcon, IsDrawnAtTheUsualSizes) {
  const QIcon icon = ApplicationIcon();
  ASSERT_FALSE(icon.isNull());
  for (const int size : {16, 32, 48, 256}) {
    const QImage image = icon.pixmap(size, size).toImage();
    EXPECT_EQ(image.size(), QSize(size, size));
    EXPECT_EQ(qAlpha(image.pixel(size / 2, size / 2)), 255) << size;
  }
}

}  // namespace
}  // namespace kd52l
