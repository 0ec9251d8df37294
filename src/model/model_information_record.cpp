/*
 * Fills the model information record in two ways. ResetModelInfo builds start-up defaults from a
 * model string and a date. GetModelInfo decodes the information block of an image from fixed
 * addresses. The RadioData overload resets with Today() and also clears modelInfoRead.
 */
#include "model/model_information_record.h"

#include <ctime>

#include "model/radio_data.h"
#include "model/value_codecs.h"

namespace kd52l {

CivilDate Today() {
  const std::time_t now = std::time(nullptr);
  // The program runs on one thread, so the shared result of localtime is safe.
  const std::tm* local = std::localtime(&now);
  // If localtime fails, the default CivilDate is returned.
  if (!local) return {};
  // tm_year counts from 1900 and tm_mon from 0.
  return {local->tm_year + 1900, local->tm_mon + 1, local->tm_mday};
}

namespace {

std::string TwoDigits(int v) {
  // Only the last two decimal digits are kept: 7 gives "07" and 123 gives "23".
  return {static_cast<char>('0' + v / 10 % 10), static_cast<char>('0' + v % 10)};
}

std::string FourDigits(int v) {
  // 12345 gives "23" + "45", that is "2345".
  return TwoDigits(v / 100) + TwoDigits(v % 100);
}

}  // namespace

void ResetModelInfo(ModelInformationRecord& info, std::string_view modelString,
                    const CivilDate& today) {
  const std::string year = FourDigits(today.year);
  const std::string month = TwoDigits(today.month);
  const std::string day = TwoDigits(today.day);
  // Ten characters, padded to the 16-character date fields.
  const std::string isoDate = PadRight(year + "-" + month + "-" + day, 16);
  info.ModelText = std::string(modelString);
  info.McuVersion = "V1.00";
  info.FwVersion = "V1.00";
  info.BandCode = 0;
  info.AreaCode.clear();
  // Eight date digits and eight more fill the 16-character serial field.
  info.SerialNumber = year + month + day + "00000001";
  info.ProductDate = isoDate;
  // Two month digits and six more characters make the 8-character code.
  info.ManufactureCode = month + "-1-E-1";
  info.UserCode = PadRight("", 4);
  info.MaintainDate = isoDate;
  info.DealerCode = PadRight("", 16);
  info.StockDate = isoDate;
  info.SellDate = isoDate;
  info.Seller = PadRight("", 16);
  info.MaintainNote = PadRight("", 96);
}

void ResetModelInfo(RadioData& data) {
  ResetModelInfo(data.modelInfo, data.profile->modelString, Today());
  data.modelInfoRead = false;
}

namespace {

// Bytes from `address` on, at most `count`, ending before the first 0x00 or 0xFF.
std::string TakeText(const RadioImage& image, int address, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    const uint8_t b = image[address + i];
    // Either 0x00 or 0xFF ends the text, so a field of all 0xFF reads as empty.
    if (b == 0x00 || b == 0xFF) break;
    text.push_back(static_cast<char>(b));
  }
  return text;
}

// A fixed-width field: everything before the first 0x00 (0xFF does not end
// it), cleaned and padded back to the width.
std::string FixedText(const RadioImage& image, int address, int width) {
  std::string text;
  for (int i = 0; i < width; ++i) {
    const uint8_t b = image[address + i];
    if (b == 0x00) break;
    text.push_back(static_cast<char>(b));
  }
  return PadRight(TrimName(text), static_cast<size_t>(width));
}

std::string HexNoLeadingZero(uint8_t value) {
  const std::string hex = HexByte(value);
  // Only one leading zero is dropped: 0x05 gives "5" and 0x00 gives "0".
  return hex[0] == '0' ? hex.substr(1) : hex;
}

}  // namespace

void GetModelInfo(const RadioImage& image, ModelInformationRecord& info) {
  info.ModelText = TakeText(image, 0x3D00, 7);
  info.McuVersion = TakeText(image, 0x3D07, 4);
  // Four characters such as "0102" become "01.02"; a shorter text stays as read.
  if (info.McuVersion.size() == 4) {
    info.McuVersion = info.McuVersion.substr(0, 2) + "." + info.McuVersion.substr(2);
  }
  // A major byte 0x01 and a minor byte 0x05 give "V1.05".
  info.FwVersion = "V" + HexNoLeadingZero(image[0x3D0B]) + "." + HexByte(image[0x3D0C]);
  info.BandCode = image[0x3D0D];
  info.AreaCode = TakeText(image, 0x3D19, 4);
  info.AreaCode.push_back('\0');  // the displays clean it away
  info.SerialNumber = FixedText(image, 0x3D20, 16);
  info.ProductDate = FixedText(image, 0x3D30, 16);
  info.ManufactureCode = FixedText(image, 0x3D40, 8);
  info.UserCode = FixedText(image, 0x3D48, 4);
  info.MaintainDate = FixedText(image, 0x3D50, 16);
  info.DealerCode = FixedText(image, 0x3D60, 16);
  info.StockDate = FixedText(image, 0x3D70, 16);
  info.SellDate = FixedText(image, 0x3D80, 16);
  info.Seller = FixedText(image, 0x3D90, 16);
  info.MaintainNote = FixedText(image, 0x3DA0, 96);
}

}  // namespace kd52l
