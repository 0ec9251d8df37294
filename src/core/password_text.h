#pragma once
// The radio stores its programming password one byte per character, so only
// characters of one byte (Latin-1, without NUL, which ends the stored
// password) can ever match it. The password window and the command line's
// --password accept nothing else.

#include <QString>

namespace kd52l {

bool FitsRadioPassword(const QString& text);

}  // namespace kd52l
