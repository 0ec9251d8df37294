#pragma once
// What the maker and the dealer stored in the radio's information block
// (0x3D00..0x3DFF): read on demand and only shown, never written back or
// saved in data files.

#include <cstdint>
#include <string>
#include <string_view>

namespace kd52l {

struct RadioData;
struct RadioImage;

struct ModelInformationRecord {
  std::string ModelText;   // up to 7 characters
  std::string McuVersion;  // up to 4 characters, "01.02" when all 4 are there
  std::string FwVersion;   // "V" major "." two-digit minor, hexadecimal
  int16_t BandCode = 0;
  std::string AreaCode;  // up to 4 characters and a NUL
  // Fixed-width texts, held space-padded to their width.
  std::string SerialNumber;     // 16
  std::string ProductDate;      // 16
  std::string ManufactureCode;  // 8
  std::string UserCode;         // 4
  std::string MaintainDate;     // 16
  std::string DealerCode;       // 16
  std::string StockDate;        // 16
  std::string SellDate;         // 16
  std::string Seller;           // 16
  std::string MaintainNote;     // 96

  bool operator==(const ModelInformationRecord&) const = default;
};

struct CivilDate {
  int year = 2000;
  int month = 1;
  int day = 1;
};

// Today's date in local time.
CivilDate Today();

// Start-up defaults for a radio not yet read. The model keeps no locale, so
// the dates are written in ISO form (yyyy-MM-dd) rather than in the user's
// short date format.
void ResetModelInfo(ModelInformationRecord& info, std::string_view modelString,
                    const CivilDate& today);
void ResetModelInfo(RadioData& data);

// The information block of `image` into `info`. The four password bytes
// 0x3D4C..0x3D4F are not part of the record.
void GetModelInfo(const RadioImage& image, ModelInformationRecord& info);

}  // namespace kd52l
