#pragma once
// Places on the Earth for choosing repeaters near a place or along a road:
// decimal coordinates, Maidenhead locators, great-circle distance and
// bearing, a route's nearest leg, and a radius as people write it.

#include <optional>
#include <string_view>
#include <vector>

namespace kd52l {

inline constexpr double kEarthRadiusKm = 6371.0;  // mean radius
inline constexpr double kKmPerMile = 1.609344;

struct GeoPoint {
  double lat = 0;  // degrees, north positive
  double lon = 0;  // degrees, east positive
  bool operator==(const GeoPoint&) const = default;
};

// "35.08,-106.65" (also with blanks, or a blank instead of the comma):
// latitude then longitude in decimal degrees; nullopt outside ±90 / ±180.
std::optional<GeoPoint> ParseCoordinates(std::string_view text);

// The centre of a Maidenhead locator of 4, 6 or 8 characters, any case
// ("FN31", "FN31pr", "IO91wm48"); nullopt for anything else.
std::optional<GeoPoint> LocatorCentre(std::string_view locator);
// Half the north-south extent of a locator's square in km: how far the
// centre may lie from the place it stands for (about 55 km for 4 characters).
double LocatorUncertaintyKm(int characters);

// Great-circle distance (haversine, mean Earth radius) in km.
double DistanceKm(GeoPoint a, GeoPoint b);
// Initial bearing from `from` to `to`, degrees clockwise from north, 0..360.
double BearingDegrees(GeoPoint from, GeoPoint to);
// "N", "NE", ... for a bearing.
std::string_view CompassPoint(double bearing);

// Where a point lies against a route of places in order: its great-circle
// distance to the nearest leg (a single place: to that place) and how far
// along the route the nearest point of that leg lies.
struct RoutePosition {
  double distanceKm = 0;
  double alongKm = 0;
  int leg = 0;  // 0 = from the first place to the second
};
RoutePosition PositionOnRoute(const std::vector<GeoPoint>& route, GeoPoint point);

// "50km", "30mi", "12.5 km", "50" (km): the radius in km; nullopt for
// anything else, zero or negative.
std::optional<double> ParseRadiusKm(std::string_view text);

}  // namespace kd52l
