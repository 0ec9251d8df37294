#pragma once
// Build-time constants of one edition of the program. Each program binds one
// profile in its main(); the shared code reads it and never asks which build it is.

#include <array>
#include <cstdint>
#include <string_view>

namespace kd52l {

enum class StartLanguageRule {
  AlwaysEnglish,      // start in English whatever the system says
  ChineseOnLocale804  // Chinese when the system default locale identifier is 0x0804
};

enum class BandwidthEditor {
  ThreeEntries,  // "12.5KHz", "20KHz", "25KHz" store 0, 1, 2
  TwoEntries     // "12.5KHz", "25KHz" store 0 and 2
};

enum class CaptionForm {
  BandName,     // title "[" band name ":" band string "]"
  ProgramTitle  // title "[" title ":" band string "]"
};

struct BandEntry {
  std::string_view bandString;
  std::string_view name;  // empty where the edition has no band names
};

struct FileVersion {
  int major;
  int minor;
  int revision;
  int build;
  std::string_view text;
};

struct EditionProfile {
  char edition;  // 'A' or 'B'
  FileVersion fileVersion;
  std::string_view productName;
  std::string_view programTitle;
  std::string_view modelString;
  std::string_view defaultInitFile;
  std::string_view helpFileChinese;
  std::string_view helpFileEnglish;
  std::string_view factoryMarker;  // 33 characters, first line of TestData.ini
  StartLanguageRule startLanguage;
  bool hasSplash;
  bool languageMenuVisible;
  int16_t startBandVariant;
  // Band table: entries 0..bandCount-1 are the listed variants. Any other variant
  // maps to `unknownBand` (edition A) or to entry `fallbackVariant` (edition B).
  std::array<BandEntry, 5> bands;
  int bandCount;
  bool hasUnknownBand;
  BandEntry unknownBand;
  int16_t fallbackVariant;
  bool hasBandNames;
  CaptionForm captionForm;
  bool vfoRowVisible;
  bool freeNetColumnsHidden;      // band variant 0 hides transmit/bandwidth/power/reverse/net
  int gridWidthThresholdFreeNet;  // twips, used when band variant is 0
  int gridWidthThreshold;         // twips, otherwise
  bool freeNetReceiveList;        // band variant 0 offers the fixed 149 MHz list
  BandwidthEditor bandwidthEditor;
  int16_t defaultWN;
  int16_t defaultPower;
  bool freeNetEncodeStep;        // band variant 0 forces WN/Power/ShiftDir/Net/Reverse to 0
  bool shortTimeoutListFreeNet;  // options dialog: short time-out list when band variant is 0
  bool hideFreeNetOptionLists;   // options dialog: scan method, work mode, 2nd display hidden in
                                 // band 0
  bool modelDialogModeList;      // model dialog: FreeNet/COM/COMII mode list (A) or band list (B)
  bool emgModeRow;               // embedded message dialog: band mode row and decoded model text
  // Transmit power of the levels low, middle, high in watts: how channel
  // lists exchanged with other programs state power.
  std::array<double, 3> powerWatts;
};

// The fixed receive frequencies offered for the 149 MHz service.
inline constexpr std::array<std::string_view, 6> kFreeNetFrequencies = {
    "149.02500", "149.03750", "149.05000", "149.08750", "149.10000", "149.11250"};

inline constexpr EditionProfile kEditionA{
    .edition = 'A',
    .fileVersion = {1, 0, 0, 2, "1.00.0002"},
    .productName = "KD52L",
    .programTitle = "KD52L",
    .modelString = "KD52L",
    .defaultInitFile = "B-KL64N_0.dat",
    .helpFileChinese = "B_KL64NC.chm",
    .helpFileEnglish = "B_KL64NE.chm",
    .factoryMarker = "B-KL64N_0417_AUTOTEST-EPM-ENABLE1",
    .startLanguage = StartLanguageRule::AlwaysEnglish,
    .hasSplash = false,
    .languageMenuVisible = false,
    .startBandVariant = 0,
    .bands = {{{"Rx(149 - 149.2 MHz) Tx(149 - 149.2 MHz)", "FreeNet"},
               {"Rx(136 - 174 MHz) Tx(136 - 174 MHz)", "COM"},
               {"Rx(147 - 174 MHz) Tx(147 - 174 MHz)", "COMII"},
               {},
               {}}},
    .bandCount = 3,
    .hasUnknownBand = true,
    .unknownBand = {"Unknown Band", "Unknown"},
    .fallbackVariant = -1,
    .hasBandNames = true,
    .captionForm = CaptionForm::BandName,
    .vfoRowVisible = false,
    .freeNetColumnsHidden = true,
    .gridWidthThresholdFreeNet = 10500,
    .gridWidthThreshold = 16000,
    .freeNetReceiveList = true,
    .bandwidthEditor = BandwidthEditor::ThreeEntries,
    .defaultWN = 0,
    .defaultPower = 0,
    .freeNetEncodeStep = true,
    .shortTimeoutListFreeNet = true,
    .hideFreeNetOptionLists = true,
    .modelDialogModeList = true,
    .emgModeRow = true,
    .powerWatts = {0.5, 2.0, 5.0},
};

inline constexpr EditionProfile kEditionB{
    .edition = 'B',
    .fileVersion = {1, 0, 0, 0, "1.00"},
    .productName = "KD52L",
    .programTitle = "KD52L",
    .modelString = "MR-412K",
    .defaultInitFile = "MR-412K_1.dat",
    .helpFileChinese = "MR_412KC.chm",
    .helpFileEnglish = "MR_412KE.chm",
    .factoryMarker = "MR-412K_0520_AUTOTEST-EPM-ENABLE2",
    .startLanguage = StartLanguageRule::ChineseOnLocale804,
    .hasSplash = true,
    .languageMenuVisible = true,
    .startBandVariant = 1,
    .bands = {{{"Rx(136 - 173.9975 MHz) Tx(144 - 145.9975 MHz)", ""},
               {"Rx(136 - 173.9975 MHz) Tx(136 - 173.9975 MHz)", ""},
               {"Rx(144 - 145.9975 MHz) Tx(144 - 145.9975 MHz)", ""},
               {"Rx(136 - 173.9975 MHz) Tx(144 - 147.9975 MHz)", ""},
               {"Rx(144 - 147.9975 MHz) Tx(144 - 147.9975 MHz)", ""}}},
    .bandCount = 5,
    .hasUnknownBand = false,
    .unknownBand = {},
    .fallbackVariant = 2,
    .hasBandNames = false,
    .captionForm = CaptionForm::ProgramTitle,
    .vfoRowVisible = true,
    .freeNetColumnsHidden = false,
    .gridWidthThresholdFreeNet = 16000,
    .gridWidthThreshold = 16000,
    .freeNetReceiveList = false,
    .bandwidthEditor = BandwidthEditor::TwoEntries,
    .defaultWN = 2,
    .defaultPower = 2,
    .freeNetEncodeStep = false,
    .shortTimeoutListFreeNet = false,
    .hideFreeNetOptionLists = false,
    .modelDialogModeList = false,
    .emgModeRow = false,
    .powerWatts = {1.0, 2.5, 5.0},
};

static_assert(kEditionA.factoryMarker.size() == 33);
static_assert(kEditionB.factoryMarker.size() == 33);

// True in the simplified 149 MHz layout: edition A with band variant 0.
constexpr bool IsFreeNetLayout(const EditionProfile& p, int bandVariant) {
  return p.freeNetColumnsHidden && bandVariant == 0;
}

}  // namespace kd52l
