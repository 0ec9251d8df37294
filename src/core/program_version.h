#pragma once
// The program's own version: one source (the project version of the build)
// for everything the program adds that names a version — the About box's
// build line, --version, the printout's heading and the package. The radio's
// file version of each edition (the About box's first line) is the edition
// profile's.

#include <QString>

namespace kd52l {

QString ProgramVersion();

}  // namespace kd52l
