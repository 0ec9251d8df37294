#pragma once
// kd52l-pdf's command line, declared once: the program parses it and prints
// its help from it, and its manual page (tools/make-man-pages) lists it.

#include <QList>
#include <QString>

#include "core/option_table.h"

namespace kd52l {

// The usage line without the program's name: "FILE.dat -o FILE.pdf [options]".
QString PdfUsage();

// What the program does, in one sentence.
QString PdfSummary();

// The options it takes, in the order the help lists them.
const QList<OptionDecl>& PdfOptions();

// --help, listed after the options.
const OptionDecl& PdfHelpOption();

}  // namespace kd52l
