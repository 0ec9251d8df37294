#include "cli/cli_commands.h"

#include <QDir>
#include <QElapsedTimer>
#include <algorithm>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <cmath>
#include <span>
#include <string>

#include "cli/batch.h"
#include "cli/cli_ui.h"
#include "cli/radio_session.h"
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

namespace kd52l::cli {

std::string LocalPath(const QString& path) {
  return path.toLocal8Bit().toStdString();
}

QString Hex4(int address) {
  return QStringLiteral("%1").arg(address, 4, 16, QLatin1Char('0')).toUpper();
}

QString Hex2(int byte) {
  return QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
}

const EditionProfile& ProfileOf(const CliOptions& o) {
  return o.edition == 'B' ? kEditionB : kEditionA;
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

// A command never writes over a file it reads.
bool NotTheInput(const QString& input, const QString& output, const CliEnvironment& env,
                 CliUi& ui) {
  if (input.isEmpty() || output.isEmpty() || !IsSameFile(LocalPath(input), LocalPath(output))) {
    return true;
  }
  ui.Lines(MessageTable(env.messagesFolder, 1).Message(kMsgFileIsOwnInput));
  ui.Note(QStringLiteral("%1 is the same file as %2; nothing was written").arg(output, input));
  return false;
}

// Damaged values (a data file has no checksum) are named and never encoded.
bool DataUsable(const RadioData& data, const QString& path, const CliEnvironment& env,
                CliUi& ui) {
  const std::vector<DataProblem> problems = CheckData(data);
  if (problems.empty()) return true;
  // The command line speaks English whatever the system's language.
  const MessageTable messages(env.messagesFolder, 1);
  QString text = messages.Message(kMsgDamagedOnWrite);
  for (const DataProblem& p : problems) text += QLatin1Char('\n') + DataProblemLine(messages, p);
  ui.Lines(text);
  ui.Note(QStringLiteral("%1 holds values that cannot be written to the radio").arg(path));
  return false;
}

// Opens a data file as the Open command does (model and version checked);
// its records become the working records and its band the current band.
bool LoadDataFile(RadioData& data, const QString& path, const CliEnvironment& env, CliUi& ui) {
  FileFailure failure;
  switch (OpenDataFile(data, LocalPath(path), &failure)) {
    case DataFileResult::Ok:
      return true;
    case DataFileResult::ModelError:
      ui.Lines(QStringLiteral("File Model Error"));
      ui.Note(QStringLiteral("%1 is not a data file of the %2 (edition %3); --edition chooses "
                             "the edition")
                  .arg(path, QString::fromLatin1(data.profile->modelString),
                       QString(QChar::fromLatin1(data.profile->edition))));
      return false;
    case DataFileResult::VersionError:
      ui.Lines(QStringLiteral("File Versuion Error"));
      ui.Note(QStringLiteral("%1 is not a data file of version V100").arg(path));
      return false;
    case DataFileResult::FileError:
      break;
  }
  ReportFileFailure(failure, env, ui);
  ui.Note(QStringLiteral("cannot read %1 as a data file (%2 bytes)")
              .arg(path, QString::number(kDataFileSize)));
  return false;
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

bool SaveImage(const RadioImage& image, const QString& path, const CliEnvironment& env,
               CliUi& ui) {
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

// A backup reads every block of the radio: the channel bitmaps first, as a
// read does (the pass it marked them for), then all other blocks in address
// order. Whatever the radio holds anywhere lands in the image.
void MarkWholeImage(BlockMap& blocks) {
  blocks.MarkBlocks(0, kImageSize, 1);
  blocks.MarkBlocks(kValidBitmapAddress, 64, 2);
}

// The check after a write reads back exactly the blocks written, in one pass.
void MarkExactly(BlockMap& blocks, const std::vector<int>& addresses) {
  blocks.marks.fill(0);
  for (int address : addresses) blocks.MarkBlocks(address, kBlockSize, 1);
  blocks.markSought = 1;
  blocks.cursor = -kBlockSize;
  blocks.CountMarkedBlocks();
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

int RunPorts(const CliEnvironment& env, CliUi& ui) {
  const QList<ComPort> ports = PortList(SettingsFilePath(env.programFolder)).Ports();
  if (ports.isEmpty()) {
    ui.Note(QStringLiteral("no serial ports found; a USB programming cable appears here once "
                           "plugged in"));
    return kExitOk;
  }
  QByteArray text;
  for (const ComPort& port : ports) {
    QString line = port.Text() + QLatin1Char('\t') + port.devicePath;
    if (!port.description.isEmpty()) line += QLatin1Char('\t') + port.description;
    text += line.toUtf8() + '\n';
  }
  if (env.out) env.out(text);
  return kExitOk;
}

QString ReadLabel() {
  return Builtin(BuiltinText::ReadTitle, 1);
}

std::vector<BlockDifference> CompareWrittenBlocks(const RadioImage& written,
                                                  const RadioImage& radio,
                                                  const std::vector<int>& sent) {
  std::vector<BlockDifference> differences;
  for (int address : sent) {
    for (int a = address; a < address + kBlockSize; ++a) {
      if (radio[a] == written[a]) continue;
      differences.push_back({address, a, written[a], radio[a]});
      break;
    }
  }
  return differences;
}

QString DescribeDifference(const BlockDifference& d) {
  return QStringLiteral("verify: block %1 differs from what was written (at %2: wrote %3, the "
                        "radio holds %4)")
      .arg(Hex4(d.block), Hex4(d.address), Hex2(d.wrote), Hex2(d.holds));
}

int ReadBlockCount(const RadioImage& image) {
  BlockMap blocks;
  blocks.ResetBlockMap(kTransferRead);
  int count = 0;
  while (blocks.NextBlock(kTransferRead, image) != kNoBlock) ++count;
  return count;
}

namespace {

void PrintJson(const CliEnvironment& env, const QJsonObject& object) {
  if (env.out) env.out(QJsonDocument(object).toJson(QJsonDocument::Indented));
}

// read --json: what a script needs to know of the read, whether it
// succeeded or not.
QJsonObject ReadJson(const CliOptions& o, RadioSession& session, bool ok, const QString& reason,
                     double seconds) {
  const RadioData& data = session.data();
  QJsonObject json;
  json[QStringLiteral("port")] = o.port;
  json[QStringLiteral("result")] = ok ? QStringLiteral("ok") : QStringLiteral("failed");
  json[QStringLiteral("reason")] = reason;
  json[QStringLiteral("seconds")] = std::round(seconds * 1000.0) / 1000.0;
  if (!data.identity.model.empty()) {
    json[QStringLiteral("model")] = QString::fromLatin1(data.identity.model);
    json[QStringLiteral("version")] = QString::fromLatin1(data.identity.version);
    json[QStringLiteral("band")] = data.identity.bandVariant;
    json[QStringLiteral("bandText")] = QString::fromStdString(
        BandPlan(*data.profile).BandString(data.identity.bandVariant));
  }
  if (!ok) return json;
  json[QStringLiteral("blocks")] = ReadBlockCount(data.image);
  json[QStringLiteral("file")] = o.output;
  if (!o.image.isEmpty()) json[QStringLiteral("image")] = o.image;
  QJsonArray channels;
  for (const ChannelRecord& c : data.channels.records) {
    if (IsVfo(c) || c.Valid != 1) continue;
    QJsonObject channel;
    channel[QStringLiteral("channel")] = c.ChID;
    channel[QStringLiteral("receive")] = QString::number(c.RxFre, 'f', 5);
    const double transmit =
        c.ShiftDir == 1 ? c.RxFre + c.OffsetFre : c.ShiftDir == 2 ? c.RxFre - c.OffsetFre : c.RxFre;
    channel[QStringLiteral("transmit")] = QString::number(transmit, 'f', 5);
    channel[QStringLiteral("name")] = CleanRecordText(c.Name);
    channels.append(channel);
  }
  json[QStringLiteral("channels")] = channels;
  return json;
}

int RunRead(const CliOptions& o, CliUi& ui, const CliEnvironment& env, PasswordSource& password) {
  if (!PortNameUsable(o.port, env, ui)) return kExitUsage;
  if (!OutputPlaceUsable(o.output, ui)) return kExitUsage;
  if (!o.image.isEmpty() && !OutputPlaceUsable(o.image, ui)) return kExitUsage;
  if (!o.image.isEmpty() &&
      (o.image == o.output || IsSameFile(LocalPath(o.image), LocalPath(o.output)))) {
    ui.Note(QStringLiteral("-o and --image name the same file %1").arg(o.output));
    return kExitUsage;
  }
  RadioSession session(ProfileOf(o), env.messagesFolder, ui,
                       DeviceForPort(o.port, env.programFolder), password);
  StartAsTheProgram(session.data(), env.dataFolder);
  QElapsedTimer clock;
  clock.start();
  auto result = [&](int status, const QString& reason) {
    if (o.json) {
      PrintJson(env, ReadJson(o, session, status == kExitOk, reason,
                              static_cast<double>(clock.nsecsElapsed()) / 1e9));
    }
    return status;
  };
  if (session.Run(kTransferRead, ReadLabel()) != RadioSession::Outcome::Done) {
    return result(kExitRadio, session.FailureReason());
  }
  if (!SaveDataFile(session.data(), o.output, env, ui)) {
    return result(kExitUsage, QStringLiteral("cannot write the data file"));
  }
  if (!o.image.isEmpty() && !SaveImage(session.data().image, o.image, env, ui)) {
    return result(kExitUsage, QStringLiteral("cannot write the image"));
  }
  return result(kExitOk, QString());
}

int RunWrite(const CliOptions& o, CliUi& ui, const CliEnvironment& env, PasswordSource& password) {
  const EditionProfile& profile = ProfileOf(o);
  RadioData loaded(profile);
  if (!LoadDataFile(loaded, o.input, env, ui)) return kExitUsage;
  if (!DataUsable(loaded, o.input, env, ui)) return kExitUsage;
  {
    // Data that cannot be encoded are found before the radio is touched.
    RadioData trial = loaded;
    const EncodeResult encoded = EncodeForWrite(trial);
    if (!encoded.ok) {
      ui.Lines(QString::fromStdString(encoded.error));
      ui.Note(QStringLiteral("%1 holds values that cannot be written to the radio").arg(o.input));
      return kExitUsage;
    }
  }
  if (!PortNameUsable(o.port, env, ui)) return kExitUsage;
  if (!o.backup.isEmpty() && !OutputPlaceUsable(o.backup, ui)) return kExitUsage;
  if (!NotTheInput(o.input, o.backup, env, ui)) return kExitUsage;
  const QString device = DeviceForPort(o.port, env.programFolder);

  if (!o.backup.isEmpty()) {
    RadioSession backup(profile, env.messagesFolder, ui, device, password);
    const auto outcome =
        backup.Run(kTransferRead, QStringLiteral("Backup: ") + ReadLabel(), [&backup] {
          MarkWholeImage(backup.data().blocks);
          return true;
        });
    if (outcome != RadioSession::Outcome::Done) {
      ui.Note(QStringLiteral("the backup failed; nothing was written to the radio"));
      return kExitRadio;
    }
    if (!SaveImage(backup.data().image, o.backup, env, ui)) {
      ui.Note(QStringLiteral("nothing was written to the radio"));
      return kExitUsage;
    }
    ui.Note(QStringLiteral("the radio's memory before the write is saved in %1").arg(o.backup));
  }

  RadioSession session(profile, env.messagesFolder, ui, device, password);
  RadioData& data = session.data();
  data = loaded;
  // Say which band each side has when the radio refuses the data's band.
  const QString bandWrong = Builtin(BuiltinText::BandWrong, 1);
  ui.onShow = [&](const QString& text) {
    if (text != bandWrong) return;
    ui.Note(
        QStringLiteral("the radio reports band variant %1 (%2), %3 is for band variant %4 "
                       "(%5)")
            .arg(QString::number(data.identity.bandVariant),
                 QString::fromStdString(BandPlan(profile).BandString(data.identity.bandVariant)),
                 o.input, QString::number(data.band.variant),
                 QString::fromStdString(data.band.bandString)));
  };
  RadioImage written;
  std::vector<int> sent;
  const auto outcome = session.Run(kTransferWrite, Builtin(BuiltinText::WriteTitle, 1), [&] {
    // The Write command's encode: OpenCommPort has reset the block map for a
    // write and the image is cleared.
    const EncodeResult encoded = SetCommData(data);
    if (!encoded.ok) {
      ui.Lines(QString::fromStdString(encoded.error));
      return false;
    }
    written = data.image;
    sent = WriteOrder(data);
    return true;
  });
  ui.onShow = nullptr;
  if (outcome == RadioSession::Outcome::NotStarted) return kExitUsage;
  if (outcome != RadioSession::Outcome::Done) return kExitRadio;
  if (!o.verify) return kExitOk;

  RadioSession check(profile, env.messagesFolder, ui, device, password);
  const auto checked =
      check.Run(kTransferRead, QStringLiteral("Verify: ") + ReadLabel(), [&check, &sent] {
        MarkExactly(check.data().blocks, sent);
        return true;
      });
  if (checked != RadioSession::Outcome::Done) {
    ui.Note(QStringLiteral("verify: the written blocks could not be read back"));
    return kExitRadio;
  }
  const std::vector<BlockDifference> differences =
      CompareWrittenBlocks(written, check.data().image, sent);
  for (const BlockDifference& d : differences) ui.Note(DescribeDifference(d));
  const size_t differing = differences.size();
  if (differing > 0) {
    ui.Note(QStringLiteral("verify failed: %1 of %2 written blocks differ")
                .arg(differing)
                .arg(sent.size()));
    return kExitRadio;
  }
  ui.Note(QStringLiteral("verified: the radio holds all %1 written blocks").arg(sent.size()));
  return kExitOk;
}

int RunInfo(const CliOptions& o, CliUi& ui, const CliEnvironment& env, PasswordSource& password) {
  if (!PortNameUsable(o.port, env, ui)) return kExitUsage;
  RadioSession session(ProfileOf(o), env.messagesFolder, ui,
                       DeviceForPort(o.port, env.programFolder), password);
  if (session.Run(kTransferInfo, QString()) != RadioSession::Outcome::Done) return kExitRadio;
  // The engine decoded the block into the model information record.
  if (o.json) {
    PrintJson(env, ModelInfoJson(session.data()));
    return kExitOk;
  }
  const QStringList lines = ModelInfoLines(session.data(), session.app().messages);
  if (env.out) env.out((lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
  return kExitOk;
}

int RunEncode(const CliOptions& o, CliUi& ui, const CliEnvironment& env) {
  RadioData data(ProfileOf(o));
  if (!LoadDataFile(data, o.input, env, ui)) return kExitUsage;
  if (!OutputPlaceUsable(o.output, ui)) return kExitUsage;
  if (!NotTheInput(o.input, o.output, env, ui)) return kExitUsage;
  if (!DataUsable(data, o.input, env, ui)) return kExitUsage;
  const EncodeResult encoded = EncodeForWrite(data);
  if (!encoded.ok) {
    ui.Lines(QString::fromStdString(encoded.error));
    ui.Note(QStringLiteral("%1 holds values that cannot be written to the radio").arg(o.input));
    return kExitUsage;
  }
  if (!SaveImage(data.image, o.output, env, ui)) return kExitUsage;
  if (o.blocks && env.out) {
    QByteArray text;
    for (int address : WriteOrder(data)) text += Hex4(address).toLatin1() + '\n';
    env.out(text);
  }
  return kExitOk;
}

int RunDecode(const CliOptions& o, CliUi& ui, const CliEnvironment& env) {
  RadioData data(ProfileOf(o));
  StartAsTheProgram(data, env.dataFolder);
  if (!LoadImage(data.image, o.input, env, ui)) return kExitUsage;
  if (!OutputPlaceUsable(o.output, ui)) return kExitUsage;
  if (!NotTheInput(o.input, o.output, env, ui)) return kExitUsage;
  DecodeAsRead(data, static_cast<int16_t>(o.band));
  return SaveDataFile(data, o.output, env, ui) ? kExitOk : kExitUsage;
}

// The printout is drawn by kd52l-pdf on the program's own document code; this
// command hands it the arguments and passes its messages and exit status on.
int RunPrint(const CliOptions& o, CliUi& ui, const CliEnvironment& env) {
  const QFileInfo maker(env.pdfMaker);
  if (!maker.isFile() || !maker.isExecutable()) {
    ui.Note(QStringLiteral("cannot print: %1, which makes the PDF, is missing").arg(env.pdfMaker));
    return kExitUsage;
  }
  QProcess process;
  process.setProgram(env.pdfMaker);
  process.setArguments({o.input, QStringLiteral("-o"), o.output, QStringLiteral("--language"),
                        o.language, QStringLiteral("--edition"),
                        QString(QChar::fromLatin1(o.edition)).toLower()});
  process.setStandardInputFile(QProcess::nullDevice());
  process.start();
  if (!process.waitForStarted(-1)) {
    ui.Note(QStringLiteral("cannot print: %1 does not start (%2)")
                .arg(env.pdfMaker, process.errorString()));
    return kExitUsage;
  }
  process.waitForFinished(-1);
  const QString messages = QString::fromUtf8(process.readAllStandardError()).trimmed();
  if (!messages.isEmpty()) ui.Lines(messages);
  if (process.exitStatus() != QProcess::NormalExit) {
    ui.Note(QStringLiteral("cannot print: %1 stopped before the PDF was written").arg(env.pdfMaker));
    return kExitUsage;
  }
  return process.exitCode();
}

int RunExport(const CliOptions& o, CliUi& ui, const CliEnvironment& env) {
  RadioData data(ProfileOf(o));
  if (!LoadDataFile(data, o.input, env, ui)) return kExitUsage;
  if (!OutputPlaceUsable(o.output, ui) || !NotTheInput(o.input, o.output, env, ui))
    return kExitUsage;
  const std::string text = ExportChannelCsv(data);
  FileFailure failure;
  if (!ReplaceFile(LocalPath(o.output),
                   std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()),
                                            text.size()),
                   &failure)) {
    ReportFileFailure(failure, env, ui);
    ui.Note(QStringLiteral("cannot write the CSV file %1").arg(o.output));
    return kExitUsage;
  }
  return kExitOk;
}

int RunImport(const CliOptions& o, CliUi& ui, const CliEnvironment& env) {
  RadioData data(ProfileOf(o));
  if (!o.into.isEmpty()) {
    if (!LoadDataFile(data, o.into, env, ui)) return kExitUsage;
  } else {
    if (o.band >= data.profile->bandCount) {
      ui.Note(QStringLiteral("--band: edition %1 has the band variants 0 to %2")
                  .arg(QChar::fromLatin1(data.profile->edition))
                  .arg(data.profile->bandCount - 1));
      return kExitUsage;
    }
    if (o.band >= 0) SetBand(data, static_cast<int16_t>(o.band));
    StartAsTheProgram(data, env.dataFolder);
  }
  if (!OutputPlaceUsable(o.output, ui) || !NotTheInput(o.input, o.output, env, ui))
    return kExitUsage;

  FileFailure failure;
  const auto bytes = ReadWholeFile(LocalPath(o.input), &failure, kMaxChannelCsvSize + 1);
  if (!bytes) {
    ReportFileFailure(failure, env, ui);
    ui.Note(QStringLiteral("cannot read the CSV file %1").arg(o.input));
    return kExitUsage;
  }
  const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  ChannelCsvImport import = ReadChannelCsv(text, data);
  if (!import.ok()) {
    ui.Note(QStringLiteral("%1 cannot be imported: %2")
                .arg(o.input, QString::fromStdString(import.error)));
    return kExitUsage;
  }
  ImportPlacement placement = ImportPlacement::ReplaceAtLocation;
  if (o.into.isEmpty()) {
    // New data: the file is the whole channel list; --append numbers the
    // rows from channel 1 in file order.
    placement = ImportPlacement::WholeList;
    if (o.append) {
      int next = 1;
      for (CsvImportRow& row : import.rows) row.location = next++;
    }
  } else if (o.append) {
    placement = ImportPlacement::AppendIntoFree;
  }
  const ChannelImportPlan plan = PlanChannelImport(data, import, placement);

  std::vector<CsvRowNote> notes = import.refused;
  notes.insert(notes.end(), plan.unplaced.begin(), plan.unplaced.end());
  const size_t refused = notes.size();
  for (const CsvImportRow& row : import.rows)
    for (const std::string& a : row.adjustments) notes.push_back({row.line, "adjusted " + a});
  std::stable_sort(notes.begin(), notes.end(),
                   [](const CsvRowNote& a, const CsvRowNote& b) { return a.line < b.line; });
  for (const CsvRowNote& n : notes)
    ui.Lines(QStringLiteral("line %1: %2").arg(n.line).arg(QString::fromStdString(n.text)));

  if (!plan.changes()) {
    ui.Note(QStringLiteral("%1 holds no channel that can be imported; nothing written")
                .arg(o.input));
    return refused ? kExitRefused : kExitUsage;
  }
  if (refused && !o.keepGoing) {
    ui.Note(QStringLiteral("%1 row(s) refused; nothing written (--keep-going writes the others)")
                .arg(refused));
    return kExitRefused;
  }
  ApplyChannelImport(data, plan);
  if (!SaveDataFile(data, o.output, env, ui)) return kExitUsage;
  return refused ? kExitRefused : kExitOk;
}

}  // namespace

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
  // The engine's own walk through the passes, on a copy of the block map.
  BlockMap blocks = data.blocks;
  std::vector<int> order;
  for (int block = blocks.NextBlock(kTransferWrite, data.image); block != kNoBlock;
       block = blocks.NextBlock(kTransferWrite, data.image)) {
    order.push_back(block);
  }
  return order;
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

int RunCommand(const CliOptions& options, CliUi& ui, const CliEnvironment& env) {
  PasswordSource password;
  if (options.password) password.given = options.password->toStdString();
  password.mayPrompt = env.inputIsTerminal;
  switch (options.command) {
    case CliCommand::Read:
      return RunRead(options, ui, env, password);
    case CliCommand::Write:
      return RunWrite(options, ui, env, password);
    case CliCommand::Info:
      return RunInfo(options, ui, env, password);
    case CliCommand::Encode:
      return RunEncode(options, ui, env);
    case CliCommand::Decode:
      return RunDecode(options, ui, env);
    case CliCommand::BatchWrite:
    case CliCommand::BatchRead: {
      BatchOutput output;
      output.terminal = env.errorIsTerminal;
      output.width = env.terminalWidth;
      output.out = env.out ? env.out : [](const QByteArray&) {};
      output.err = env.err ? env.err : [](const QByteArray&) {};
      return RunBatch(options, env, output, env.onStopRequest);
    }
    case CliCommand::Ports:
      return RunPorts(env, ui);
    case CliCommand::Print:
      return RunPrint(options, ui, env);
    case CliCommand::Export:
      return RunExport(options, ui, env);
    case CliCommand::Import:
      return RunImport(options, ui, env);
    case CliCommand::None:
      break;
  }
  return kExitUsage;
}

}  // namespace kd52l::cli
