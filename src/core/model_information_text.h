#pragma once
// What the embedded message window shows of the model information block: its
// captions in both languages, the radio family's band and mode lists, and the
// record's values as displayed. The window and the command line's `info` use
// the same texts.

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace kd52l {

struct EditionProfile;
struct ModelInformationRecord;

// The captions of the window's labels, in the order of its label array.
enum class InfoCaption {
  ManufactureCode = 0,
  RadioType,
  Frequency,
  SerialNumber,
  ProductDate,
  MaintainDate,
  Maintained,
  Description,
  McuVersion,
  UserCode,
  DealerCode,
  StockDate,
  SellDate,
  Seller,
  FwVersion,
  Mode,
  // Captions outside the label array.
  AreaCode,
  Window,
  DealerFrame,
};
inline constexpr int kInfoLabelCount = 16;  // ManufactureCode .. Mode

// `languageNumber` as the message table has it: 1 English, anything else Chinese.
QString InfoCaptionText(InfoCaption caption, int languageNumber);

// The band strings of the information block belong to the radio family, not to
// this program's band plans.
QStringList InfoBandList(const EditionProfile& profile);
QStringList InfoModeList();

// The record's values as the window shows them (cleaned, cut to the fields'
// lengths).
struct ModelInformationValues {
  QString radioType;
  int bandIndex = 0;  // into InfoBandList (and InfoModeList for the mode row)
  QString areaCode;
  QString serialNumber;
  QString productDate;
  QString maintainDate;
  QString maintainNote;
  QString mcuVersion;
  QString manufactureCode;
  QString userCode;
  QString dealerCode;
  QString stockDate;
  QString sellDate;
  QString seller;
  QString fwVersion;
};
ModelInformationValues InfoValues(const ModelInformationRecord& info,
                                  const EditionProfile& profile);

// The captions and values in the window's reading order (left column, then
// the versions, then the dealer's frame), as the printout lists them.
struct InfoField {
  QString caption;
  QString value;
};
std::vector<InfoField> ModelInformationFields(const ModelInformationRecord& info,
                                              const EditionProfile& profile, int languageNumber);

// "Caption: value" lines in the window's reading order (left column, then the
// versions, then the dealer's frame); line breaks in values become spaces.
QStringList ModelInformationLines(const ModelInformationRecord& info, const EditionProfile& profile,
                                  int languageNumber);

}  // namespace kd52l
