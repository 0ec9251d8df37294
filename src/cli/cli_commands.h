#pragma once
// The commands of kd52l-cli. Each returns its exit status (cli_options.h).
//
// The conversions go through the program's own code, never a copy of it:
// encode is the Write command's ClearCommData + SetCommData on the records
// of a data file opened as the Open command opens it, and decode is the end
// of a read (band taken over, GetCommData, snapshot) followed by the data
// file write of "Save As".

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <string>
#include <vector>

#include "cli/cli_options.h"
#include "files/safe_file.h"
#include "model/comm_data.h"
#include "model/radio_data.h"
#include "model/write_check.h"

namespace kd52l {
class MessageTable;
class TransferLog;
struct EditionProfile;
}  // namespace kd52l

namespace kd52l::cli {

class CliUi;

struct CliEnvironment {
  // --trace: the log every transfer of the command reports to; nullptr: none.
  TransferLog* trace = nullptr;
  QString programFolder;   // settings file (port map)
  QString messagesFolder;  // language/english.ini
  QString dataFolder;      // Init/, the initial data files
  // kd52l-pdf, the headless program that makes the print command's PDF
  // (the command-line companion itself links no GUI library).
  QString pdfMaker;
  bool inputIsTerminal = false;
  // Receives what the commands print on standard output.
  std::function<void(const QByteArray&)> out;
  // Standard error, for the batch's status lines (the single commands write
  // through their CliUi).
  std::function<void(const QByteArray&)> err;
  bool errorIsTerminal = false;
  int terminalWidth = 100;
  // Called once by a --wait batch with the function that ends it (Ctrl+C).
  std::function<void(std::function<void()> stop)> onStopRequest;
};

// Runs the command the options name, once the same-file rule holds.
int RunCommand(const CliOptions& options, CliUi& ui, const CliEnvironment& env);

// Says which two files of `files` are one file, when any are (an output that
// is an input or another output); true when every output is a file of its own.
bool OutputsOfTheirOwn(const QList<NamedFile>& files, const CliEnvironment& env, CliUi& ui);

// The data of a program just started: the records' defaults and the initial
// data file of the edition's model and start band from `folder`/Init. A read
// keeps what these hold in the channels that are not in use, so a read or a
// decode starts from them to give the data file the program would give.
void StartAsTheProgram(RadioData& data, const QString& folder);

// Records to image exactly as a write does: block map reset for a write,
// image cleared, channels then options encoded (marking their blocks).
EncodeResult EncodeForWrite(RadioData& data);
// The blocks a write sends for what EncodeForWrite marked, in the order sent.
std::vector<int> WriteOrder(const RadioData& data);
// Image to records exactly as the end of a read does, for a radio that
// reports band variant `band`; the records become the snapshot.
void DecodeAsRead(RadioData& data, int16_t band);

// Shared by the single commands and the batch.
std::string LocalPath(const QString& path);
struct PasswordSource;
// The password as --password gives it; asked on the terminal otherwise.
PasswordSource PasswordOf(const CliOptions& options, const CliEnvironment& env);
// JSON on standard output.
void PrintJson(const CliEnvironment& env, const QJsonObject& object);
// "file error.", the cause on the next line, and what the system said.
void ReportFileFailure(const FileFailure& failure, const CliEnvironment& env, CliUi& ui);
// An input file that is not there is one line ("cannot read X: the file or
// its folder does not exist"); true when that was said, false for any other
// failure (which ReportFileFailure then names).
bool ReportMissingInput(const FileFailure& failure, const QString& path, CliUi& ui);
bool LoadImage(RadioImage& image, const QString& path, const CliEnvironment& env, CliUi& ui);
// An output's folder must exist, and the output must not be a folder;
// checked before the radio is touched.
bool OutputPlaceUsable(const QString& path, CliUi& ui);
// Opens a data file as the Open command does (model and version checked).
bool LoadDataFile(RadioData& data, const QString& path, const CliEnvironment& env, CliUi& ui);
// Damaged values are named and never encoded.
// Settings outside the program's lists that a radio can hold are named on
// standard error and written as they are.
bool DataUsable(const RadioData& data, const QString& path, const CliEnvironment& env, CliUi& ui);
// Opens a data file to be written to radios: opened as Open does, checked for
// damaged values, and encoded once on a copy, so that data a write could not
// send are found before any radio is touched.
bool LoadDataToWrite(RadioData& data, const QString& path, const CliEnvironment& env, CliUi& ui);
// The encoder's own failure: its described text, then the values that stopped it.
void ReportEncodeFailure(const EncodeResult& encoded, const CliEnvironment& env, CliUi& ui);
// A COM name the port numbering never gives is a typing mistake.
bool PortNameUsable(const QString& port, const CliEnvironment& env, CliUi& ui);
// Writes the snapshot to `path` as "Save As" does.
bool SaveDataFile(RadioData& data, const QString& path, const CliEnvironment& env, CliUi& ui);
bool SaveImage(const RadioImage& image, const QString& path, const CliEnvironment& env, CliUi& ui);
QString ReadLabel();

// The check after a write (which blocks to read back, how they differ) is
// model/write_check.h, shared with the program's "Verify after write".
QString DescribeDifference(const BlockDifference& difference);
// The number of blocks a read of a radio holding `image` fetches.
int ReadBlockCount(const RadioImage& image);

// The embedded message window's captions and fields for `info`, one
// "Caption: value" line each, in the window's order.
QStringList ModelInfoLines(const RadioData& data, const MessageTable& messages);
// The same fields for `info --json`, under names a script can use.
QJsonObject ModelInfoJson(const RadioData& data);

}  // namespace kd52l::cli
