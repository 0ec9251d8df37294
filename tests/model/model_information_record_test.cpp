/*
 * Checks how the model-information block at 0x3D00–0x3DFF of the radio image is decoded into a
 * ModelInformationRecord, and what ResetModelInfo fills in. GetModelInfo reads either a RadioData,
 * filling its modelInfo, or a bare image into a given record. Free texts such as the model and the
 * MCU version stop at a NUL or 0xFF byte. Fixed-width fields keep 0xFF bytes, but turn a NUL and
 * everything after it into blanks, padded to full width.
 */
#include "model/model_information_record.h"

#include <gtest/gtest.h>

#include <string>

#include "model/comm_data.h"
#include "model/radio_data.h"

namespace kd52l {
namespace {

using namespace std::string_literals;

// Writes every byte of the view, embedded NULs included, at consecutive addresses; the "s"
// literals below are what keep those NULs in the string.
void Put(RadioImage& image, int address, std::string_view bytes) {
  for (size_t i = 0; i < bytes.size(); ++i)
    image[address + static_cast<int>(i)] = static_cast<uint8_t>(bytes[i]);
}

TEST(ModelInformation, DecodesEveryField) {
  RadioData data(kEditionA);
  RadioImage& image = data.image;
  // The bytes left unwritten read as zero, so the tail of a short field such as DealerCode shows
  // as blank padding.
  image.Clear();
  Put(image, 0x3D00, "KD52L\0X"s);  // the model ends at the NUL
  Put(image, 0x3D07, "0102");
  image[0x3D0B] = 0x01;
  image[0x3D0C] = 0x05;
  image[0x3D0D] = 0x02;
  Put(image, 0x3D0E, "unused-----");
  Put(image, 0x3D19, "86\xFFZ");
  Put(image, 0x3D20, "2024030700000001");
  Put(image, 0x3D30, "2024-03-07  \0abc"s);
  Put(image, 0x3D40, "03-1-E-1");
  Put(image, 0x3D48,
      "U\xFF"
      "1 ");                   // 0xFF does not end a fixed field
  Put(image, 0x3D4C, "PASS");  // the password is not decoded here
  Put(image, 0x3D50, "MAINT           ");
  Put(image, 0x3D60, "DEALER-7");
  Put(image, 0x3D70, "STOCK");
  Put(image, 0x3D80, "SOLD");
  Put(image, 0x3D90, "SELLER NAME IS16");
  Put(image, 0x3DA0, std::string(96, 'N'));
  GetModelInfo(data);
  const ModelInformationRecord& m = data.modelInfo;
  EXPECT_EQ(m.ModelText, "KD52L");
  // Four MCU characters get a full stop after the second, so "0102" gives "01.02". The firmware
  // bytes 0x01 and 0x05 print in hex as the major, then the minor with two digits: "V1.05".
  EXPECT_EQ(m.McuVersion, "01.02");
  EXPECT_EQ(m.FwVersion, "V1.05");
  EXPECT_EQ(m.BandCode, 2);
  EXPECT_EQ(m.AreaCode, "86\0"s);
  EXPECT_EQ(m.SerialNumber, "2024030700000001");
  EXPECT_EQ(m.ProductDate, "2024-03-07      ");
  EXPECT_EQ(m.ManufactureCode, "03-1-E-1");
  EXPECT_EQ(m.UserCode,
            "U\xFF"
            "1 ");
  EXPECT_EQ(m.MaintainDate, "MAINT           ");
  EXPECT_EQ(m.DealerCode, "DEALER-7        ");
  EXPECT_EQ(m.StockDate, "STOCK           ");
  EXPECT_EQ(m.SellDate, "SOLD            ");
  EXPECT_EQ(m.Seller, "SELLER NAME IS16");
  EXPECT_EQ(m.MaintainNote, std::string(96, 'N'));
}

// A full stop already in the MCU text is kept, giving "AB..C". The major byte prints in hex
// without padding (0x0F as F) and the minor with two hex digits (0x0A as 0A).
TEST(ModelInformation, VersionForms) {
  struct Case {
    std::string mcu;
    uint8_t major, minor;
    const char* mcuText;
    const char* fwText;
  };
  const std::vector<Case> cases = {
      {"123\0"s, 0x10, 0x0A, "123", "V10.0A"},  // three characters: no full stop
      {"12\xFF"
       "4",
       0xFF, 0x00, "12", "VFF.00"},
      {"AB.C", 0x00, 0xFF, "AB..C", "V0.FF"},
      {"\0\0\0\0"s, 0x0F, 0x10, "", "VF.10"},
  };
  for (const Case& c : cases) {
    RadioImage image;
    Put(image, 0x3D07, c.mcu);
    image[0x3D0B] = c.major;
    image[0x3D0C] = c.minor;
    ModelInformationRecord m;
    GetModelInfo(image, m);
    EXPECT_EQ(m.McuVersion, c.mcuText);
    EXPECT_EQ(m.FwVersion, c.fwText);
  }
}

TEST(ModelInformation, AllZeroBlockGivesEmptyTexts) {
  RadioImage image;
  ModelInformationRecord m;
  // Filling the record first proves that each expected value below comes from the all-zero image
  // and not from what the record held before.
  ResetModelInfo(m, "KD52L", {2024, 1, 2});
  GetModelInfo(image, m);
  EXPECT_EQ(m.ModelText, "");
  EXPECT_EQ(m.McuVersion, "");
  EXPECT_EQ(m.FwVersion, "V0.00");
  EXPECT_EQ(m.BandCode, 0);
  EXPECT_EQ(m.AreaCode, "\0"s);
  EXPECT_EQ(m.SerialNumber, std::string(16, ' '));
  EXPECT_EQ(m.ManufactureCode, std::string(8, ' '));
  EXPECT_EQ(m.UserCode, std::string(4, ' '));
  EXPECT_EQ(m.MaintainNote, std::string(96, ' '));
}

// An erased byte 0xFF ends the model text just as a NUL does.
TEST(ModelInformation, ModelTextStopsAtErasedMemory) {
  RadioImage image;
  Put(image, 0x3D00, "MR-412K");
  ModelInformationRecord m;
  GetModelInfo(image, m);
  EXPECT_EQ(m.ModelText, "MR-412K");
  Put(image, 0x3D00,
      "MR\xFF"
      "412K");
  GetModelInfo(image, m);
  EXPECT_EQ(m.ModelText, "MR");
}

// For any model string and date, the serial number is the date as YYYYMMDD followed by 00000001,
// each date is YYYY-MM-DD padded to 16, and the remaining fixed fields are blank.
TEST(ModelInformation, DefaultsOfEachEdition) {
  for (const EditionProfile* profile : {&kEditionA, &kEditionB}) {
    ModelInformationRecord m;
    ResetModelInfo(m, profile->modelString, {2024, 3, 7});
    EXPECT_EQ(m.ModelText, profile->modelString);
    EXPECT_EQ(m.McuVersion, "V1.00");
    EXPECT_EQ(m.FwVersion, "V1.00");
    EXPECT_EQ(m.BandCode, 0);
    EXPECT_EQ(m.AreaCode, "");
    EXPECT_EQ(m.SerialNumber, "2024030700000001");
    EXPECT_EQ(m.ProductDate, "2024-03-07      ");
    EXPECT_EQ(m.MaintainDate, "2024-03-07      ");
    EXPECT_EQ(m.StockDate, "2024-03-07      ");
    EXPECT_EQ(m.SellDate, "2024-03-07      ");
    EXPECT_EQ(m.ManufactureCode, "03-1-E-1");
    EXPECT_EQ(m.UserCode, "    ");
    EXPECT_EQ(m.DealerCode, std::string(16, ' '));
    EXPECT_EQ(m.Seller, std::string(16, ' '));
    EXPECT_EQ(m.MaintainNote, std::string(96, ' '));
  }
  // The document starts with today's date.
  const CivilDate today = Today();
  // A new RadioData is reset with its edition's model string and today's date, so its serial
  // number starts with the current year.
  const RadioData data(kEditionB);
  EXPECT_EQ(data.modelInfo.ModelText, "MR-412K");
  EXPECT_EQ(data.modelInfo.SerialNumber.substr(0, 4), std::to_string(today.year));
  EXPECT_EQ(data.modelInfo.SerialNumber.size(), 16u);
}

}  // namespace
}  // namespace kd52l
