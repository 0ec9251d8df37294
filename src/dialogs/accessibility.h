#pragma once
// Small pieces that let a screen reader tell the user what a sighted user
// sees: plain captions for names, labels that change without being announced,
// and check marks in menus that say whether they are set.

#include <QString>

class QLabel;

namespace kd52l {

// A menu or button caption as a name: without the access-key marks
// ("&Open" -> "Open", "打开(&O)" -> "打开").
QString PlainCaption(const QString& caption);

// A label whose text changes on its own (a clock): a screen reader reads
// `name` and the current text when the user asks, but is not told of every
// change. Call again to change the name.
void MakeQuietLabel(QLabel* label, const QString& name);

// Checkable menu entries say "checked" or "not checked" to a screen reader,
// whether they are set or not. Installed once by the program's windows.
void InstallAccessibleCheckMarks();

}  // namespace kd52l
