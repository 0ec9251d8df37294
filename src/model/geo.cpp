/*
 * Parses places (decimal coordinates, Maidenhead locators) and radii, and measures distance,
 * bearing and nearness to a route on a sphere of kEarthRadiusKm. Angle and BearingRadians take
 * degrees and return radians. DistanceKm scales Angle by the radius, BearingDegrees turns
 * BearingRadians into 0..360, and PositionOnRoute combines both for each leg.
 */
#include "model/geo.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>

#include "model/ascii_text.h"
#include "model/value_codecs.h"

namespace kd52l {

namespace {

constexpr double kRad = std::numbers::pi / 180.0;

char UpperChar(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Angular distance (radians) between two points.
double Angle(GeoPoint a, GeoPoint b) {
  const double dLat = (b.lat - a.lat) * kRad;
  const double dLon = (b.lon - a.lon) * kRad;
  const double h =
      std::sin(dLat / 2) * std::sin(dLat / 2) +
      std::cos(a.lat * kRad) * std::cos(b.lat * kRad) * std::sin(dLon / 2) * std::sin(dLon / 2);
  // Clamping 1 - h at 0 keeps the square root defined when rounding pushes h just above 1 for
  // nearly opposite points.
  return 2 * std::atan2(std::sqrt(h), std::sqrt(std::max(0.0, 1 - h)));
}

double BearingRadians(GeoPoint from, GeoPoint to) {
  const double p1 = from.lat * kRad, p2 = to.lat * kRad;
  const double dLon = (to.lon - from.lon) * kRad;
  const double y = std::sin(dLon) * std::cos(p2);
  const double x = std::cos(p1) * std::sin(p2) - std::sin(p1) * std::cos(p2) * std::cos(dLon);
  return std::atan2(y, x);
}

}  // namespace

std::optional<GeoPoint> ParseCoordinates(std::string_view text) {
  text = TrimBlanks(text);
  size_t cut = text.find(',');
  // With no comma, the first blank or tab splits the text, so "35.08 -106.65" parses; each side is
  // trimmed, so "35.08, -106.65" parses too.
  if (cut == std::string_view::npos) cut = text.find_first_of(" \t");
  if (cut == std::string_view::npos) return std::nullopt;
  const auto lat = ParseDecimal(TrimBlanks(text.substr(0, cut)));
  const auto lon = ParseDecimal(TrimBlanks(text.substr(cut + 1)));
  if (!lat || !lon || !std::isfinite(*lat) || !std::isfinite(*lon)) return std::nullopt;
  if (std::fabs(*lat) > 90 || std::fabs(*lon) > 180) return std::nullopt;
  return GeoPoint{*lat, *lon};
}

std::optional<GeoPoint> LocatorCentre(std::string_view locator) {
  locator = TrimBlanks(locator);
  const size_t n = locator.size();
  if (n != 4 && n != 6 && n != 8) return std::nullopt;
  // The offsets start at the south-west corner of the grid. For "FN31", F=5 and N=13 give -80, 40;
  // then 3 and 1 in 2 by 1 degree squares give -74, 41; adding half a square gives the centre
  // 41.5, -73.
  double lon = -180, lat = -90;
  // Field (A-R), square (0-9), subsquare (A-X), extended square (0-9): each
  // pair divides the cell before it.
  double cellLon = 20, cellLat = 10;
  for (size_t pair = 0; pair < n / 2; ++pair) {
    const char a = UpperChar(locator[2 * pair]);
    const char b = UpperChar(locator[2 * pair + 1]);
    int x = 0, y = 0;
    if (pair % 2 == 0) {
      const char last = pair == 0 ? 'R' : 'X';
      if (a < 'A' || a > last || b < 'A' || b > last) return std::nullopt;
      x = a - 'A';
      y = b - 'A';
    } else {
      if (a < '0' || a > '9' || b < '0' || b > '9') return std::nullopt;
      x = a - '0';
      y = b - '0';
    }
    if (pair > 0) {
      // Pair 2 (letters) splits the cell into 24 and each digit pair into 10; pair 0 keeps the 20
      // by 10 degree field.
      const double parts = pair % 2 == 0 ? 24 : 10;
      cellLon /= parts;
      cellLat /= parts;
    }
    lon += x * cellLon;
    lat += y * cellLat;
  }
  return GeoPoint{lat + cellLat / 2, lon + cellLon / 2};
}

double LocatorUncertaintyKm(int characters) {
  double cellLat = 10;
  // This is the division used by LocatorCentre. For 4 characters one step of 10 leaves 1 degree;
  // half of that is about 55.6 km. An odd count is rounded down to whole pairs.
  for (int pair = 1; pair < characters / 2; ++pair) cellLat /= pair % 2 == 0 ? 24 : 10;
  return cellLat / 2 * kRad * kEarthRadiusKm;
}

double DistanceKm(GeoPoint a, GeoPoint b) {
  return Angle(a, b) * kEarthRadiusKm;
}

double BearingDegrees(GeoPoint from, GeoPoint to) {
  // Identical points have no direction, so they report 0 and not whatever rounding leaves to
  // atan2; adding 360 before fmod below turns -90 into 270.
  if (from == to) return 0;
  double deg = BearingRadians(from, to) / kRad;
  deg = std::fmod(deg + 360.0, 360.0);
  return deg;
}

std::string_view CompassPoint(double bearing) {
  static constexpr std::string_view kPoints[] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
  // The 22.5 shift centres each 45 degree sector on its point: 350 becomes 12.5, sector 0, "N",
  // and 100 becomes 122.5, sector 2, "E". The clamp keeps the index inside the table for bearings
  // outside 0..360.
  const int i = static_cast<int>(std::floor(std::fmod(bearing + 22.5, 360.0) / 45.0));
  return kPoints[std::clamp(i, 0, 7)];
}

RoutePosition PositionOnRoute(const std::vector<GeoPoint>& route, GeoPoint point) {
  RoutePosition best;
  // An empty route gives zero distance, zero along and leg 0; a single place gives its distance
  // with along 0.
  if (route.empty()) return best;
  if (route.size() == 1) {
    best.distanceKm = DistanceKm(route.front(), point);
    return best;
  }
  best.distanceKm = std::numeric_limits<double>::infinity();
  double legStart = 0;
  for (size_t i = 0; i + 1 < route.size(); ++i) {
    const GeoPoint a = route[i], b = route[i + 1];
    const double d12 = Angle(a, b);
    const double d13 = Angle(a, point);
    double distance = 0, along = 0;
    // A leg whose two places coincide has no direction, so the distance to its start is used and
    // along stays 0.
    if (d12 < 1e-12) {
      distance = d13;
    } else {
      // Cross-track and along-track distance on the sphere; beyond either end
      // of the leg the nearest point is that end.
      const double t = BearingRadians(a, point) - BearingRadians(a, b);
      const double xt = std::asin(std::clamp(std::sin(d13) * std::sin(t), -1.0, 1.0));
      const double cx = std::cos(xt);
      // A cos(xt) near 0 means the point is a quarter circle off the leg, where along-track has no
      // meaning; it is taken as 0. The sign from cos(t) marks a point behind the leg's start, and
      // the next test sends that point to the start.
      double at = cx > 1e-15 ? std::acos(std::clamp(std::cos(d13) / cx, -1.0, 1.0)) : 0;
      if (std::cos(t) < 0) at = -at;
      if (at <= 0) {
        distance = d13;
        along = 0;
      } else if (at >= d12) {
        distance = Angle(b, point);
        along = d12;
      } else {
        distance = std::fabs(xt);
        along = at;
      }
    }
    const double km = distance * kEarthRadiusKm;
    // Of equal distances (a point at a place between two legs) the earlier leg.
    if (km < best.distanceKm - 1e-9) {
      best.distanceKm = km;
      best.alongKm = legStart + along * kEarthRadiusKm;
      best.leg = static_cast<int>(i);
    }
    // Every leg's length is added, won or not, so alongKm counts from the route's first place.
    legStart += d12 * kEarthRadiusKm;
  }
  return best;
}

std::optional<double> ParseRadiusKm(std::string_view text) {
  text = TrimBlanks(text);
  std::string lower(text);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  double factor = 1;
  std::string_view number = lower;
  auto ends = [&](std::string_view suffix) {
    // The strict size test needs a number before the suffix, so a bare "km" or "mi" is not
    // stripped.
    return number.size() > suffix.size() && number.substr(number.size() - suffix.size()) == suffix;
  };
  if (ends("km")) {
    number.remove_suffix(2);
  } else if (ends("mi")) {
    number.remove_suffix(2);
    factor = kKmPerMile;
  }
  // Blanks between the number and the unit are trimmed here, so "12.5 km" gives 12.5. "30mi" gives
  // 30 times kKmPerMile, about 48.28 km.
  const auto value = ParseDecimal(TrimBlanks(number));
  if (!value || !std::isfinite(*value) || *value <= 0) return std::nullopt;
  return *value * factor;
}

}  // namespace kd52l
