// Repeater directories as people download them: every CSV layout told from
// its header (never the file's name), columns by name in any case and order,
// and what each layout's own words mean.

#include "files/repeater_directory.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <cmath>
#include <fstream>
#include <string>

namespace kd52l {
namespace {

struct Expected {
  double output;
  std::optional<double> input;
  std::string uplink, downlink, call, town;
  bool hasPosition;
  double lat, lon;
  bool analog, onAir, open;
  int locator = 0;
};

void ExpectEntry(const RepeaterEntry& e, const Expected& x) {
  ASSERT_TRUE(e.output);
  EXPECT_NEAR(*e.output, x.output, 1e-9);
  ASSERT_EQ(e.input.has_value(), x.input.has_value());
  if (x.input) {
    EXPECT_NEAR(*e.input, *x.input, 1e-9);
  }
  EXPECT_EQ(e.uplinkTone, x.uplink);
  EXPECT_EQ(e.downlinkTone, x.downlink);
  EXPECT_EQ(e.call, x.call);
  EXPECT_EQ(e.town, x.town);
  ASSERT_EQ(e.position.has_value(), x.hasPosition);
  if (x.hasPosition) {
    EXPECT_NEAR(e.position->lat, x.lat, 1e-6);
    EXPECT_NEAR(e.position->lon, x.lon, 1e-6);
  }
  EXPECT_EQ(e.analog, x.analog);
  EXPECT_EQ(e.onAir, x.onAir);
  EXPECT_EQ(e.open, x.open);
  EXPECT_EQ(e.locatorLength, x.locator);
}

TEST(RepeaterDirectory, EveryCsvLayoutIsReadByItsColumnNames) {
  struct Case {
    const char* name;
    std::string text;
    std::string layout;
    std::vector<Expected> rows;
  };
  const Case cases[] = {
      {"DirectoryShortExport",
       "Output Freq,Input Freq,Offset,Uplink Tone,Downlink Tone,Call,Location,County,State,"
       "Modes,Digital Access\r\n"
       "146.9400,146.3400,-,100.0,100.0,W5ABC,Albuquerque,Bernalillo,New Mexico,FM,\r\n"
       "147.0000,147.6000,+,D073,,K5XYZ,Santa Fe,Santa Fe,New Mexico,FM DMR,\r\n"
       "146.5200,,x,CSQ,,N5SIM,Taos,Taos,New Mexico,FM,\r\n"
       "145.2500,447.2500,s,,,N5SPL,Rio Rancho,Sandoval,New Mexico,DMR,",
       "repeater directory CSV export (short, no coordinates)",
       {{146.94, 146.34, "100.0", "100.0", "W5ABC", "Albuquerque", false, 0, 0, true, true, true},
        {147.0, 147.6, "D073", "", "K5XYZ", "Santa Fe", false, 0, 0, true, true, true},
        {146.52, 146.52, "CSQ", "", "N5SIM", "Taos", false, 0, 0, true, true, true},
        {145.25, 447.25, "", "", "N5SPL", "Rio Rancho", false, 0, 0, false, true, true}}},
      {"DirectoryWideExportColumnsShuffledAndInOtherCase",
       "CALL,output freq,Input Freq,Offset,UPLINK TONE,Downlink Tone,Location,County,Lat,Long,"
       "Use,Op Status,Mode,Digital Access,EchoLink,IRLP,AllStar,Coverage,Status,Last Update,"
       "Extra\n"
       "W5ABC,146.94,146.34,-,100.0,,Albuquerque,Bernalillo,35.0844,-106.6504,OPEN,On-Air,"
       "Analog/analog,,,,,,,2024-01-01,x\n"
       "K5CLS,147.32,147.92,+,162.2,,Belen,Valencia,34.66,-106.77,CLOSED,Unknown,YSF/analog,,,,"
       ",,,,\n"
       "K5OFF,145.33,144.73,-,,,Grants,Cibola,35.15,-107.85,PRIVATE,Off-Air,FM,,,,,,,,\n"
       "K5DMR,444.1,449.1,+,,,Albuquerque,Bernalillo,35.1,-106.6,OPEN,Testing,DMR,,,,,,,,",
       "repeater directory CSV export (wide)",
       {{146.94, 146.34, "100.0", "", "W5ABC", "Albuquerque", true, 35.0844, -106.6504, true, true,
         true},
        {147.32, 147.92, "162.2", "", "K5CLS", "Belen", true, 34.66, -106.77, true, true, false},
        {145.33, 144.73, "", "", "K5OFF", "Grants", true, 35.15, -107.85, true, false, false},
        {444.1, 449.1, "", "", "K5DMR", "Albuquerque", true, 35.1, -106.6, false, true, true}}},
      // txMHz is what the repeater sends; a trailing comma on every line; a
      // locator when there are no coordinates, which win when both are given.
      {"UkListQuoted",
       "\"CALL\",\"BAND\",\"CHAN\",\"txMHz\",\"rxMHz\",\"CTCSS\",\"QTHR\",\"NGR\",\"WHERE\","
       "\"STATUS\",\n"
       "\"GB3AA\",\"2M\",\"RV58\",\"145.7250\",\"145.1250\",\"77.0\",\"IO91wm\",\"TQ3080\","
       "\"LONDON\",\"OPERATIONAL\",\n"
       "\"GB3BB\",\"2M\",\"RV50\",\"145.6250\",\"145.0250\",\"1750\",\"IO91\",\"\",\"READING\","
       "\"NOT OPERATIONAL\",\n"
       "\"GB3CC\",\"70CM\",\"RU70\",\"430.8750\",\"438.4750\",\"\",\"\",\"\",\"NOWHERE\","
       "\"CLOSED DOWN\",",
       "UK repeater list CSV",
       {{145.725, 145.125, "77.0", "", "GB3AA", "LONDON", true, 51.520833, -0.125, true, true, true,
         6},
        {145.625, 145.025, "1750", "", "GB3BB", "READING", true, 51.5, -1.0, true, false, true, 4},
        {430.875, 438.475, "", "", "GB3CC", "NOWHERE", false, 0, 0, true, false, true}}},
      {"UkListLowerCaseWithModesAndColourCodes",
       "\"callsign\",\"band\",\"channel\",\"TX\",\"RX\",\"modes\",\"QTHR\",\"town\",\"ctcss/cc\","
       "\"keeper\",\"lat\",\"lon\",\n"
       "\"GB3DD\",\"2M\",\"RV48\",\"145.6000\",\"145.0000\",\"AM\",\"IO91wm\",\"EPSOM\",\"82.5\","
       "\"G1AAA\",\"51.33\",\"-0.27\",\n"
       "\"GB7EE\",\"70CM\",\"\",\"439.5000\",\"430.5000\",\"M\",\"IO91\",\"ESHER\",\"1\",\"\",\"\","
       "\"\",",
       "UK repeater list CSV",
       {{145.6, 145.0, "82.5", "", "GB3DD", "EPSOM", true, 51.33, -0.27, true, true, true},
        {439.5, 430.5, "1", "", "GB7EE", "ESHER", true, 51.5, -1.0, false, true, true, 4}}},
      {"UkListWithFlags",
       "CALL,BAND,txMHz,rxMHz,CTCSS,QTHR,WHERE,LAT,LON,STATUS,ANALG,DMR\n"
       "GB3FF,2M,145.7000,145.1000,71.9,IO83,LEEDS,53.8,-1.55,OPERATIONAL,1,0\n"
       "GB7GG,70CM,439.6,430.6,,IO83,LEEDS,53.8,-1.55,OPERATIONAL,0,1",
       "UK repeater list CSV",
       {{145.7, 145.1, "71.9", "", "GB3FF", "LEEDS", true, 53.8, -1.55, true, true, true},
        {439.6, 430.6, "", "", "GB7GG", "LEEDS", true, 53.8, -1.55, false, true, true}}},
      {"MemoryGroupList",
       "Group No,Group Name,Name,Sub Name,Repeater Call Sign,Gateway Call Sign,Frequency,Dup,"
       "Offset,Mode,TONE,Repeater Tone,RPT1USE,Position,Latitude,Longitude,UTC Offset\n"
       "1,New Mexico,Albuquerque,Sandia,W5ABC,,146.940000,DUP-,0.600000,FM,TONE,100.0Hz,,"
       "Approximate,35.084400,-106.650400,-7:00\n"
       "1,New Mexico,Santa Fe,,K5XYZ,,147.000000,DUP+,0.600000,FM,TSQL,88.5Hz,,Exact,35.687,"
       "-105.9378,-7:00\n"
       "1,New Mexico,Albuquerque,,W5DV B,W5DV G,145.330000,DUP-,0.600000,DV,OFF,88.5Hz,YES,None,"
       "0.000000,0.000000,-7:00\n"
       "1,New Mexico,Taos,,N5SIM,,146.520000,OFF,0.000000,FM,OFF,88.5Hz,,Exact,36.4,-105.57,"
       "-7:00",
       "memory group list CSV",
       {{146.94, 146.34, "100.0Hz", "", "W5ABC", "Albuquerque", true, 35.0844, -106.6504, true,
         true, true},
        {147.0, 147.6, "88.5Hz", "88.5Hz", "K5XYZ", "Santa Fe", true, 35.687, -105.9378, true, true,
         true},
        {145.33, 144.73, "", "", "W5DV B", "Albuquerque", false, 0, 0, false, true, true},
        {146.52, 146.52, "", "", "N5SIM", "Taos", true, 36.4, -105.57, true, true, true}}},
      {"ChannelCsvWithCoordinates",
       "Location,Name,Frequency,Duplex,Offset,Tone,rToneFreq,cToneFreq,DtcsCode,DtcsPolarity,"
       "Mode,Comment,Latitude,Longitude\n"
       "1,W5ABC,146.940000,-,0.600000,Tone,100.0,88.5,023,NN,FM,Albuquerque,35.0844,-106.6504\n"
       "2,K5XYZ,147.000000,+,0.600000,TSQL,88.5,123.0,023,NN,FM,Santa Fe,35.687,-105.9378\n"
       "3,N5DCS,145.150000,-,0.600000,DTCS,88.5,88.5,073,RN,NFM,Taos,36.4,-105.57\n"
       "4,SAT,145.980000,split,435.160000,,88.5,88.5,023,NN,FM,,,",
       "channel CSV with coordinates",
       {{146.94, 146.34, "100.0", "", "W5ABC", "Albuquerque", true, 35.0844, -106.6504, true, true,
         true},
        {147.0, 147.6, "123.0", "123.0", "K5XYZ", "Santa Fe", true, 35.687, -105.9378, true, true,
         true},
        {145.15, 144.55, "D073I", "D073N", "N5DCS", "Taos", true, 36.4, -105.57, true, true, true},
        {145.98, 435.16, "", "", "SAT", "", false, 0, 0, true, true, true}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RepeaterDirectory dir = ReadRepeaterCsv(c.text);
    ASSERT_TRUE(dir.ok()) << dir.error;
    EXPECT_EQ(dir.layout, c.layout);
    ASSERT_EQ(dir.entries.size(), c.rows.size());
    EXPECT_EQ(dir.rowsRead, static_cast<int>(c.rows.size()));
    for (size_t i = 0; i < c.rows.size(); ++i) {
      SCOPED_TRACE(i);
      ExpectEntry(dir.entries[i], c.rows[i]);
    }
    EXPECT_EQ(dir.entries.front().line, 2);
  }
}

TEST(RepeaterDirectory, AnUnknownLayoutIsRefusedNamingItsColumnsAndTheLayoutsKnown) {
  struct Case {
    const char* text;
    const char* columns;
  };
  // A channel list without coordinates is no directory either.
  for (const Case& c : {Case{"Name,Freq,Shift\nA,146.52,0\n", "Name, Freq, Shift"},
                        Case{"Frequency,Duplex\r\n146.52,", "Frequency, Duplex"}}) {
    const RepeaterDirectory dir = ReadRepeaterCsv(c.text);
    ASSERT_FALSE(dir.ok());
    EXPECT_NE(dir.error.find(std::string("its columns are ") + c.columns + ";"), std::string::npos)
        << dir.error;
    EXPECT_NE(dir.error.find("Output Freq, Input Freq"), std::string::npos);
    EXPECT_NE(dir.error.find("txMHz"), std::string::npos);
    EXPECT_NE(dir.error.find("outputFrequency"), std::string::npos);
    EXPECT_TRUE(dir.entries.empty());
  }
  EXPECT_EQ(ReadRepeaterCsv("").error, "the file is empty: no header row");
  EXPECT_FALSE(ReadRepeaterCsv("Output Freq,\"Uplink Tone\n146.94,100").ok());
}

TEST(RepeaterDirectory, AFileLargerThanAnyDirectoryIsRefusedBeforeItIsRead) {
  QTemporaryDir tmp;
  ASSERT_TRUE(tmp.isValid());
  const std::string path = tmp.filePath(QStringLiteral("big.csv")).toStdString();
  {
    std::ofstream out(path);
    out << "Output Freq,Input Freq,Offset,Uplink Tone,Downlink Tone,Call,Location\n";
  }
  // A sparse file: its size alone says it is too large.
  ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(kMaxDirectorySize) + 1), 0);
  FileFailure failure;
  bool tooLarge = false;
  EXPECT_FALSE(ReadDirectoryFile(path, &failure, &tooLarge));
  EXPECT_TRUE(tooLarge);
  EXPECT_EQ(failure.cause, FileCause::TooLarge);
  EXPECT_NE(failure.text.find("larger than a repeater directory can be"), std::string::npos);

  ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(kMaxDirectorySize)), 0);
  const auto bytes = ReadDirectoryFile(path, &failure, &tooLarge);
  ASSERT_TRUE(bytes);
  EXPECT_FALSE(tooLarge);
  EXPECT_EQ(bytes->size(), kMaxDirectorySize);
}

TEST(RepeaterDirectory, TheDirectoriesWordsForStateAndMode) {
  for (const char* on : {"On-Air", "Unknown", "Testing", "OPERATIONAL", "", "true"})
    EXPECT_TRUE(OnAirStatus(on)) << on;
  for (const char* off : {"Off-Air", "NOT OPERATIONAL", "CLOSED DOWN", "false"})
    EXPECT_FALSE(OnAirStatus(off)) << off;
  for (const char* open : {"OPEN", "open", ""}) EXPECT_TRUE(OpenUse(open)) << open;
  for (const char* closed : {"CLOSED", "PRIVATE", "Private"})
    EXPECT_FALSE(OpenUse(closed)) << closed;
  for (const char* analog : {"FM", "Analog/analog", "YSF/analog", "FM DMR", ""})
    EXPECT_TRUE(AnalogMode(analog)) << analog;
  for (const char* digital : {"DMR", "DStar", "YSF", "P25", "NXDN"})
    EXPECT_FALSE(AnalogMode(digital)) << digital;
}

}  // namespace
}  // namespace kd52l
