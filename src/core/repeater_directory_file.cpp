#include "core/repeater_directory_file.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <cmath>

#include "files/repeater_directory.h"
#include "model/geo.h"

namespace kd52l {

namespace {

// A key of `o` in any case.
QJsonValue Value(const QJsonObject& o, const char* key) {
  const QString wanted = QString::fromLatin1(key);
  const auto exact = o.constFind(wanted);
  if (exact != o.constEnd()) return *exact;
  for (auto it = o.constBegin(); it != o.constEnd(); ++it)
    if (it.key().compare(wanted, Qt::CaseInsensitive) == 0) return it.value();
  return QJsonValue(QJsonValue::Undefined);
}

// Strings as they are, numbers in plain decimals, true/false; null and a
// missing key are empty.
std::string Text(const QJsonValue& v) {
  if (v.isString()) return v.toString().trimmed().toStdString();
  if (v.isDouble()) return QString::number(v.toDouble(), 'f', 6).toStdString();
  if (v.isBool()) return v.toBool() ? "true" : "false";
  return {};
}

std::optional<double> Number(const QJsonValue& v) {
  if (v.isDouble()) return v.toDouble();
  if (v.isString()) {
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    if (ok) return d;
  }
  return std::nullopt;
}

std::optional<double> Frequency(const QJsonValue& v) {
  const auto f = Number(v);
  if (!f || !std::isfinite(*f) || *f <= 0) return std::nullopt;
  return f;
}

std::optional<GeoPoint> Position(const QJsonValue& lat, const QJsonValue& lon) {
  const auto a = Number(lat), b = Number(lon);
  if (!a || !b || std::fabs(*a) > 90 || std::fabs(*b) > 180 || (*a == 0 && *b == 0))
    return std::nullopt;
  return GeoPoint{*a, *b};
}

bool Flag(const QJsonValue& v, bool missing) {
  if (v.isBool()) return v.toBool();
  if (v.isDouble()) return v.toDouble() != 0;
  if (v.isString()) {
    const QString s = v.toString().trimmed().toLower();
    if (s.isEmpty()) return missing;
    return s == QLatin1String("true") || s == QLatin1String("yes") || s == QLatin1String("1");
  }
  return missing;
}

std::string Join(const std::string& a, const std::string& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return a + ", " + b;
}

// "results" entries: every value a string.
RepeaterEntry DirectoryEntry(const QJsonObject& o, int place) {
  RepeaterEntry e;
  e.line = place;
  e.output = Frequency(Value(o, "Frequency"));
  e.input = Frequency(Value(o, "Input Freq"));
  e.uplinkTone = Text(Value(o, "PL"));
  e.downlinkTone = Text(Value(o, "TSQ"));
  e.call = Text(Value(o, "Callsign"));
  e.town = Text(Value(o, "Nearest City"));
  if (e.town.empty()) e.town = Text(Value(o, "Landmark"));
  e.region = Join(Text(Value(o, "County")), Join(Text(Value(o, "State")), ""));
  e.position = Position(Value(o, "Lat"), Value(o, "Long"));
  if (const std::string use = Text(Value(o, "Use")); !use.empty()) e.open = OpenUse(use);
  if (const std::string status = Text(Value(o, "Operational Status")); !status.empty())
    e.onAir = OnAirStatus(status);
  if (const QJsonValue fm = Value(o, "FM Analog"); !fm.isUndefined() && !fm.isNull()) {
    e.analog = Flag(fm, true);
    e.mode = e.analog ? "FM" : "digital";
  }
  return e;
}

// Array entries: numbers as JSON numbers.
RepeaterEntry ArrayEntry(const QJsonObject& o, int place) {
  RepeaterEntry e;
  e.line = place;
  e.output = Frequency(Value(o, "outputFrequency"));
  e.input = Frequency(Value(o, "inputFrequency"));
  if (!e.input && e.output) {
    const auto offset = Number(Value(o, "offset"));
    const std::string sign = Text(Value(o, "offsetSign"));
    if (offset && *offset != 0 && sign == "+")
      e.input = *e.output + std::fabs(*offset);
    else if (offset && *offset != 0 && sign == "-")
      e.input = *e.output - std::fabs(*offset);
    else if (offset && *offset != 0 && sign.empty())
      e.input = *e.output + *offset;  // a signed offset
    else if (offset || sign.empty())
      e.input = e.output;
  }
  e.uplinkTone = Text(Value(o, "ctcssTx"));
  e.downlinkTone = Text(Value(o, "ctcssRx"));
  e.call = Text(Value(o, "callsign"));
  e.town = Text(Value(o, "nearestCity"));
  e.region = Text(Value(o, "state"));
  e.position = Position(Value(o, "latitude"), Value(o, "longitude"));
  e.onAir = Flag(Value(o, "isOperational"), true);
  e.open = Flag(Value(o, "isOpen"), true);
  for (const char* key : {"mode", "modes"}) {
    if (const std::string mode = Text(Value(o, key)); !mode.empty()) {
      e.mode = mode;
      e.analog = AnalogMode(mode);
    }
  }
  return e;
}

QString KeysOf(const QJsonObject& o) {
  QStringList keys = o.keys();
  if (keys.size() > 12) {
    keys = keys.mid(0, 12);
    keys << QStringLiteral("...");
  }
  return keys.isEmpty() ? QStringLiteral("none") : keys.join(QStringLiteral(", "));
}

RepeaterDirectory Unknown(const QString& found) {
  RepeaterDirectory dir;
  dir.error = "not a repeater directory this program knows: its keys are " + found.toStdString() +
              "; the layouts known are " + KnownDirectoryLayouts();
  return dir;
}

}  // namespace

RepeaterDirectory ReadRepeaterJson(const QByteArray& bytes) {
  RepeaterDirectory dir;
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
  if (doc.isNull()) {
    dir.error = QStringLiteral("not JSON this program can read: %1 at byte %2")
                    .arg(error.errorString())
                    .arg(error.offset)
                    .toStdString();
    return dir;
  }
  QJsonArray rows;
  bool array = false;
  if (doc.isObject()) {
    const QJsonObject top = doc.object();
    const QJsonValue results = Value(top, "results");
    if (!results.isArray()) return Unknown(KeysOf(top));
    rows = results.toArray();
    // An empty result list is still that directory's answer.
    if (!rows.isEmpty() && !Value(rows.first().toObject(), "Frequency").isUndefined()) {
      dir.layout = "repeater directory JSON export";
    } else if (rows.isEmpty()) {
      dir.layout = "repeater directory JSON export";
    } else {
      return Unknown(KeysOf(rows.first().toObject()));
    }
  } else {
    rows = doc.array();
    array = true;
    if (!rows.isEmpty() && Value(rows.first().toObject(), "outputFrequency").isUndefined())
      return Unknown(KeysOf(rows.first().toObject()));
    dir.layout = "JSON array directory";
  }
  dir.entries.reserve(static_cast<size_t>(rows.size()));
  int place = 0;
  for (const QJsonValue& v : rows) {
    ++place;
    if (!v.isObject()) continue;
    dir.entries.push_back(array ? ArrayEntry(v.toObject(), place)
                                : DirectoryEntry(v.toObject(), place));
  }
  dir.rowsRead = static_cast<int>(dir.entries.size());
  return dir;
}

RepeaterDirectory ReadRepeaterDirectory(const QByteArray& bytes) {
  qsizetype i = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
  while (i < bytes.size() && QChar::isSpace(static_cast<uchar>(bytes[i]))) ++i;
  if (i < bytes.size() && (bytes[i] == '{' || bytes[i] == '['))
    return ReadRepeaterJson(bytes.mid(i));
  return ReadRepeaterCsv(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

RepeaterDirectory LoadRepeaterDirectory(const QString& path, FileFailure* failure) {
  FileFailure local;
  FileFailure* f = failure ? failure : &local;
  bool tooLarge = false;
  const auto bytes = ReadDirectoryFile(QFile::encodeName(path).toStdString(), f, &tooLarge);
  if (!bytes) {
    RepeaterDirectory dir;
    dir.error = f->text.empty() ? "the file cannot be read" : f->text;
    return dir;
  }
  return ReadRepeaterDirectory(QByteArray(reinterpret_cast<const char*>(bytes->data()),
                                          static_cast<qsizetype>(bytes->size())));
}

}  // namespace kd52l
