#include "core/record_text.h"

#include "model/value_codecs.h"

namespace kd52l {

QString FromRecordText(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QString FromStd(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString CleanRecordText(std::string_view text) {
  return FromRecordText(TrimName(text));
}

}  // namespace kd52l
