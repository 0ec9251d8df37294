#include "cli/cli_commands.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <span>
#include <string>

#include "cli/batch.h"
#include "cli/batch_ports.h"
#include "cli/cli_trace.h"
#include "cli/cli_ui.h"
#include "cli/radio_session.h"
#include "core/address_text.h"
#include "core/file_problem_texts.h"
#include "core/message_table.h"
#include "core/model_information_text.h"
#include "core/record_text.h"
#include "core/settings_file.h"
#include "files/channel_csv.h"
#include "files/data_file.h"
#include "files/safe_file.h"
#include "files/snapshot.h"
#include "link/port_list.h"
#include "model/band_plan.h"
#include "model/data_check.h"
#include "model/edition_profile.h"
#include "model/write_check.h"

namespace kd52l::cli {

std::string LocalPath(const QString& path) {
  return path.toLocal8Bit().toStdString();
}

// An output goes into a folder that must already be there; checked before
// the radio is touched, so a typo does not cost a whole transfer.
bool OutputPlaceUsable(const QString& path, CliUi& ui) {
  const QFileInfo info(path);
  if (info.isDir()) {
    ui.Note(QStringLiteral("%1 is a folder, not a file").arg(path));
    return false;
  }
  if (!info.absoluteDir().exists()) {
    ui.Note(QStringLiteral("the folder of %1 does not exist").arg(path));
    return false;
  }
  return true;
}

// "file error.", the cause on the next line, and what the system said, for a
// file the command cannot use.
void ReportFileFailure(const FileFailure& failure, const CliEnvironment& env, CliUi& ui) {
  // The command line speaks English whatever the system's language.
  const MessageTable messages(env.messagesFolder, 1);
  ui.Lines(FileErrorText(messages, failure));
  if (!failure.text.empty()) ui.Note(QString::fromLocal8Bit(failure.text.c_str()));
}

// Damaged values (a data file has no checksum) are named and never encoded.
bool DataUsable(const RadioData& data, const QString& path, const CliEnvironment& env, CliUi& ui) {
  const std::vector<DataProblem> problems = CheckData(data);
  if (problems.empty()) return true;
  // The command line speaks English whatever the system's language.
  const MessageTable messages(env.messagesFolder, 1);
  const std::vector<DataProblem> refused = Refusals(problems);
  if (refused.empty()) {
    // Settings a radio can hold all the same: written as the program writes
    // them once its user says Yes, with the warning on standard error.
    QString text = messages.Message(kMsgUnlistedOnWrite);
    for (const DataProblem& p : Warnings(problems))
      text += QLatin1Char('\n') + DataProblemLine(messages, p);
    ui.Lines(text);
    ui.Note(QStringLiteral("warning: %1 holds settings outside the program's lists; they are "
                           "written as they are")
                .arg(path));
    return true;
  }
  if (BandUnknown(data) && std::any_of(refused.begin(), refused.end(), [](const DataProblem& p) {
        return IsFrequencyField(p.field);
      })) {
    ui.Note(QStringLiteral("%1 holds data of band variant %2 (%3), which edition %4 has no band "
                           "plan for; its frequencies cannot be checked, nothing is written")
                .arg(path, QString::number(data.band.variant),
                     QString::fromStdString(data.band.bandString),
                     QString(QChar::fromLatin1(data.profile->edition))));
    return false;
  }
  QString text = messages.Message(kMsgDamagedOnWrite);
  for (const DataProblem& p : refused) text += QLatin1Char('\n') + DataProblemLine(messages, p);
  ui.Lines(text);
  ui.Note(QStringLiteral("%1 holds values that cannot be written to the radio").arg(path));
  return false;
}

bool LoadDataToWrite(RadioData& data, const QString& path, const CliEnvironment& env, CliUi& ui) {
  if (!LoadDataFile(data, path, env, ui) || !DataUsable(data, path, env, ui)) return false;
  RadioData trial = data;
  const EncodeResult encoded = EncodeForWrite(trial);
  if (!encoded.ok) {
    ReportEncodeFailure(encoded, env, ui);
    ui.Note(QStringLiteral("%1 holds values that cannot be written to the radio").arg(path));
    return false;
  }
  return true;
}

void ReportEncodeFailure(const EncodeResult& encoded, const CliEnvironment& env, CliUi& ui) {
  ui.Lines(QString::fromStdString(encoded.error));
  if (encoded.values.empty()) return;
  const MessageTable messages(env.messagesFolder, 1);
  QString text = messages.Message(kMsgCannotEncodeValue);
  for (const DataProblem& p : encoded.values)
    text += QLatin1Char('\n') + DataProblemLine(messages, p);
  ui.Lines(text);
}

// Opens a data file as the Open command does (model and version checked);
// its records become the working records and its band the current band.
bool LoadDataFile(RadioData& data, const QString& path, const CliEnvironment& env, CliUi& ui) {
  // The command line speaks English whatever the system's language.
  const MessageTable messages(env.messagesFolder, 1);
  DataFileOpenFailure why;
  if (kd52l::LoadDataFile(data, path, messages, &why)) return true;
  if (!why.lines.isEmpty()) ui.Lines(why.lines);
  if (!why.systemText.isEmpty()) ui.Note(why.systemText);
  ui.Note(why.note);
  return false;
}

bool ReportMissingInput(const FileFailure& failure, const QString& path, CliUi& ui) {
  if (failure.cause != FileCause::Missing) return false;
  ui.Note(MissingInputText(path));
  return true;
}

// Writes the snapshot to `path` as "Save As" does.
bool SaveDataFile(RadioData& data, const QString& path, const CliEnvironment& env, CliUi& ui) {
  data.dataFileName = LocalPath(path);
  FileFailure failure;
  if (WriteDataFile(data, {}, &failure) == DataFileResult::Ok) return true;
  ReportFileFailure(failure, env, ui);
  ui.Note(QStringLiteral("cannot write the data file %1").arg(path));
  return false;
}

bool SaveImage(const RadioImage& image, const QString& path, const CliEnvironment& env, CliUi& ui) {
  FileFailure failure;
  if (ReplaceFile(LocalPath(path), std::span<const uint8_t>(image.bytes), &failure)) return true;
  ReportFileFailure(failure, env, ui);
  ui.Note(QStringLiteral("cannot write the image %1").arg(path));
  return false;
}

bool LoadImage(RadioImage& image, const QString& path, const CliEnvironment& env, CliUi& ui) {
  FileFailure failure;
  // One byte more than an image, so a longer file is told apart.
  const auto bytes = ReadWholeFile(LocalPath(path), &failure, kImageSize + 1);
  if (!bytes) {
    ReportFileFailure(failure, env, ui);
    ui.Note(QStringLiteral("cannot read the image %1").arg(path));
    return false;
  }
  if (bytes->size() != static_cast<size_t>(kImageSize)) {
    ui.Note(QStringLiteral("%1 is no memory image: an image holds exactly %2 bytes")
                .arg(path, QString::number(kImageSize)));
    return false;
  }
  std::copy(bytes->begin(), bytes->end(), image.bytes.begin());
  return true;
}

// "COM" and a number the program's numbering never gives, or no device
// answers to (COM0, COM999999, COMabc), is a typing mistake, not a cable
// that was unplugged: said so before anything is opened.
bool PortNameUsable(const QString& port, const CliEnvironment& env, CliUi& ui) {
  if (!port.startsWith(QLatin1String("COM"), Qt::CaseInsensitive)) return true;
  static const QRegularExpression digits(QStringLiteral("^[0-9]{1,5}$"));
  const QString digitsText = port.mid(3);
  const int number = digitsText.toInt();
  if (digits.match(digitsText).hasMatch() && number >= 1 && number <= 32767 &&
      !DevicePathForPort(number, SettingsFilePath(env.programFolder)).isEmpty()) {
    return true;
  }
  ui.Note(QStringLiteral("there is no serial port %1; \"kd52l-cli ports\" lists the ports with "
                         "their COM numbers and devices")
              .arg(port));
  return false;
}

QString ReadLabel() {
  return Builtin(BuiltinText::ReadTitle, 1);
}

QString DescribeDifference(const BlockDifference& d) {
  return QStringLiteral(
             "verify: block %1 differs from what was written (at %2: wrote %3, the "
             "radio holds %4)")
      .arg(Hex(d.block, 4), Hex(d.address, 4), Hex(d.wrote, 2), Hex(d.holds, 2));
}

int ReadBlockCount(const RadioImage& image) {
  BlockMap blocks;
  blocks.ResetBlockMap(kTransferRead);
  int count = 0;
  while (blocks.NextBlock(kTransferRead, image) != kNoBlock) ++count;
  return count;
}

void PrintJson(const CliEnvironment& env, const QJsonObject& object) {
  if (env.out) env.out(QJsonDocument(object).toJson(QJsonDocument::Indented));
}

PasswordSource PasswordOf(const CliOptions& options, const CliEnvironment& env) {
  PasswordSource password;
  if (const auto given = options.password()) password.given = given->toStdString();
  password.mayPrompt = env.inputIsTerminal;
  return password;
}

void StartAsTheProgram(RadioData& data, const QString& folder) {
  NewData(data, LocalPath(folder));
  ResetModelInfo(data);
}

EncodeResult EncodeForWrite(RadioData& data) {
  data.transferMode = kTransferWrite;
  data.blocks.ResetBlockMap(kTransferWrite);
  ClearCommData(data);
  const EncodeResult result = SetCommData(data);
  data.transferMode = kTransferIdle;
  return result;
}

std::vector<int> WriteOrder(const RadioData& data) {
  return BlocksToWrite(data.blocks, data.image);
}

void DecodeAsRead(RadioData& data, int16_t band) {
  SetBand(data, band);
  GetCommData(data);
  data.untitled = true;
  data.dataFileName = "new.dat";
  TakeSnapshot(data);
}

QJsonObject ModelInfoJson(const RadioData& data) {
  const ModelInformationValues v = InfoValues(data.modelInfo, *data.profile);
  QJsonObject json;
  json[QStringLiteral("radioType")] = v.radioType;
  json[QStringLiteral("frequency")] = InfoBandList(*data.profile).value(v.bandIndex);
  if (data.profile->emgModeRow) {
    const QStringList modes = InfoModeList();
    json[QStringLiteral("mode")] = modes.value(v.bandIndex < modes.size() ? v.bandIndex : 0);
  }
  json[QStringLiteral("areaCode")] = v.areaCode;
  json[QStringLiteral("serialNumber")] = v.serialNumber;
  json[QStringLiteral("manufactureCode")] = v.manufactureCode;
  json[QStringLiteral("userCode")] = v.userCode;
  json[QStringLiteral("productDate")] = v.productDate;
  json[QStringLiteral("maintainedDate")] = v.maintainDate;
  json[QStringLiteral("maintainedDescription")] = v.maintainNote;
  json[QStringLiteral("mcuVersion")] = v.mcuVersion;
  json[QStringLiteral("fwVersion")] = v.fwVersion;
  json[QStringLiteral("dealerCode")] = v.dealerCode;
  json[QStringLiteral("stockDate")] = v.stockDate;
  json[QStringLiteral("sellDate")] = v.sellDate;
  json[QStringLiteral("seller")] = v.seller;
  return json;
}

QStringList ModelInfoLines(const RadioData& data, const MessageTable& messages) {
  return ModelInformationLines(data.modelInfo, *data.profile,
                               messages.LanguageNumber() == 1 ? 1 : 2);
}

bool OutputsOfTheirOwn(const QList<NamedFile>& files, const CliEnvironment& env, CliUi& ui) {
  const auto clash = OutputClash(files);
  if (!clash) return true;
  const auto& [output, other] = *clash;
  if (other.use == FileUse::Output) {
    ui.Note(QStringLiteral("%1 %2 and %3 %4 name the same file; nothing was written")
                .arg(output.what, output.path, other.what, other.path));
  } else {
    ui.Lines(MessageTable(env.messagesFolder, 1).Message(kMsgFileIsOwnInput));
    ui.Note(QStringLiteral("%1 is the same file as %2; nothing was written")
                .arg(output.path, other.path));
  }
  return false;
}

int RunCommand(const CliOptions& options, CliUi& ui, const CliEnvironment& env) {
  if (!options.command || !options.command->run) return kExitUsage;
  // No command writes over a file it reads or another file it writes (the
  // same file however it is named: links, other spellings); refused before
  // anything is written. A batch's files for each port (backups, read
  // results) count as named.
  if (!OutputsOfTheirOwn(FilesOf(options) + PortOutputFiles(options, env.programFolder), env, ui))
    return kExitUsage;
  return RunTraced(options, ui, env, [&options, &ui](const CliEnvironment& traced) {
    return options.command->run(options, ui, traced);
  });
}

}  // namespace kd52l::cli
