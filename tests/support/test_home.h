#pragma once
// Keeps the per-user settings store of the tests away from the user's own.
// Each test program gets a home of its own: test mode keeps the store under
// the home folder, and test programs run side by side must not see each
// other's saved window positions.

#include <QStandardPaths>
#include <QTemporaryDir>

namespace kd52l::test {

// Makes `home` this program's home and configuration folder; call it in
// main() before the application object exists, with `home` living as long.
inline void UseOwnHome(const QTemporaryDir& home) {
  qputenv("XDG_CONFIG_HOME", home.path().toLocal8Bit());
  qputenv("HOME", home.path().toLocal8Bit());
  QStandardPaths::setTestModeEnabled(true);
  // kd52l-cli stops when a command reads an option it never declared, here
  // and in every program a test starts.
  qputenv("KD52L_STRICT_OPTIONS", "1");
}

}  // namespace kd52l::test
