#include "cli/commands/commands.h"

#include <QFileInfo>
#include <QProcess>
#include "cli/cli_commands.h"
#include "cli/cli_ui.h"
#include "cli/stop_note.h"

namespace kd52l::cli {

namespace {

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
  process.setArguments({o.input, QStringLiteral("-o"), o.output(), QStringLiteral("--language"),
                        o.Text(QStringLiteral("--language")), QStringLiteral("--edition"),
                        QString(QChar::fromLatin1(o.edition())).toLower()});
  process.setStandardInputFile(QProcess::nullDevice());
  process.start();
  if (!process.waitForStarted(-1)) {
    ui.Note(QStringLiteral("cannot print: %1 does not start (%2)")
                .arg(env.pdfMaker, process.errorString()));
    return kExitUsage;
  }
  // Stopped, the command ends the maker too: it would write the PDF after.
  SetChildToStop(process.processId());
  process.waitForFinished(-1);
  SetChildToStop(0);
  // The maker's messages are this command's: they go out under its name.
  const QString messages = QString::fromUtf8(process.readAllStandardError()).trimmed();
  const QString makerName = QFileInfo(env.pdfMaker).fileName() + QStringLiteral(": ");
  for (const QString& line : messages.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    if (line.startsWith(makerName)) {
      ui.Note(line.mid(makerName.size()));
    } else {
      ui.Lines(line);
    }
  }
  if (process.exitStatus() != QProcess::NormalExit) {
    ui.Note(
        QStringLiteral("cannot print: %1 stopped before the PDF was written").arg(env.pdfMaker));
    return kExitUsage;
  }
  return process.exitCode();
}

}  // namespace

const CliCommand& PrintCommand() {
  static const CliCommand command{
      .name = QStringLiteral("print"),
      .summary = QStringLiteral("write the printout of a data file as a PDF file"),
      .description = QStringLiteral(
          "Writes the printout of FILE.dat as the program's \"Export as PDF...\" writes it:\n"
          "a heading (edition, model, band, file, date), the channels in use with the\n"
          "grid's columns and texts, the function options and the scan settings, on\n"
          "landscape A4 pages numbered \"page N of M\". The PDF is made by kd52l-pdf,\n"
          "which must lie beside kd52l-cli; it needs no display."),
      .options =
          {OutputOption(QStringLiteral("FILE.pdf"), QStringLiteral("the PDF file to write")),
           {.names = {QStringLiteral("--language")},
            .value = QStringLiteral("L"),
            .help = QStringLiteral("english or chinese: the language of the printout  [english]"),
            .fallback = QStringLiteral("english"),
            .check = WordCheck({QStringLiteral("english"), QStringLiteral("chinese")},
                               QStringLiteral("--language is english or chinese")),
            .completion = QStringLiteral("words:english chinese")},
           EditionOption(QStringLiteral("the program edition whose data file this is  [a]"))},
      .file = QStringLiteral("FILE.dat"),
      .fileMissing = QStringLiteral("the data file is missing"),
      .examples = QStringLiteral("Example:\n"
                                 "  kd52l-cli print fleet.dat -o fleet.pdf --language chinese\n"
                                 ""),
      .run = RunPrint,
  };
  return command;
}

}  // namespace kd52l::cli
