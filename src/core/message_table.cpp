#include "core/message_table.h"

#include <SimpleIni.h>

#include <sys/stat.h>

#include <QFile>
#include <array>

#include <utility>
#include "core/file_problem_texts.h"
#include "core/settings_file.h"

namespace kd52l {

struct LoadedIni {
  CSimpleIniA ini;
};

namespace {

struct BilingualText {
  const char* english;
  const char* chinese;
};

constexpr std::array<BilingualText, 17> kBuiltin = {{
    {"Read data from radio", "从对讲机读取数据"},
    {"Write data to radio", "向对讲机写入数据"},
    {"Completion percentage:", "完成进度:"},
    {"Read data from radio.\r\nDo you wish continue?", "从对讲机读取数据。\r\n是否继续？"},
    {"Write data to radio.\r\nDo you wish continue?", "向对讲机写入数据。\r\n是否继续？"},
    {"Model type is wrong. Overwrite?", "机型类型错误。"},
    {"Version is wrong. Overwrite?", "版本错误。"},
    {"Frequencys is wrong!", "频段类型错误！"},
    {"All data will be cleared.", "所有数据将被清空。"},
    {"file error.", "文件错误。"},
    {"file will be Overwrite,Continue?", "文件将被覆盖，是否继续？"},
    {"File has been modify,save it now?", "当前文件已被修改，是否现在保存？"},
    {"Data File", "数据文件"},
    {"Frequency data will be cleared.", "频率数据将被清除。"},
    {"Warning", "警告"},
    {"&Close", "关闭(&C)"},
    {"&Help", "帮助(&H)"},
}};

}  // namespace

QString Builtin(BuiltinText id, int languageNumber) {
  const BilingualText& t = kBuiltin.at(static_cast<size_t>(id));
  return QString::fromUtf8(languageNumber == 2 ? t.chinese : t.english);
}

MessageTable::MessageTable(QString programFolder, int languageNumber)
    : folder_(std::move(programFolder)) {
  SetLanguageNumber(languageNumber);
}

MessageTable::~MessageTable() = default;

void MessageTable::SetLanguageNumber(int number) {
  languageNumber_ = number;
  filePath_ = QFile::encodeName(LanguageFilePath());
}

QString MessageTable::LanguagePath() const {
  return QStringLiteral("/language/") +
         (languageNumber_ == 2 ? QStringLiteral("chinese.ini") : QStringLiteral("english.ini"));
}

QString MessageTable::LanguageFilePath() const {
  return folder_ + LanguagePath();
}

void MessageTable::Refresh() const {
  const QByteArray& path = filePath_;
  FileStamp stamp;
  struct stat st {};
  if (::stat(path.constData(), &st) == 0) {
    stamp = {true, static_cast<long long>(st.st_size), static_cast<long long>(st.st_mtim.tv_sec),
             static_cast<long long>(st.st_mtim.tv_nsec), static_cast<long long>(st.st_ino)};
  }
  if (ini_ && path == loadedPath_ && stamp == loadedStamp_) return;
  auto ini = std::make_unique<LoadedIni>();
  ini->ini.SetUnicode(true);
  // A FIFO, a folder, an unreadable or absurdly large file is refused without
  // waiting or parsing: the shipped texts serve, and the warning says why.
  FileFailure failure;
  if (stamp.exists) {
    if (const auto bytes = ReadSettingsBytes(QFile::decodeName(path), &failure);
        bytes && !bytes->isEmpty()) {
      ini->ini.LoadData(bytes->constData(), static_cast<size_t>(bytes->size()));
    }
  }
  // A file without a single message is as good as missing.
  shipped_ = ini->ini.GetSectionSize("OTHER") <= 0;
  if (shipped_) {
    ini->ini.Reset();
    QFile copy(QStringLiteral(":") + LanguagePath());
    if (copy.open(QIODevice::ReadOnly)) {
      const QByteArray bytes = copy.readAll();
      ini->ini.LoadData(bytes.constData(), static_cast<size_t>(bytes.size()));
    }
    if (!warnedPaths_.contains(path)) {
      warnedPaths_.append(path);
      auto text = [&](int n) {
        return QString::fromUtf8(ini->ini.GetValue("OTHER", QByteArray::number(n).constData(), ""))
            .trimmed();
      };
      pendingWarning_ =
          failure.cause == FileCause::None
              ? text(kMsgLanguageFallback).arg(QFile::decodeName(path))
              : text(kMsgLanguageFileUnusable)
                    .arg(QFile::decodeName(path), text(FileCauseMessage(failure.cause)));
    }
  }
  ini_ = std::move(ini);
  loadedPath_ = path;
  loadedStamp_ = stamp;
}

QString MessageTable::TakeFallbackWarning() const {
  Refresh();
  return std::exchange(pendingWarning_, QString());
}

bool MessageTable::UsesShippedTexts() const {
  Refresh();
  return shipped_;
}

QString MessageTable::Lookup(const char* section, int n) const {
  Refresh();
  const QByteArray key = QByteArray::number(n);
  const char* value = ini_->ini.GetValue(section, key.constData(), "");
  return QString::fromUtf8(value).trimmed();
}

QString MessageTable::Message(int n) const {
  return Lookup("OTHER", n);
}

QString MessageTable::MsgSection(int n) const {
  return Lookup("MSG", n);
}

}  // namespace kd52l
