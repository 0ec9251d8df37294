// make-man-pages TEMPLATE-FOLDER OUT-FOLDER
//
// The manual pages of kd52l-a, kd52l-b, kd52l-pdf and radio-sim: each
// program's template (resources/man/) with its synopsis, description and
// options filled in from the declarations its --help is printed from.

#include <QDir>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <cstdio>

#include "app/command_line.h"
#include "make-man-pages/roff.h"
#include "model/edition_profile.h"
#include "print/pdf_command_line.h"
#include "radio-sim/sim_options.h"

using namespace kd52l;

namespace {

using Fields = QMap<QString, QString>;

QString FromView(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString Options(const QList<OptionDecl>& options) {
  QString text;
  for (const OptionDecl& o : options) text += roff::OptionItem(o);
  return text;
}

// The synopsis of options as the usage shows them: required ones plain,
// the others in brackets.
QString SynopsisOptions(const QList<OptionDecl>& options) {
  QString text;
  for (const OptionDecl& o : options) {
    const QString name = roff::Escaped(o.Name());
    const QString value = roff::Escaped(o.value);
    if (o.required) {
      text += QStringLiteral(".B ") + name + QLatin1Char('\n');
      if (!o.IsFlag()) text += QStringLiteral(".I ") + value + QLatin1Char('\n');
    } else if (o.IsFlag()) {
      text += QStringLiteral(".RB [ ") + name + QStringLiteral(" ]\n");
    } else {
      text += QStringLiteral(".RB [ ") + name + QStringLiteral("\n.IR \"") + value +
              QStringLiteral("\" ]\n");
    }
  }
  return text;
}

QString Paragraph(const QString& text) {
  return roff::Escaped(roff::Joined(text).simplified()) + QLatin1Char('\n');
}

Fields EditionFields(const EditionProfile& profile, const EditionProfile& other) {
  const ProgramCommandLine& line = DesktopCommandLine();
  const QString program = QStringLiteral("kd52l-") + QChar::fromLatin1(profile.edition).toLower();
  const QString otherProgram =
      QStringLiteral("kd52l-") + QChar::fromLatin1(other.edition).toLower();
  return {
      {QStringLiteral("PROGRAM"), roff::Escaped(program)},
      {QStringLiteral("TITLE"), program.toUpper()},
      {QStringLiteral("EDITION"), QString(QLatin1Char(profile.edition))},
      {QStringLiteral("RADIO"), roff::Escaped(FromView(profile.modelString))},
      {QStringLiteral("OTHER_PROGRAM"), roff::Escaped(otherProgram)},
      {QStringLiteral("OTHER_RADIO"), roff::Escaped(FromView(other.modelString))},
      {QStringLiteral("DESCRIPTION"), Paragraph(ProgramDescription(profile))},
      {QStringLiteral("OPTIONS"), Options(line.options)},
      {QStringLiteral("FILE"), roff::Escaped(line.fileName)},
      {QStringLiteral("FILE_HELP"), Paragraph(line.fileHelp)},
      {QStringLiteral("FILES_NOTE"), Paragraph(ProgramFilesNote())},
  };
}

Fields PdfFields() {
  return {
      {QStringLiteral("SYNOPSIS_OPTIONS"), SynopsisOptions(PdfOptions())},
      {QStringLiteral("SUMMARY"), Paragraph(PdfSummary())},
      {QStringLiteral("OPTIONS"), Options(PdfOptions() + QList<OptionDecl>{PdfHelpOption()})},
  };
}

Fields SimFields() {
  // --help closes the last section, as in the help.
  QString options;
  const QList<SimOptionSection>& sections = SimOptionSections();
  for (const SimOptionSection& section : sections) {
    options += QStringLiteral(".SS ") + QLatin1String(section.heading) + QLatin1Char('\n') +
               Options(section.options);
  }
  options += roff::OptionItem(SimHelpOption());
  return {
      {QStringLiteral("SUMMARY"), Paragraph(SimSummary())},
      {QStringLiteral("OPTIONS"), options},
  };
}

QString Filled(QString text, Fields fields) {
  fields.insert(QStringLiteral("VERSION"), QStringLiteral(KD52L_VERSION));
  for (auto it = fields.constBegin(); it != fields.constEnd(); ++it) {
    QString value = it.value();
    // A field that ends a line in the template brings its own line end.
    text.replace(QLatin1Char('@') + it.key() + QStringLiteral("@\n"),
                 value.endsWith(QLatin1Char('\n')) ? value : value + QLatin1Char('\n'));
    if (value.endsWith(QLatin1Char('\n'))) value.chop(1);
    text.replace(QLatin1Char('@') + it.key() + QLatin1Char('@'), value);
  }
  return text;
}

bool Make(const QString& templateFolder, const QString& templateName, const QString& outPath,
          const Fields& fields) {
  QFile in(templateFolder + QLatin1Char('/') + templateName);
  if (!in.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "make-man-pages: cannot read %s\n", qPrintable(in.fileName()));
    return false;
  }
  const QString page = Filled(QString::fromUtf8(in.readAll()), fields);
  const QRegularExpressionMatch left = QRegularExpression(QStringLiteral("@[A-Z_]+@")).match(page);
  if (left.hasMatch()) {
    std::fprintf(stderr, "make-man-pages: %s: nothing fills %s\n", qPrintable(templateName),
                 qPrintable(left.captured()));
    return false;
  }
  QFile out(outPath);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(page.toUtf8()) < 0) {
    std::fprintf(stderr, "make-man-pages: cannot write %s\n", qPrintable(outPath));
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: make-man-pages TEMPLATE-FOLDER OUT-FOLDER\n");
    return 2;
  }
  const QString templates = QString::fromLocal8Bit(argv[1]);
  const QString out = QString::fromLocal8Bit(argv[2]);
  if (!QDir().mkpath(out)) {
    std::fprintf(stderr, "make-man-pages: cannot make %s\n", argv[2]);
    return 1;
  }
  const bool ok = Make(templates, QStringLiteral("kd52l-edition.1.in"),
                       out + QStringLiteral("/kd52l-a.1"), EditionFields(kEditionA, kEditionB)) &&
                  Make(templates, QStringLiteral("kd52l-edition.1.in"),
                       out + QStringLiteral("/kd52l-b.1"), EditionFields(kEditionB, kEditionA)) &&
                  Make(templates, QStringLiteral("kd52l-pdf.1.in"),
                       out + QStringLiteral("/kd52l-pdf.1"), PdfFields()) &&
                  Make(templates, QStringLiteral("radio-sim.1.in"),
                       out + QStringLiteral("/radio-sim.1"), SimFields());
  return ok ? 0 : 1;
}
