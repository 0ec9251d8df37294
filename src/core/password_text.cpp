#include "core/password_text.h"

namespace kd52l {

bool FitsRadioPassword(const QString& text) {
  for (const QChar c : text) {
    if (c.unicode() == 0 || c.unicode() > 0xFF) return false;
  }
  return true;
}

}  // namespace kd52l
