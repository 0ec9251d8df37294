#pragma once
#include <QString>

namespace kd52l {

// The folder that holds language/, Init/, TestData.ini and the splash pictures:
// $KD52L_HOME when set (tests, portable installs), else the executable's folder.
QString ProgramFolder();

}  // namespace kd52l
