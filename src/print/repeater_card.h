#pragma once
// The pocket card of a trip's repeater channels: one portrait page (two when
// the list is long) with channel, name, output, offset, tones, town, distance
// and bearing, in the program's language, to carry beside the radio.

#include <QList>
#include <QPageSize>
#include <QString>
#include <QStringList>

#include "print/print_document.h"

namespace kd52l {

class MessageTable;

// The card's rows as the command line hands them over: one line each, the
// eight fields separated by tabs, in that order.
QList<QStringList> ReadCardRows(const QByteArray& text);

// Writes the card as a PDF file through the program's save routine; at most
// two pages (rows beyond them are left off and counted in the result's
// error-free `pages`).
PdfResult WriteRepeaterCard(const QList<QStringList>& rows, const MessageTable& messages,
                            const QString& title, const QString& path,
                            const QPageSize& size = QPageSize(QPageSize::A4));

}  // namespace kd52l
