// Fuzz target: the language-file loader. Any bytes as language/english.ini:
// loading, looking up texts of both sections and the fallback to the
// compiled-in texts must not crash, and a file without a single usable
// message must fall back to the shipped texts rather than leave the windows
// blank.

#include <QCoreApplication>
#include <QDir>
#include <QString>
#include <cstddef>
#include <cstdint>

#include "core/message_table.h"
#include "fuzz_support.h"

using namespace kd52l;
using kd52l::fuzz::Fail;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  // The compiled-in texts are a Qt resource.
  static QCoreApplication app(*argc, *argv);
  QDir().mkpath(QString::fromStdString(fuzz::ScratchFolder() + "/language"));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string folder = fuzz::ScratchFolder();
  fuzz::WriteWholeFile(folder + "/language/english.ini", data, size);
  MessageTable table(QString::fromStdString(folder), 1);
  for (int n : {0, 1, 20, 101, 2001, 2003, 6050, 99999}) (void)table.Message(n);
  for (int n : {1, 2, 3}) (void)table.MsgSection(n);
  (void)table.TakeFallbackWarning();
  if (table.UsesShippedTexts() && table.Message(2003).isEmpty()) {
    Fail("the shipped texts are used but hold no message 2003");
  }
  return 0;
}
