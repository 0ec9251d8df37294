// Places, locators, distances, bearings and routes: known locator centres
// and distances between well-known places.

#include "model/geo.h"

#include <gtest/gtest.h>

#include <string>

namespace kd52l {
namespace {

TEST(Geo, LocatorsGiveTheCentreOfTheirSquare) {
  struct Case {
    std::string locator;
    double lat, lon;
  };
  const Case cases[] = {
      {"JO01", 51.5, 1.0},
      {"DM65", 35.5, -107.0},
      {"FN31pr", 41.729167, -72.708333},
      {"fn31PR", 41.729167, -72.708333},
      {"IO91wm", 51.520833, -0.125},
      {"IO91wm48", 51.535417, -0.129167},
      {"AA00aa00", -89.997917, -179.995833},
      {"RR99xx99", 89.997917, 179.995833},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locator);
    const auto centre = LocatorCentre(c.locator);
    ASSERT_TRUE(centre);
    EXPECT_NEAR(centre->lat, c.lat, 1e-6);
    EXPECT_NEAR(centre->lon, c.lon, 1e-6);
  }
  for (const std::string bad : {"", "JO0", "JO01a", "JS01", "JO0A", "IO91wz", "IO91wm4", "IO91wm4x",
                                "IO91wm48aa", "35.0,-106"})
    EXPECT_FALSE(LocatorCentre(bad)) << bad;
  // A 4-character square is one degree of latitude: its centre stands for
  // places up to about 55 km away.
  EXPECT_NEAR(LocatorUncertaintyKm(4), 55.6, 0.1);
  EXPECT_NEAR(LocatorUncertaintyKm(6), 2.3, 0.1);
}

TEST(Geo, GreatCircleDistancesAndBearingsOfKnownPlaces) {
  struct Case {
    const char* name;
    GeoPoint a, b;
    double km, bearing;
  };
  const Case cases[] = {
      {"LondonParis", {51.5074, -0.1278}, {48.8566, 2.3522}, 343.556, 148.116},
      {"AlbuquerqueSantaFe", {35.0844, -106.6504}, {35.6870, -105.9378}, 93.075, 43.747},
      {"OneDegreeNorth", {0, 0}, {1, 0}, 111.195, 0},
      {"OneDegreeWestOnTheEquator", {0, 0}, {0, -1}, 111.195, 270},
      {"SamePlace", {35, -106}, {35, -106}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(DistanceKm(c.a, c.b), c.km, 0.001);
    EXPECT_NEAR(BearingDegrees(c.a, c.b), c.bearing, 0.001);
  }
  EXPECT_EQ(CompassPoint(0), "N");
  EXPECT_EQ(CompassPoint(148), "SE");
  EXPECT_EQ(CompassPoint(350), "N");
  EXPECT_EQ(CompassPoint(270), "W");
}

TEST(Geo, ARoutesNearestLegAndThePositionAlongIt) {
  // Due north along the meridian 106 W, then due east along 36 N.
  const std::vector<GeoPoint> route = {{35, -106}, {36, -106}, {36, -105}};
  const double degree = 111.19493;  // one degree of a great circle
  struct Case {
    const char* name;
    GeoPoint point;
    double km, along;
    int leg;
  };
  const Case cases[] = {
      {"BesideTheFirstLeg", {35.5, -105.9}, 9.0514, 0.5 * degree, 0},
      {"BeforeTheStart", {34.5, -106}, 0.5 * degree, 0, 0},
      {"OnTheTurn", {36, -106}, 0, degree, 0},
      // The leg is a great circle, which bows north of the parallel.
      {"BesideTheSecondLeg", {36.1, -105.5}, 11.004, degree + 44.979, 1},
      {"BeyondTheEnd", {36, -104.5}, 44.98, degree + 89.96, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const RoutePosition at = PositionOnRoute(route, c.point);
    EXPECT_NEAR(at.distanceKm, c.km, 0.05);
    EXPECT_NEAR(at.alongKm, c.along, 0.2);
    EXPECT_EQ(at.leg, c.leg);
  }
  // A single place: the distance to it.
  const RoutePosition one = PositionOnRoute({{35, -106}}, {36, -106});
  EXPECT_NEAR(one.distanceKm, degree, 0.01);
  EXPECT_EQ(one.alongKm, 0);
}

TEST(Geo, PlacesAndRadiiAsPeopleWriteThem) {
  EXPECT_EQ(ParseCoordinates("35.08,-106.65"), (GeoPoint{35.08, -106.65}));
  EXPECT_EQ(ParseCoordinates(" 35.08 , -106.65 "), (GeoPoint{35.08, -106.65}));
  EXPECT_EQ(ParseCoordinates("-33.9 151.2"), (GeoPoint{-33.9, 151.2}));
  for (const char* bad : {"91,0", "0,181", "35.08", "abc,def", "", "DM65"})
    EXPECT_FALSE(ParseCoordinates(bad)) << bad;

  struct Case {
    const char* text;
    double km;
  };
  for (const Case& c : {Case{"50km", 50}, Case{"30mi", 48.28032}, Case{"12.5 KM", 12.5},
                        Case{"50", 50}, Case{" 10 mi ", 16.09344}}) {
    const auto km = ParseRadiusKm(c.text);
    ASSERT_TRUE(km) << c.text;
    EXPECT_NEAR(*km, c.km, 1e-9) << c.text;
  }
  for (const char* bad : {"", "km", "-5km", "0", "50 furlongs", "fifty"})
    EXPECT_FALSE(ParseRadiusKm(bad)) << bad;
}

}  // namespace
}  // namespace kd52l
