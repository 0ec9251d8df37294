#pragma once
// A settings file of the test's own for port-map tests, with stand-ins for
// device nodes ("pts4", "pts5") beside it.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace kd52l::test {

class PortMapFile : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    settings_ = dir_.filePath("language/mysetup.ini");
    // Stand-ins for device nodes: the port map only asks whether they exist.
    for (const char* name : {"pts4", "pts5"}) {
      QFile f(dir_.filePath(name));
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
  }
  void WriteSettings(const QByteArray& text) {
    ASSERT_TRUE(QDir().mkpath(dir_.filePath("language")));
    QFile f(settings_);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }
  QString Device(const char* name) const { return dir_.filePath(name); }

  QTemporaryDir dir_;
  QString settings_;
};

}  // namespace kd52l::test
