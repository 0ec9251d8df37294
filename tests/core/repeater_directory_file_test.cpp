// Directory files in JSON, and the choice between JSON and CSV, made from the
// contents, never the file's name.

#include "core/repeater_directory_file.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "files/repeater_directory.h"

namespace kd52l {
namespace {

TEST(RepeaterDirectoryFile, TheDirectorysJsonExportHoldsEveryValueAsAString) {
  const QByteArray json = R"({"count":"3","results":[
    {"State ID":"35","Rptr ID":"1","Frequency":"146.94000","Input Freq":"146.34000",
     "PL":"100.0","TSQ":"100.0","Nearest City":"Albuquerque","Landmark":"Sandia Crest",
     "County":"Bernalillo","State":"New Mexico","Country":"United States",
     "Lat":"35.2108","Long":"-106.4497","Callsign":"W5ABC","Use":"OPEN",
     "Operational Status":"On-air","FM Analog":"Yes","DMR":"No"},
    {"Frequency":"444.10000","Input Freq":"449.10000","PL":"","TSQ":"",
     "Nearest City":"Albuquerque","State":"New Mexico","Lat":"35.1","Long":"-106.6",
     "Callsign":"K5DMR","Use":"PRIVATE","Operational Status":"Off-air","FM Analog":"No"},
    {"Frequency":"147.00000","Input Freq":"147.60000","PL":"D073","TSQ":"CSQ",
     "Nearest City":"","Landmark":"Santa Fe Baldy","State":"New Mexico","Lat":"","Long":"",
     "Callsign":"K5XYZ","Use":"OPEN","Operational Status":"Unknown","FM Analog":"Yes"}
  ]})";
  const RepeaterDirectory dir = ReadRepeaterDirectory(json);
  ASSERT_TRUE(dir.ok()) << dir.error;
  EXPECT_EQ(dir.layout, "repeater directory JSON export");
  ASSERT_EQ(dir.entries.size(), 3u);
  const RepeaterEntry& a = dir.entries[0];
  EXPECT_DOUBLE_EQ(*a.output, 146.94);
  EXPECT_DOUBLE_EQ(*a.input, 146.34);
  EXPECT_EQ(a.uplinkTone, "100.0");
  EXPECT_EQ(a.downlinkTone, "100.0");
  EXPECT_EQ(a.call, "W5ABC");
  EXPECT_EQ(a.town, "Albuquerque");
  EXPECT_EQ(a.region, "Bernalillo, New Mexico");
  ASSERT_TRUE(a.position);
  EXPECT_DOUBLE_EQ(a.position->lat, 35.2108);
  EXPECT_TRUE(a.analog && a.onAir && a.open);
  const RepeaterEntry& b = dir.entries[1];
  EXPECT_FALSE(b.analog || b.onAir || b.open);
  const RepeaterEntry& c = dir.entries[2];
  EXPECT_EQ(c.uplinkTone, "D073");
  EXPECT_EQ(c.town, "Santa Fe Baldy");  // no city: the landmark
  EXPECT_FALSE(c.position);
  EXPECT_TRUE(c.onAir);
  EXPECT_EQ(c.line, 3);
}

