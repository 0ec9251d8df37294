// kd52l-pdf: the printout of a data file as a PDF file, without a display.
// kd52l-cli's print command runs it (the command-line companion itself stays
// free of the GUI libraries); it can be run on its own as well:
//
//   kd52l-pdf FILE.dat -o FILE.pdf [--language english|chinese]
//             [--edition a|b] [--page a4|letter]
//   kd52l-pdf --card ROWS.tsv --title TEXT -o CARD.pdf [--language ...] [--page ...]
//
// The second form writes the pocket card of kd52l-cli near: the rows (tab-
// separated, one channel a line) as a table on one page or two.
//
// Exit status 0 when the PDF was written, 2 for a usage mistake or a file
// that cannot be read or written (the numbering of kd52l-cli).

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <clocale>
#include <cstdio>

#include "core/core_messages.h"
#include "core/file_problem_texts.h"
#include "core/message_table.h"
#include "core/option_table.h"
#include "core/program_folder.h"
#include "files/data_file.h"
#include "files/safe_file.h"
#include "model/edition_profile.h"
#include "model/radio_data.h"
#include "print/pdf_command_line.h"
#include "print/print_document.h"
#include "print/repeater_card.h"

using namespace kd52l;

namespace {

constexpr int kExitOk = 0;
constexpr int kExitUsage = 2;

void Say(const QString& text) {
  const QByteArray bytes = (QStringLiteral("kd52l-pdf: ") + text + QLatin1Char('\n')).toUtf8();
  std::fwrite(bytes.constData(), 1, static_cast<size_t>(bytes.size()), stderr);
  std::fflush(stderr);
}

// Qt's notes about the offscreen platform mean nothing here.
void QuietQtMessages(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtCriticalMsg || type == QtFatalMsg) Say(text);
}

bool LoadData(RadioData& data, const QString& path) {
  const MessageTable messages(
      MessagesFolder(FindProgramFolders().folder, QCoreApplication::applicationDirPath()), 1);
  DataFileOpenFailure why;
  if (LoadDataFile(data, path, messages, &why)) return true;
  for (const QString& line : why.lines.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) Say(line);
  if (!why.systemText.isEmpty()) Say(why.systemText);
  Say(why.note);
  return false;
}

// --card: the rows kd52l-cli near hands over, as a card in the language asked for.
int WriteCard(const ParsedOptions& parsed, const QString& rowsPath) {
  const QString pdfPath = parsed.values.Text(QStringLiteral("-o"));
  if (pdfPath.isEmpty()) {
    Say(QStringLiteral("-o is missing"));
    return kExitUsage;
  }
  QFile rowsFile(rowsPath);
  if (!rowsFile.open(QIODevice::ReadOnly)) {
    Say(QStringLiteral("cannot read %1: %2").arg(rowsPath, rowsFile.errorString()));
    return kExitUsage;
  }
  const QList<QStringList> rows = ReadCardRows(rowsFile.readAll());
  const QString folder =
      MessagesFolder(FindProgramFolders().folder, QCoreApplication::applicationDirPath());
  const bool chinese = parsed.values.Text(QStringLiteral("--language")) == QLatin1String("chinese");
  MessageTable messages(folder, chinese ? 2 : 1);
  if (!QFileInfo::exists(messages.LanguageFilePath())) {
    Say(QStringLiteral("the language file %1 is missing").arg(messages.LanguageFilePath()));
    return kExitUsage;
  }
  const bool letter = parsed.values.Text(QStringLiteral("--page")) == QLatin1String("letter");
  const PdfResult result =
      WriteRepeaterCard(rows, messages,
                        messages.Message(kMsgNearTitle) + QStringLiteral(": ") +
                            parsed.values.Text(QStringLiteral("--title")),
                        pdfPath, QPageSize(letter ? QPageSize::Letter : QPageSize::A4));
  if (!result.ok) {
    Say(QStringLiteral("cannot write %1: %2").arg(pdfPath, result.error));
    return kExitUsage;
  }
  return kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
  // Fonts and painting need a GUI application, never a screen.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qInstallMessageHandler(QuietQtMessages);
  QGuiApplication application(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("kd52l-pdf"));
  std::setlocale(LC_NUMERIC, "C");
  // Stopped part-way (kd52l-cli print ends it with itself), no temporary
  // file of the PDF's save stays behind.
  StopCleanlyOnSignals();

  const QList<OptionDecl>& options = PdfOptions();
  const ParsedOptions parsed =
      ParseOptions(QCoreApplication::arguments().mid(1), options, QStringLiteral("kd52l-pdf"));
  if (parsed.help) {
    const QByteArray help =
        (QStringLiteral("Usage: kd52l-pdf ") + PdfUsage() + QStringLiteral("\n\n") + PdfSummary() +
         QStringLiteral("\n\nOptions:\n") + OptionLines(options) + OptionLines({PdfHelpOption()}))
            .toUtf8();
    std::fwrite(help.constData(), 1, static_cast<size_t>(help.size()), stdout);
    return kExitOk;
  }
  if (!parsed.ok()) {
    Say(parsed.error);
    return kExitUsage;
  }
  const QStringList files = parsed.files;
  const QString card = parsed.values.Text(QStringLiteral("--card"));
  if (!card.isEmpty()) return WriteCard(parsed, card);
  if (files.size() != 1) {
    Say(files.isEmpty() ? QStringLiteral("the data file is missing")
                        : QStringLiteral("one data file only, not \"%1\"").arg(files.at(1)));
    return kExitUsage;
  }
  const QString pdfPath = parsed.values.Text(QStringLiteral("-o"));
  if (pdfPath.isEmpty()) {
    Say(QStringLiteral("-o is missing"));
    return kExitUsage;
  }
  // The PDF never replaces the data file it is made from.
  if (SameFileOrPlace(files.first(), pdfPath)) {
    Say(QStringLiteral("%1 is the same file as %2; nothing was written")
            .arg(pdfPath, files.first()));
    return kExitUsage;
  }
  const QString lang = parsed.values.Text(QStringLiteral("--language"));
  const QString ed = parsed.values.Text(QStringLiteral("--edition"));
  const QString size = parsed.values.Text(QStringLiteral("--page"));
  const QFileInfo target(pdfPath);
  if (target.isDir() || !target.absoluteDir().exists()) {
    Say(target.isDir() ? QStringLiteral("%1 is a folder, not a file").arg(pdfPath)
                       : QStringLiteral("the folder of %1 does not exist").arg(pdfPath));
    return kExitUsage;
  }

  const QString folder =
      MessagesFolder(FindProgramFolders().folder, QCoreApplication::applicationDirPath());
  MessageTable messages(folder, lang == QLatin1String("chinese") ? 2 : 1);
  if (!QFileInfo::exists(messages.LanguageFilePath())) {
    Say(QStringLiteral("the language file %1 is missing").arg(messages.LanguageFilePath()));
    return kExitUsage;
  }

  RadioData data(ed == QLatin1String("b") ? kEditionB : kEditionA);
  if (!LoadData(data, files.first())) return kExitUsage;

  const PdfResult result =
      WritePrintPdf({data, messages}, pdfPath,
                    QPageSize(size == QLatin1String("letter") ? QPageSize::Letter : QPageSize::A4));
  if (!result.ok) {
    Say(QStringLiteral("cannot write %1: %2").arg(pdfPath, result.error));
    return kExitUsage;
  }
  return kExitOk;
}
