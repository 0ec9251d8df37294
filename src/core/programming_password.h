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

}  // namespace kd52l
