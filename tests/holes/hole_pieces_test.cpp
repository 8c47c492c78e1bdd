// Holes drawn in pieces, as polygons and as splines: each kind, both ways round, with the noise of
// six decimals, through blocks; and the shapes that are no holes.

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "listed_holes.h"

namespace velunor {
namespace {

using testing::Dxf;
using testing::ListHoles;

constexpr double kPi = std::numbers::pi;

// Rounding to six decimals puts each coordinate off by up to 0.0000005, which is the noise the
// joining of pieces and the fitting of a circle must bear. The buffer is ample for the small
// numbers used here, and snprintf would cut a longer one short rather than write past the end.
std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.6f", value);
  return text;
}

// With an empty handle, group 5 is left out altogether. Only tests that list handles need it.
std::string Line(double x0, double y0, double x1, double y1, const std::string& handle = "") {
  std::string line = Dxf({{"  0", "LINE"}});
  if (!handle.empty()) line += Dxf({{"  5", handle}});
  return line +
         Dxf({{" 10", Number(x0)}, {" 20", Number(y0)}, {" 11", Number(x1)}, {" 21", Number(y1)}});
}

// Angles are in degrees and run counterclockwise from `from` to `to`. `extra` is added as it
// stands, so it must hold whole groups, each line with its own "\r\n"; it is used to give an arc
// an extrusion.
std::string Arc(double x, double y, double r, double from, double to, const char* extra = "") {
  return Dxf({{"  0", "ARC"},
              {" 10", Number(x)},
              {" 20", Number(y)},
              {" 40", Number(r)},
              {" 50", Number(from)},
              {" 51", Number(to)}}) +
         extra;
}

// The vertices of a regular polygon of `sides` around (x, y), from the angle `turn` (in turns).
std::vector<std::pair<double, double>> Vertices(int sides, double x, double y, double r,
                                                double turn = 0) {
  std::vector<std::pair<double, double>> vertices;
  for (int i = 0; i < sides; ++i) {
    // The cast keeps the division from being one of integers, which would be 0 for every i and put
    // all the vertices in one place. With 16 sides and no turn, i = 4 gives a quarter turn and the
    // vertex (x, y + r).
    const double a = 2 * kPi * (turn + static_cast<double>(i) / sides);
    vertices.emplace_back(x + r * std::cos(a), y + r * std::sin(a));
  }
  return vertices;
}

// Its sides as LINEs, every other one drawn backwards where `mixed`; one vertex moved outwards by
// `off` of the radius.
std::string PolygonOfLines(int sides, double x, double y, double r, bool mixed = false,
                           double off = 0) {
  auto v = Vertices(sides, x, y, r);
  // Moved before the sides are made, so both sides that meet here end at the same moved point. The
  // chain still closes, and only the fit to the circle is spoilt.
  v[0].first += off * r;
  std::string lines;
  for (int i = 0; i < sides; ++i) {
    // The remainder leads the last side back to vertex 0. The pair holds copies, so swapping the
    // ends turns this one side round and leaves the vertices as they are for the next.
    auto [a, b] = std::pair{v[i], v[(i + 1) % sides]};
    if (mixed && i % 2 == 1) std::swap(a, b);
    lines += Line(a.first, a.second, b.first, b.second, "L" + std::to_string(i));
  }
  return lines;
}

std::string ClosedPolyline(int sides, double x, double y, double r) {
  // The closed flag in group 70 draws the last side, so the first vertex is not written again at
  // the end.
  std::string polyline = Dxf({{"  0", "LWPOLYLINE"}, {" 90", std::to_string(sides)}, {" 70", "1"}});
  for (const auto& [vx, vy] : Vertices(sides, x, y, r)) {
    polyline += Dxf({{" 10", Number(vx)}, {" 20", Number(vy)}});
  }
  return polyline;
}

// A quarter of a circle as a SPLINE: rational (exact), or the cubic that approximates it.
std::string QuarterSpline(double x, double y, double r, int quarter, bool rational) {
  // Quarter q runs from q to q + 1 right angles. Neighbouring quarters work out their shared end
  // from the same angle, give or take rounding, so the four join into a circle.
  const double a = quarter * kPi / 2, b = a + kPi / 2;
  const auto at = [&](double angle, double scale) {
    return std::pair{x + scale * r * std::cos(angle), y + scale * r * std::sin(angle)};
  };
  std::vector<std::pair<double, double>> controls;
  std::string spline = Dxf({{"  0", "SPLINE"}, {" 70", rational ? "12" : "8"}});
  if (rational) {
    spline += Dxf({{" 71", "2"}});
    // The middle control point is where the tangents at both ends meet, at the square root of 2
    // times the radius. With a weight of cos 45 degrees, about 0.7071, the curve is an exact arc.
    // For quarter 0 and radius 2.5 the points are (2.5, 0), (2.5, 2.5) and (0, 2.5).
    controls = {at(a, 1), at(a + kPi / 4, std::sqrt(2.0)), at(b, 1)};
    for (const char* knot : {"0", "0", "0", "1", "1", "1"}) spline += Dxf({{" 40", knot}});
    for (const double w : {1.0, std::sqrt(0.5), 1.0}) spline += Dxf({{" 41", Number(w)}});
  } else {
    constexpr double k = 0.5522847498;  // the cubic nearest to a quarter circle
    spline += Dxf({{" 71", "3"}});
    const auto [ax, ay] = at(a, 1);
    const auto [bx, by] = at(b, 1);
    // The inner control points lie along the tangents, k times the radius from each end. For
    // quarter 0 and radius 2.5 they are (2.5, 1.380712) and (1.380712, 2.5). This curve leaves the
    // true circle by a little under 0.03 percent of the radius, which must still count as a hole.
    controls = {{ax, ay},
                {ax - k * r * std::sin(a), ay + k * r * std::cos(a)},
                {bx + k * r * std::sin(b), by - k * r * std::cos(b)},
                {bx, by}};
    for (const char* knot : {"0", "0", "0", "0", "1", "1", "1", "1"})
      spline += Dxf({{" 40", knot}});
  }
  for (const auto& [cx, cy] : controls) spline += Dxf({{" 10", Number(cx)}, {" 20", Number(cy)}});
  return spline;
}

// A closed rational SPLINE of a whole circle: nine control points on a square, knots in quarters.
std::string CircleSpline(double x, double y, double r) {
  // A spline needs as many knots as control points plus the degree plus one: here 9 + 2 + 1 = 12.
  // Each inner knot stands twice, which makes the curve pass through the control point where two
  // quarters meet.
  std::string spline = Dxf({{"  0", "SPLINE"}, {" 70", "11"}, {" 71", "2"}});
  for (const char* knot :
       {"0", "0", "0", "0.25", "0.25", "0.5", "0.5", "0.75", "0.75", "1", "1", "1"}) {
    spline += Dxf({{" 40", knot}});
  }
  // The first and the last point are the same, which closes the curve. The points at even places
  // lie on the circle, those at odd places on the corners of the square around it.
  const double corners[9][2] = {{1, 0},   {1, 1},  {0, 1},  {-1, 1}, {-1, 0},
                                {-1, -1}, {0, -1}, {1, -1}, {1, 0}};
  for (int i = 0; i < 9; ++i) {
    // The corners take the weight of a quarter arc's middle point, the points on the circle a
    // weight of 1. With equal weights the curve would bulge away from the circle.
    spline += Dxf({{" 41", i % 2 == 1 ? Number(std::sqrt(0.5)) : "1"}});
  }
  for (const auto& c : corners) {
    spline += Dxf({{" 10", Number(x + r * c[0])}, {" 20", Number(y + r * c[1])}});
  }
  return spline;
}

HoleListOptions Shapes() {
  HoleListOptions holes =
      testing::Options({Column::kX, Column::kY, Column::kDiameter, Column::kShape});
  holes.shapes = true;
  // Few enough digits for the noise of six decimals to round away, so that the rows can say a
  // plain 0 and 5.
  holes.digits = 4;
  return holes;
}

// Every case draws the same hole, 5 across about the origin, so the rows differ only in the shape
// named. That name tells how the pieces were put together.
TEST(HolePieces, EachKindOfPieceDrawsAHole) {
  std::string quarters, approximated;
  for (int q = 0; q < 4; ++q) {
    quarters += QuarterSpline(0, 0, 2.5, q, true);
    approximated += QuarterSpline(0, 0, 2.5, q, false);
  }
  std::string open_polylines;
  for (int half = 0; half < 2; ++half) {  // two halves of a 32-gon, as open polylines
    open_polylines += Dxf({{"  0", "LWPOLYLINE"}, {" 90", "17"}, {" 70", "0"}});
    // The second half starts half a turn on. Each half has 17 vertices for its 16 sides, so the
    // end of one is the start of the other, and they join at 0 and at 180 degrees.
    const auto v = Vertices(32, 0, 0, 2.5, half * 0.5);
    for (int i = 0; i <= 16; ++i) {
      const auto& p = v[i % 32];
      open_polylines += Dxf({{" 10", Number(p.first)}, {" 20", Number(p.second)}});
    }
  }
  // In the case with a mirrored system, the extrusion of -Z turns x round, so an angle t is seen
  // at 180 - t. The arc from 180 to 300 thus covers 240 to 360, run the other way, and fills the
  // gap left by the first two.
  const struct {
    const char* what;
    std::string entities;
    const char* row;
  } cases[] = {
      {"16 LINEs", PolygonOfLines(16, 0, 0, 2.5), "0,0,5,\"LINES\"\r\n"},
      {"128 LINEs, every other one backwards", PolygonOfLines(128, 0, 0, 2.5, true),
       "0,0,5,\"LINES\"\r\n"},
      {"a closed polyline of 24 sides", ClosedPolyline(24, 0, 0, 2.5), "0,0,5,\"POLYGON\"\r\n"},
      {"two open polylines", open_polylines, "0,0,5,\"POLYGON\"\r\n"},
      {"two half ARCs", Arc(0, 0, 2.5, 0, 180) + Arc(0, 0, 2.5, 180, 360), "0,0,5,\"ARCS\"\r\n"},
      {"three ARCs, one backwards in a mirrored system",
       Arc(0, 0, 2.5, 0, 120) + Arc(0, 0, 2.5, 120, 240) +
           Arc(0, 0, 2.5, 180, 300, "210\r\n0\r\n220\r\n0\r\n230\r\n-1\r\n"),
       "0,0,5,\"ARCS\"\r\n"},
      {"a closed rational SPLINE", CircleSpline(0, 0, 2.5), "0,0,5,\"SPLINE\"\r\n"},
      {"four rational SPLINE quarters", quarters, "0,0,5,\"SPLINES\"\r\n"},
      {"four cubic SPLINE quarters", approximated, "0,0,5,\"SPLINES\"\r\n"},
  };
  for (const auto& c : cases) {
    // Joining needs pieces that may have been read on different threads, so the same single row
    // must come out on one and on two.
    for (const unsigned threads : {1u, 2u}) {
      EXPECT_EQ(ListHoles(testing::Entities(c.entities), Shapes(), true, threads).csv, c.row)
          << c.what;
    }
  }
}

// Each shape comes close to a hole and fails in one respect: it does not close, it is not round,
// or it has too few sides to be told from a drawn polygon.
TEST(HolePieces, ShapesThatAreNoHoles) {
  // A closed chain whose arcs have equal radii but centres 5 apart.
  const std::string slot =
      Arc(0, 0, 1, 90, 270) + Arc(5, 0, 1, 270, 90) + Line(0, 1, 5, 1) + Line(0, -1, 5, -1);
  const std::string rounded_rectangle =
      Arc(1, 1, 1, 180, 270) + Line(1, 0, 9, 0) + Arc(9, 1, 1, 270, 360) + Line(10, 1, 10, 4) +
      Arc(9, 4, 1, 0, 90) + Line(9, 5, 1, 5) + Arc(1, 4, 1, 90, 180) + Line(0, 4, 0, 1);
  std::string star;
  // The inner vertices are turned by half of the step of 1/8, so all sixteen sides are equally
  // long and meet end to end. Only the two radii, 3 and 1.5, show that this is no circle.
  auto outer = Vertices(8, 0, 0, 3), inner = Vertices(8, 0, 0, 1.5, 1.0 / 16);
  for (int i = 0; i < 8; ++i) {
    star += Line(outer[i].first, outer[i].second, inner[i].first, inner[i].second);
    star +=
        Line(inner[i].first, inner[i].second, outer[(i + 1) % 8].first, outer[(i + 1) % 8].second);
  }
  std::string open = PolygonOfLines(16, 0, 0, 2.5);
  // Cuts from the start of the last LINE to the end of the text, which leaves 15 sides. The text
  // searched for must match how the groups are written; if it were not found, erase would throw
  // and the test would fail.
  open.erase(open.rfind("  0\r\nLINE"));  // its last side left out
  std::string gap;
  const auto v = Vertices(16, 0, 0, 2.5);
  for (int i = 0; i < 16; ++i) {
    const auto& a = v[i];
    const auto& b = v[(i + 1) % 16];
    // The last side ends at x = 2.25 instead of 2.5, so it stops 0.25 short of the first vertex.
    // All sixteen sides are there, unlike in the open chain.
    gap += Line(a.first, a.second, i == 15 ? b.first * 0.9 : b.first, b.second);
  }
  // The hexagon is tried both as lines and as one polyline, since each takes its own way to being
  // a polygon. The arcs of one centre cover 300 of 360 degrees. The vertex off the circle is out
  // by 0.025, far more than the noise of six decimals.
  const struct {
    const char* what;
    std::string entities;
  } cases[] = {
      {"a slot", slot},
      {"a rounded rectangle", rounded_rectangle},
      {"an obround of two half ARCs apart", Arc(0, 0, 1, 90, 270) + Arc(0.5, 0, 1, 270, 90)},
      {"a hexagon", PolygonOfLines(6, 0, 0, 2)},
      {"a closed polyline of six sides", ClosedPolyline(6, 0, 0, 2)},
      {"a star of sixteen sides", star},
      {"an open chain", open},
      {"a chain with a gap", gap},
      {"ARCs of one centre that do not close", Arc(0, 0, 2, 0, 120) + Arc(0, 0, 2, 120, 300)},
      {"a vertex off the circle", PolygonOfLines(16, 0, 0, 2.5, false, 0.01)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ListHoles(testing::Entities(c.entities), Shapes()).csv, "") << c.what;
  }
}

// A hole drawn in pieces in a block is placed as its circles are: moved, scaled, mirrored, arrayed,
// through an extrusion of -Z; its layer "0" takes the reference's, its handles those of the pieces.
TEST(HolePieces, PlacedThroughBlocks) {
  // Sixteen sides of radius 1 about the block's origin, so a reference with no scale gives a
  // diameter of 2 at its own place.
  const std::string blocks = testing::Blocks(testing::Block("POLY", PolygonOfLines(16, 0, 0, 1)));
  // Scaling by 2 makes the diameter 4. Mirroring turns the order of the sides round but leaves a
  // centre at the origin where it is, so x stays 10. The array places two columns 5 apart and must
  // give two holes, with no pieces joined across them. Under an extrusion of -Z, the x of 3 is
  // seen at -3.
  const struct {
    const char* what;
    std::string reference;
    const char* rows;
  } cases[] = {
      {"moved and scaled",
       Dxf({{"  0", "INSERT"},
            {"  2", "POLY"},
            {" 10", "10"},
            {" 20", "5"},
            {" 41", "2"},
            {" 42", "2"}}),
       "10,5,4,\"LINES\"\r\n"},
      {"mirrored", Dxf({{"  0", "INSERT"}, {"  2", "POLY"}, {" 10", "10"}, {" 41", "-1"}}),
       "10,0,2,\"LINES\"\r\n"},
      {"an array of two", Dxf({{"  0", "MINSERT"}, {"  2", "POLY"}, {" 70", "2"}, {" 44", "5"}}),
       "0,0,2,\"LINES\"\r\n5,0,2,\"LINES\"\r\n"},
      {"through an extrusion of -Z",
       Dxf({{"  0", "INSERT"}, {"  2", "POLY"}, {" 10", "3"}, {"230", "-1"}}),
       "-3,0,2,\"LINES\"\r\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ListHoles(blocks + testing::Entities(c.reference), Shapes()).csv, c.rows) << c.what;
  }
  HoleListOptions text = testing::Options({Column::kLayer, Column::kHandle});
  text.shapes = true;
  // The lines of the block name no layer, so they lie on "0" and take "DRILL" from this reference.
  const std::string on_layer =
      Dxf({{"  0", "INSERT"}, {"  5", "R"}, {"  8", "DRILL"}, {"  2", "POLY"}});
  // The handle is the path through the reference, then the handles of all the pieces joined by
  // "+", in the order of the sides. A hole in pieces can so be traced back to each line that draws
  // it.
  EXPECT_EQ(ListHoles(blocks + testing::Entities(on_layer), text).csv,
            "\"DRILL\",\"R/L0+L1+L2+L3+L4+L5+L6+L7+L8+L9+L10+L11+L12+L13+L14+L15\"\r\n");
}

}  // namespace
}  // namespace velunor
