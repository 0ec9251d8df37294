#include "core/programming_password.h"

namespace kd52l {

QString CleanPasswordText(const QString& text) {
  QString t = text;
  const qsizetype nul = t.indexOf(QChar(0));
  if (nul >= 0) t.truncate(nul);
  qsizetype end = t.size();
  while (end > 0 && t.at(end - 1) == QLatin1Char(' ')) --end;
  t.truncate(end);
  return t;
}

std::string PasswordFromTyped(const QString& typed) {
  return CleanPasswordText(typed.left(kPasswordLength)).toStdString();
}

bool FitsRadioPassword(const QString& text) {
  for (const QChar c : text) {
    if (c.unicode() == 0 || c.unicode() > 0xFF) return false;
  }
  return true;
}

}  // namespace kd52l
