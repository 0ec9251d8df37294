#pragma once
// One repeater as a downloaded directory lists it, whatever the directory's
// layout: what the readers (files/repeater_directory.h and the JSON reader in
// core/) make of a row, before anything is decided about it.

#include <optional>
#include <string>
#include <vector>

#include "model/geo.h"

namespace kd52l {

struct RepeaterEntry {
  int line = 0;                  // the row's line in a CSV file, or its place (1..) in a JSON list
  std::optional<double> output;  // MHz: the repeater transmits, the radio receives
  std::optional<double> input;   // MHz: the radio transmits; nullopt when the row does not say
  std::string uplinkTone;        // as written: "100.0", "D073", "CSQ", "88.5Hz", "1750", ""
  std::string downlinkTone;
  std::string call;
  std::string town;    // city, location or "where" field
  std::string region;  // state and/or county, for telling towns of one name apart
  std::optional<GeoPoint> position;
  int locatorLength = 0;  // position taken from a Maidenhead locator of this many characters
  bool analog = true;     // carries analog FM (alone or beside a digital mode)
  bool onAir = true;      // on the air (unknown and testing count as on the air)
  bool open = true;       // open to all (not closed or private)
  std::string mode;       // the mode as written, for what is said about a digital one
};

struct RepeaterDirectory {
  std::string error;   // the file cannot be used; nothing else is set
  std::string layout;  // the layout recognised, in words
  std::vector<RepeaterEntry> entries;
  int rowsRead = 0;  // data rows (blank rows not counted)
  bool ok() const { return error.empty(); }
  // True when at least one row has coordinates or a locator.
  bool HasCoordinates() const;
};

// The layouts the readers know, for the message about a file that is none.
std::string KnownDirectoryLayouts();

}  // namespace kd52l
