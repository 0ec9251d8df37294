// main() for the test programs of the layers without windows (files, core,
// link, the command line): one QCoreApplication for all tests, so nothing in
// them can reach Qt Gui or Widgets.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <clocale>

int main(int argc, char** argv) {
  // Keep the per-user settings store of the tests away from the user's own,
  // one home per test program (see qt_main.cpp).
  QTemporaryDir configHome;
  qputenv("XDG_CONFIG_HOME", configHome.path().toLocal8Bit());
  qputenv("HOME", configHome.path().toLocal8Bit());
  QStandardPaths::setTestModeEnabled(true);
  QCoreApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