TEST(RepeaterDirectoryFile, AJsonArrayDirectoryHoldsNumbersAsNumbers) {
  const QByteArray json = R"([
    {"outputFrequency":145.725,"inputFrequency":145.125,"offset":-0.6,"offsetSign":"-",
     "ctcssTx":77.0,"ctcssRx":null,"callsign":"GB3AA","latitude":51.52,"longitude":-0.12,
     "nearestCity":"London","state":"Greater London","isOperational":true,"isOpen":true,
     "band":"2m"},
    {"outputFrequency":146.94,"offset":0.6,"offsetSign":"-","ctcssTx":100,"ctcssRx":100,
     "callsign":"W5ABC","latitude":35.08,"longitude":-106.65,"nearestCity":"Albuquerque",
     "state":"NM","isOperational":false,"isOpen":false},
    {"outputFrequency":146.52,"offset":0,"offsetSign":"","callsign":"N5SIM","latitude":36.4,
     "longitude":-105.57,"nearestCity":"Taos","state":"NM","isOperational":true,"isOpen":true}
  ])";
  const RepeaterDirectory dir = ReadRepeaterDirectory("\xEF\xBB\xBF  \n" + json);
  ASSERT_TRUE(dir.ok()) << dir.error;
  EXPECT_EQ(dir.layout, "JSON array directory");
  ASSERT_EQ(dir.entries.size(), 3u);
  EXPECT_DOUBLE_EQ(*dir.entries[0].input, 145.125);
  EXPECT_EQ(dir.entries[0].uplinkTone, "77.000000");
  EXPECT_EQ(dir.entries[0].downlinkTone, "");
  EXPECT_EQ(dir.entries[0].region, "Greater London");
  // No input: the output and the signed offset give it.
  EXPECT_NEAR(*dir.entries[1].input, 146.34, 1e-9);
  EXPECT_FALSE(dir.entries[1].onAir || dir.entries[1].open);
  EXPECT_NEAR(*dir.entries[2].input, 146.52, 1e-9);
}

TEST(RepeaterDirectoryFile, UnknownJsonAndBrokenJsonAreRefusedWithWhatWasFound) {
  struct Case {
    const char* name;
    QByteArray json;
    std::string words;
  };
  const Case cases[] = {
      {"ObjectWithoutResults", R"({"repeaters":[],"version":2})",
       "its keys are repeaters, version;"},
      {"ResultsOfAnotherKind", R"({"results":[{"freq":146.94,"call":"X"}]})",
       "its keys are call, freq;"},
      {"ArrayOfAnotherKind", R"([{"f":1}])", "its keys are f;"},
      {"Broken", R"({"results":[{"Frequency":"146.94"})", "not JSON this program can read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RepeaterDirectory dir = ReadRepeaterDirectory(c.json);
    ASSERT_FALSE(dir.ok());
    EXPECT_NE(dir.error.find(c.words), std::string::npos) << dir.error;
    EXPECT_TRUE(dir.entries.empty());
  }
}

TEST(RepeaterDirectoryFile, TheLayoutComesFromTheContentsNotTheFilesName) {
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  // CSV in a file called .json and JSON in a file called .csv.
  const QString csvPath = tmp.filePath(QStringLiteral("export.json"));
  const QString jsonPath = tmp.filePath(QStringLiteral("export.csv"));
  QFile csv(csvPath), json(jsonPath);
  ASSERT_TRUE(csv.open(QIODevice::WriteOnly) && json.open(QIODevice::WriteOnly));
  csv.write(
      "Output Freq,Input Freq,Offset,Uplink Tone,Downlink Tone,Call,Location\n"
      "146.94,146.34,-,100.0,,W5ABC,Albuquerque");
  json.write(R"({"count":0,"results":[]})");
  csv.close();
  json.close();
  FileFailure failure;
  const RepeaterDirectory a = LoadRepeaterDirectory(csvPath, &failure);
  ASSERT_TRUE(a.ok()) << a.error;
  EXPECT_EQ(a.layout, "repeater directory CSV export (short, no coordinates)");
  EXPECT_EQ(a.entries.size(), 1u);
  const RepeaterDirectory b = LoadRepeaterDirectory(jsonPath, &failure);
  ASSERT_TRUE(b.ok()) << b.error;
  EXPECT_EQ(b.layout, "repeater directory JSON export");
  EXPECT_TRUE(b.entries.empty());

  const RepeaterDirectory missing =
      LoadRepeaterDirectory(tmp.filePath(QStringLiteral("none.csv")), &failure);
  EXPECT_FALSE(missing.ok());
  EXPECT_EQ(failure.cause, FileCause::Missing);
}

}  // namespace
}  // namespace kd52l
