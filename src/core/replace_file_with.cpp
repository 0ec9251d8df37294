#include "core/replace_file_with.h"

#include <QFile>
#include <cstdint>
#include <span>

namespace kd52l {

bool ReplaceFileWith(const QString& path, std::string_view text, FileFailure* failure) {
  return ReplaceFile(
      QFile::encodeName(path).toStdString(),
      std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
      failure);
}

bool ReplaceFileWith(const QString& path, const QByteArray& bytes, FileFailure* failure) {
  return ReplaceFileWith(
      path, std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), failure);
}

}  // namespace kd52l
