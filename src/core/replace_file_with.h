#pragma once
// The one save routine (ReplaceFile: the file appears whole or not at all)
// for what Qt code holds: a QString path and bytes or text in memory.

#include <QByteArray>
#include <QString>
#include <string_view>

#include "files/safe_file.h"

namespace kd52l {

bool ReplaceFileWith(const QString& path, const QByteArray& bytes, FileFailure* failure = nullptr);
bool ReplaceFileWith(const QString& path, std::string_view text, FileFailure* failure = nullptr);

}  // namespace kd52l
