#pragma once
// The programming password as the radio keeps it: at most four characters,
// compared after cleaning.

#include <QString>
#include <string>

namespace kd52l {

// The radio holds at most four characters of password.
inline constexpr int kPasswordLength = 4;

// The text as the radio and the password dialog compare it: cut before the
// first NUL, trailing spaces removed.
QString CleanPasswordText(const QString& text);

// A typed answer as the password dialog takes it: the first four characters,
// cleaned, in the document's form (UTF-8).
std::string PasswordFromTyped(const QString& typed);

// The radio stores the password one byte per character, so only characters of
// one byte (Latin-1, without NUL, which ends the stored password) can ever
// match it. The password window and the command line's --password accept
// nothing else.
bool FitsRadioPassword(const QString& text);

}  // namespace kd52l
