// kd52l-pdf: the printout of a data file as a PDF file, without a display.
// kd52l-cli's print command runs it (the command-line companion itself stays
// free of the GUI libraries); it can be run on its own as well:
//
//   kd52l-pdf FILE.dat -o FILE.pdf [--language english|chinese]
//             [--edition a|b] [--page a4|letter]
//
// Exit status 0 when the PDF was written, 2 for a usage mistake or a file
// that cannot be read or written (the numbering of kd52l-cli).

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <clocale>
#include <cstdio>

#include "core/file_problem_texts.h"
#include "core/message_table.h"
#include "core/option_table.h"
#include "core/program_folder.h"
#include "files/data_file.h"
#include "files/safe_file.h"
#include "model/edition_profile.h"
#include "model/radio_data.h"
#include "print/print_document.h"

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

bool LoadDataFile(RadioData& data, const QString& path) {
  const DataFileResult result = OpenDataFile(data, path.toLocal8Bit().toStdString());
  if (result == DataFileResult::Ok) return true;
  Say(DataFileRefusal(result, path, data));
  return false;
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

  const QList<OptionDecl> options{
      {.names = {QStringLiteral("-o"), QStringLiteral("--output")},
       .value = QStringLiteral("FILE.pdf"),
       .help = QStringLiteral("the PDF file to write"),
       .file = FileUse::Output,
       .required = true},
      {.names = {QStringLiteral("--language")},
       .value = QStringLiteral("LANGUAGE"),
       .help = QStringLiteral("english or chinese  [english]"),
       .fallback = QStringLiteral("english"),
       .check = WordCheck({QStringLiteral("english"), QStringLiteral("chinese")},
                          QStringLiteral("--language is english or chinese"))},
      {.names = {QStringLiteral("--edition")},
       .value = QStringLiteral("EDITION"),
       .help = QStringLiteral("a or b  [a]"),
       .fallback = QStringLiteral("a"),
       .check = WordCheck({QStringLiteral("a"), QStringLiteral("b")},
                          QStringLiteral("--edition is a or b"))},
      {.names = {QStringLiteral("--page")},
       .value = QStringLiteral("SIZE"),
       .help = QStringLiteral("a4 or letter  [a4]"),
       .fallback = QStringLiteral("a4"),
       .check = WordCheck({QStringLiteral("a4"), QStringLiteral("letter")},
                          QStringLiteral("--page is a4 or letter"))},
  };
  const ParsedOptions parsed =
      ParseOptions(QCoreApplication::arguments().mid(1), options, QStringLiteral("kd52l-pdf"));
  if (parsed.help) {
    const QByteArray help =
        (QStringLiteral("Usage: kd52l-pdf FILE.dat -o FILE.pdf [options]\n\n"
                        "Writes the printout of a KD52L data file as a PDF file.\n\n"
                        "Options:\n") +
         OptionLines(options) +
         OptionLines(
             {{.names = {QStringLiteral("--help")}, .help = QStringLiteral("show this text")}}))
            .toUtf8();
    std::fwrite(help.constData(), 1, static_cast<size_t>(help.size()), stdout);
    return kExitOk;
  }
  if (!parsed.ok()) {
    Say(parsed.error);
    return kExitUsage;
  }
  const QStringList files = parsed.files;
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
  if (!LoadDataFile(data, files.first())) return kExitUsage;

  const PdfResult result =
      WritePrintPdf({data, messages}, pdfPath,
                    QPageSize(size == QLatin1String("letter") ? QPageSize::Letter : QPageSize::A4));
  if (!result.ok) {
    Say(QStringLiteral("cannot write %1: %2").arg(pdfPath, result.error));
    return kExitUsage;
  }
  return kExitOk;
}
