#include "print/pdf_command_line.h"

namespace kd52l {

QString PdfUsage() {
  return QStringLiteral("FILE.dat -o FILE.pdf [options] | --card ROWS.tsv -o CARD.pdf [options]");
}

QString PdfSummary() {
  return QStringLiteral("Writes the printout of a KD52L data file as a PDF file.");
}

const QList<OptionDecl>& PdfOptions() {
  static const QList<OptionDecl> options{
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
      {.names = {QStringLiteral("--card")},
       .value = QStringLiteral("ROWS.tsv"),
       .help = QStringLiteral("write the repeater card of these rows instead of a printout"),
       .file = FileUse::Input},
      {.names = {QStringLiteral("--title")},
       .value = QStringLiteral("TEXT"),
       .help = QStringLiteral("the card's heading")},
      {.names = {QStringLiteral("--page")},
       .value = QStringLiteral("SIZE"),
       .help = QStringLiteral("a4 or letter  [a4]"),
       .fallback = QStringLiteral("a4"),
       .check = WordCheck({QStringLiteral("a4"), QStringLiteral("letter")},
                          QStringLiteral("--page is a4 or letter"))},
  };
  return options;
}

const OptionDecl& PdfHelpOption() {
  static const OptionDecl help{.names = {QStringLiteral("--help")},
                               .help = QStringLiteral("show this text")};
  return help;
}

}  // namespace kd52l
