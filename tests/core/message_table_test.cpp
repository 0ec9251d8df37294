#include <gtest/gtest.h>

#include <QFile>

#include "core/message_table.h"
#include "support/language_folder.h"

namespace kd52l {
namespace {

using test::LanguageFolder;

TEST(MessageTable, LooksUpByNumberInTheCurrentLanguage) {
  LanguageFolder folder;
  folder.Write("english.ini", "[OTHER]\n2001=  Out of range  \n101=OK\n[MSG]\n9001=Save?\n");
  folder.Write("chinese.ini", "[OTHER]\n2001=超出范围\n");
  MessageTable m(folder.path(), 1);
  EXPECT_EQ(m.LanguagePath(), "/language/english.ini");
  EXPECT_EQ(m.Message(2001), "Out of range");
  EXPECT_EQ(m.Message(9999), "");
  EXPECT_EQ(m.MsgSection(9001), "Save?");
  EXPECT_EQ(m.Message(9001), "");
  m.SetLanguageNumber(2);
  EXPECT_EQ(m.LanguagePath(), "/language/chinese.ini");
  EXPECT_EQ(m.Message(2001), QString::fromUtf8("超出范围"));
  EXPECT_EQ(m.Message(101), "");
}

TEST(MessageTable, SeesAnEditedFileAndSurvivesAMissingOne) {
  LanguageFolder folder;
  MessageTable m(folder.path(), 1);
  EXPECT_EQ(m.Message(5), "");  // no file at all: empty texts, no message
  folder.Write("english.ini", "[OTHER]\n5=first\n");
  EXPECT_EQ(m.Message(5), "first");
  folder.Write("english.ini", "[OTHER]\n5=second text\n");
  EXPECT_EQ(m.Message(5), "second text");
  QFile::remove(folder.path() + "/language/english.ini");
  EXPECT_EQ(m.Message(5), "");
}

TEST(MessageTable, BuiltinTextsWorkWithoutAnyLanguageFile) {
  MessageTable m("/nonexistent", 1);
  EXPECT_EQ(m.Builtin(BuiltinText::ReadConfirm), "Read data from radio.\r\nDo you wish continue?");
  EXPECT_EQ(m.Builtin(BuiltinText::FileError), "file error.");
  m.SetLanguageNumber(2);
  EXPECT_EQ(m.Builtin(BuiltinText::FileError), QString::fromUtf8("文件错误。"));
  EXPECT_EQ(m.Builtin(BuiltinText::HelpCaption), QString::fromUtf8("帮助(&H)"));
}

}  // namespace
}  // namespace kd52l
