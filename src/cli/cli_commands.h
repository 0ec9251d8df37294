#pragma once
// The commands of kd52l-cli. Each returns its exit status (cli_options.h).
//
// The conversions go through the program's own code, never a copy of it:
// encode is the Write command's ClearCommData + SetCommData on the records
// of a data file opened as the Open command opens it, and decode is the end
// of a read (band taken over, GetCommData, snapshot) followed by the data
// file write of "Save As".

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "cli/cli_options.h"
#include "model/comm_data.h"
#include "model/radio_data.h"

namespace kd52l {
class MessageTable;
}

namespace kd52l::cli {

class CliUi;

struct CliEnvironment {
  QString programFolder;   // settings file (port map)
  QString messagesFolder;  // language/english.ini
  QString dataFolder;      // Init/, the initial data files
  // kd52l-pdf, the headless program that makes the print command's PDF
  // (the command-line companion itself links no GUI library).
  QString pdfMaker;
  bool inputIsTerminal = false;
  // Receives what the commands print on standard output.
  std::function<void(const QByteArray&)> out;
};

int RunCommand(const CliOptions& options, CliUi& ui, const CliEnvironment& env);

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

// The embedded message window's captions and fields for `info`, one
// "Caption: value" line each, in the window's order. Needs a QApplication.
QStringList ModelInfoLines(const RadioData& data, const MessageTable& messages);

}  // namespace kd52l::cli
