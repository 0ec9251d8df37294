#include "core/model_information_text.h"

#include "core/record_text.h"
#include "model/edition_profile.h"
#include "model/model_information_record.h"

namespace kd52l {

namespace {

struct Caption {
  const char* english;
  const char* chinese;
};

// Indexed by InfoCaption.
constexpr std::array<Caption, 19> kCaptions = {{
    {"Manufacture Code", "生产批号"},
    {"Radio Type", "机型"},
    {"Frequency", "频段"},
    {"Serial Number", "序列号"},
    {"Producted Date", "出厂日期"},
    {"Maintained Date", "维修日期"},
    {"Maintained", "维修原因"},
    {"Description", ""},
    {"MCU Version", "MCU版本"},
    {"User Code", "客户代码"},
    {"Dealer Code", "经销商代码"},
    {"Stock Date", "入库时间"},
    {"Sell Date", "销售时间"},
    {"Seller", "经手人"},
    {"FW Version", "固件版本"},
    {"Mode", "模式"},
    {"Area Code", "销售区号"},
    {"Embedded Message", "嵌入信息"},
    {"Dealer Information", "经销商信息"},
}};

constexpr const char* kBandsA[] = {"Rx(446 - 446.2 MHz) Tx(446 - 446.2 MHz)",
                                   "Rx(400 - 470 MHz) Tx(400 - 470 MHz)",
                                   "Rx(450 - 470 MHz) Tx(450 - 470 MHz)"};
constexpr const char* kBandsB[] = {"Rx(136 - 173.9975 MHz) Tx(144 - 145.9975 MHz)",
                                   "Rx(136 - 173.9975 MHz) Tx(136 - 173.9975 MHz)",
                                   "Rx(144 - 145.9975 MHz) Tx(144 - 145.9975 MHz)",
                                   "Rx(136 - 173.9975 MHz) Tx(144 - 147.9975 MHz)",
                                   "Rx(144 - 147.9975 MHz) Tx(144 - 147.9975 MHz)"};
constexpr const char* kModes[] = {"FreeNet", "COM", "COMII"};

// The window's one-line fields hold 16 characters, the area code 4.
constexpr int kAreaCodeLength = 4;
constexpr int kFieldLength = 16;

QString Field(std::string_view text) {
  return CleanRecordText(text).left(kFieldLength);
}

}  // namespace

QString InfoCaptionText(InfoCaption caption, int languageNumber) {
  const Caption& c = kCaptions.at(static_cast<size_t>(caption));
  return QString::fromUtf8(languageNumber == 1 ? c.english : c.chinese);
}

QStringList InfoBandList(const EditionProfile& profile) {
  QStringList list;
  if (profile.emgModeRow) {
    for (const char* b : kBandsA) list << QString::fromLatin1(b);
  } else {
    for (const char* b : kBandsB) list << QString::fromLatin1(b);
  }
  return list;
}

QStringList InfoModeList() {
  QStringList list;
  for (const char* m : kModes) list << QString::fromLatin1(m);
  return list;
}

ModelInformationValues InfoValues(const ModelInformationRecord& info,
                                  const EditionProfile& profile) {
  ModelInformationValues v;
  v.radioType =
      profile.emgModeRow ? CleanRecordText(info.ModelText) : FromRecordText(profile.productName);
  const auto bands = static_cast<int>(InfoBandList(profile).size());
  v.bandIndex = info.BandCode >= 0 && info.BandCode < bands ? info.BandCode : 0;
  v.areaCode = CleanRecordText(info.AreaCode).left(kAreaCodeLength);
  v.serialNumber = Field(info.SerialNumber);
  v.productDate = Field(info.ProductDate);
  v.maintainDate = Field(info.MaintainDate);
  v.maintainNote = CleanRecordText(info.MaintainNote);
  v.mcuVersion = FromRecordText(info.McuVersion).left(kFieldLength);
  v.fwVersion = FromRecordText(info.FwVersion).left(kFieldLength);
  v.manufactureCode = Field(info.ManufactureCode);
  v.userCode = Field(info.UserCode);
  v.dealerCode = Field(info.DealerCode);
  v.stockDate = Field(info.StockDate);
  v.sellDate = Field(info.SellDate);
  v.seller = Field(info.Seller);
  return v;
}

std::vector<InfoField> ModelInformationFields(const ModelInformationRecord& info,
                                              const EditionProfile& profile, int languageNumber) {
  const ModelInformationValues v = InfoValues(info, profile);
  std::vector<InfoField> fields;
  auto caption = [languageNumber](InfoCaption c) { return InfoCaptionText(c, languageNumber); };
  auto field = [&](const QString& text, const QString& value) {
    fields.push_back({text.trimmed(), value});
  };
  const QStringList bands = InfoBandList(profile);
  field(caption(InfoCaption::RadioType), v.radioType);
  field(caption(InfoCaption::Frequency), bands.value(v.bandIndex));
  if (profile.emgModeRow) {
    // The mode list is shorter than some band codes: such a code shows the first mode.
    const QStringList modes = InfoModeList();
    field(caption(InfoCaption::Mode), modes.value(v.bandIndex < modes.size() ? v.bandIndex : 0));
  }
  field(caption(InfoCaption::AreaCode), v.areaCode);
  field(caption(InfoCaption::SerialNumber), v.serialNumber);
  field(caption(InfoCaption::ManufactureCode), v.manufactureCode);
  field(caption(InfoCaption::UserCode), v.userCode);
  field(caption(InfoCaption::ProductDate), v.productDate);
  field(caption(InfoCaption::MaintainDate), v.maintainDate);
  field(caption(InfoCaption::Maintained) + QLatin1Char(' ') + caption(InfoCaption::Description),
        v.maintainNote);
  field(caption(InfoCaption::McuVersion), v.mcuVersion);
  field(caption(InfoCaption::FwVersion), v.fwVersion);
  field(caption(InfoCaption::DealerCode), v.dealerCode);
  field(caption(InfoCaption::StockDate), v.stockDate);
  field(caption(InfoCaption::SellDate), v.sellDate);
  field(caption(InfoCaption::Seller), v.seller);
  return fields;
}

QStringList ModelInformationLines(const ModelInformationRecord& info, const EditionProfile& profile,
                                  int languageNumber) {
  QStringList lines;
  for (const InfoField& f : ModelInformationFields(info, profile, languageNumber)) {
    QString shown = f.value;
    shown.replace(QLatin1Char('\n'), QLatin1Char(' '));
    shown.replace(QLatin1Char('\r'), QLatin1Char(' '));
    lines << f.caption + QStringLiteral(": ") + shown;
  }
  return lines;
}

}  // namespace kd52l
