#pragma once
// Text for manual pages (roff), shared by the tools that write them.

#include <QString>
#include <QStringList>

#include "core/option_table.h"

namespace kd52l::roff {

// Roff: a dash is "\-", a backslash "\e", and a line must not start with a dot.
inline QString Escaped(const QString& text) {
  QString out = text;
  out.replace(QLatin1Char('\\'), QStringLiteral("\\e"))
      .replace(QLatin1Char('-'), QStringLiteral("\\-"));
  QStringList lines = out.split(QLatin1Char('\n'));
  for (QString& line : lines) {
    if (line.startsWith(QLatin1Char('.')) || line.startsWith(QLatin1Char('\'')))
      line.prepend(QStringLiteral("\\&"));
  }
  return lines.join(QLatin1Char('\n'));
}

// Help texts are wrapped for the terminal; the manual page wraps by itself.
inline QString Joined(const QString& text) {
  return text.split(QLatin1Char('\n')).join(QLatin1Char(' '));
}

// One option as a tagged paragraph: its names in bold, its value in italics,
// its help below.
inline QString OptionItem(const OptionDecl& o) {
  QStringList names;
  for (const QString& n : o.names) names << Escaped(n);
  QString text = QStringLiteral(".TP\n");
  text += o.IsFlag() ? QStringLiteral(".B ") + names.join(QStringLiteral(", ")) + QLatin1Char('\n')
                     : QStringLiteral(".BI \"") + names.join(QStringLiteral(", ")) +
                           QStringLiteral(" \" \"") + Escaped(o.value) + QStringLiteral("\"\n");
  return text + Escaped(Joined(o.help).simplified()) + QLatin1Char('\n');
}

}  // namespace kd52l::roff
