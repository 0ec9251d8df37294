#pragma once
// A downloaded repeater directory file, CSV or JSON, read into plain records.
// The CSV layouts are read in files/ (standard C++); the JSON layouts here,
// on Qt's JSON parser, which is why the choice between them lives in core.

#include <QByteArray>
#include <QString>

#include "files/safe_file.h"
#include "model/repeater_entry.h"

namespace kd52l {

// The text of a directory: JSON when it starts with "{" or "[", else CSV.
RepeaterDirectory ReadRepeaterDirectory(const QByteArray& bytes);

// The JSON layouts: an object {"count": ..., "results": [...]} whose results
// carry "Frequency", "Input Freq", "PL", ... as strings, or an array of
// objects with "outputFrequency", "inputFrequency", ... as numbers.
RepeaterDirectory ReadRepeaterJson(const QByteArray& bytes);

// Reads the file (refused before reading when larger than
// kMaxDirectorySize); `failure` says why when the file cannot be read, in
// which case the directory's error is set too.
RepeaterDirectory LoadRepeaterDirectory(const QString& path, FileFailure* failure);

}  // namespace kd52l
