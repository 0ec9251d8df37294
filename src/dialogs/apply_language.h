#pragma once
// Translating a window: every widget and action carries its message number in
// a dynamic property named "tag" (and "tipTag" for its tool tip); menu actions
// may start with the number as their text, which the first translation moves
// into "tag" so that later translations find it there.

#include <QString>

class QDialog;
class QHBoxLayout;
class QObject;
class QPushButton;
class QWidget;

namespace kd52l {

class MessageTable;

inline constexpr const char* kTagProperty = "tag";
inline constexpr const char* kTipTagProperty = "tipTag";

// A caption as a tool tip shows it: without its access-key marker ("Cu&t" ->
// "Cut", "&&" -> "&") and without a trailing "(&F)" of the Chinese captions.
QString ToolTipText(const QString& caption);

// Leading decimal digits of `text` as a number, 0 when there are none.
int LeadingNumber(const QString& text);

void ApplyLanguage(QWidget* window, const MessageTable& messages);

// The language's font (messages 20 and 21) on `window`; its children inherit
// it. ApplyLanguage sets it too; a window that sets it before it builds its
// children spares each child a second layout in the new font.
void ApplyLanguageFont(QWidget* window, const MessageTable& messages);
void SetOkCancelCaptions(QWidget* window, const MessageTable& messages);

// Creates a dialog's OK and Cancel buttons (objectNames "CommandOK" and
// "CommandCancel"; OK is the default button, Cancel rejects the dialog) and
// returns them right-aligned in a row for the dialog's layout.
QHBoxLayout* MakeOkCancelRow(QDialog* dialog, QPushButton** ok, QPushButton** cancel);
void SetCloseHelpCaptions(QWidget* window, const MessageTable& messages);

// Gives an object its message number (the design-time tag).
void SetTag(QObject* object, int messageNumber);
void SetTipTag(QObject* object, int messageNumber);

}  // namespace kd52l
