#pragma once
// A program folder of the test's own with a language/ folder to write
// language files into.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace kd52l::test {

class LanguageFolder {
 public:
  LanguageFolder() { QDir(dir.path()).mkpath("language"); }
  void Write(const char* file, const QByteArray& text) {
    QFile f(dir.path() + "/language/" + file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
  }
  QString path() const { return dir.path(); }
  QTemporaryDir dir;
};

}  // namespace kd52l::test
