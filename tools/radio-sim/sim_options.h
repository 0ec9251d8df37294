#pragma once
// radio-sim's command line, declared once: the program parses it and prints
// its help from it, and its manual page (tools/make-man-pages) lists it.

#include <QList>
#include <QString>

#include "core/option_table.h"

namespace kd52l {

// The options of one part of the help ("Radio", "Faults", ...).
struct SimOptionSection {
  const char* heading;
  QList<OptionDecl> options;
};

// The check of a count option's value: a whole number from `low` to `high`.
std::function<std::optional<QString>(QString&)> Count(const char* option, int low, int high);

// Every option of the simulated radio, by the help's sections.
const QList<SimOptionSection>& SimOptionSections();

// What the simulated radio is and how to use it (the help's first paragraph).
QString SimSummary();

// --help, listed after the sections.
const OptionDecl& SimHelpOption();

// The whole --help text.
QString SimHelpText();

}  // namespace kd52l
