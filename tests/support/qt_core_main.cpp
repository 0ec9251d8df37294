// main() for the test programs of the layers without windows (files, core,
// link, the command line): one QCoreApplication for all tests, so nothing in
// them can reach Qt Gui or Widgets.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <clocale>

#include "support/test_home.h"

int main(int argc, char** argv) {
  QTemporaryDir home;
  kd52l::test::UseOwnHome(home);
  QCoreApplication app(argc, argv);
  std::setlocale(LC_NUMERIC, "C");
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
