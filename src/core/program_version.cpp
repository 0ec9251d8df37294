#include "core/program_version.h"

#ifndef KD52L_VERSION
#error "KD52L_VERSION comes from the project version in CMakeLists.txt"
#endif

namespace kd52l {

QString ProgramVersion() {
  return QStringLiteral(KD52L_VERSION);
}

}  // namespace kd52l
