// Holes drawn as something other than CIRCLE, and their near misses, worked out by hand.

#include "drawing/hole_shapes.h"

#include <gtest/gtest.h>

#include <numbers>
#include <vector>

namespace velunor {
namespace {

using Kind = ShapeHole::Kind;

// Centre and radius are the same for every arc, so the angles alone decide the kind.
ArcEntity Arc(double start, double end) {
  ArcEntity arc;
  arc.circle.centre = {1, 2, 3};
  arc.circle.radius = 4;
  arc.start_degrees = start;
  arc.end_degrees = end;
  return arc;
}

// The sweep counts, not the angles themselves: -90 to 270 is 360 degrees, and equal angles mean a
// full turn. From 350 to 10 is only 20 degrees. Falling 0.00001 degrees short is already too much,
// while 1e-10 over is accepted.
TEST(HoleOfArc, OnlyAFullTurn) {
  const struct {
    double start, end;
    Kind kind;
  } cases[] = {
      {0, 360, Kind::kHole},       {10, 10, Kind::kHole},
      {-90, 270, Kind::kHole},     {0, 720, Kind::kHole},
      {0, 359.99999, Kind::kNone}, {0, 180, Kind::kNone},
      {350, 10, Kind::kNone},      {0, 360.0000000001, Kind::kHole},
  };
  for (const auto& c : cases) {
    const ShapeHole hole = HoleOfArc(Arc(c.start, c.end));
    EXPECT_EQ(hole.kind, c.kind) << c.start << " to " << c.end;
    if (hole.kind == Kind::kHole) {
      EXPECT_EQ(hole.circle.radius, 4);
      EXPECT_EQ(hole.circle.shape, Shape::kArc);
    }
  }
}

// A polyline of the vertices (x, y, bulge) given.
PolylineEntity Polyline(std::vector<PolylineVertex> vertices, std::int32_t flags,
                        double width = 0) {
  PolylineEntity polyline;
  for (std::size_t i = 0; i < vertices.size() && i < PolylineEntity::kMostVertices; ++i) {
    polyline.vertices[i] = vertices[i];
  }
  // The true number of vertices, even when the loop above stopped at kMostVertices, so a longer
  // polyline can still be told from one that fits.
  polyline.vertex_count = static_cast<std::int64_t>(vertices.size());
  polyline.flags = flags;
  polyline.constant_width = width;
  polyline.elevation = 7;
  return polyline;
}

// A bulge is the tangent of a quarter of the arc's angle, so 1 is a half turn and 0.999 only about
// 179.9 degrees. Two half turns between (0, 0) and (0, 4) make a circle of centre (0, 2) and
// radius 2. With bulges 1 and -1 both arcs lie on the same side and enclose nothing.
TEST(HoleOfPolyline, TwoHalfTurnsOrThreeVerticesThatClose) {
  // This double is not equal to -1, so the bulges need a tolerance, though one too narrow to let
  // 0.999 through.
  const double b = -0.9999999999999999;  // as an exporter writes -1
  const struct {
    const char* name;
    PolylineEntity polyline;
    Kind kind;
  } cases[] = {
      {"closed, bulges 1", Polyline({{0, 0, 1}, {0, 4, 1}}, 1), Kind::kHole},
      {"closed, bulges nearly -1", Polyline({{0, 0, b}, {0, 4, b}}, 129), Kind::kHole},
      {"three vertices, the last repeating the first",
       Polyline({{0, 0, 1}, {0, 4, 1}, {0, 0, 0}}, 0), Kind::kHole},
      {"bulges 0.999", Polyline({{0, 0, 0.999}, {0, 4, 0.999}}, 1), Kind::kNone},
      {"bulges 1 and -1", Polyline({{0, 0, 1}, {0, 4, -1}}, 1), Kind::kNone},
      {"two vertices, not closed", Polyline({{0, 0, 1}, {0, 4, 1}}, 0), Kind::kNone},
      {"three vertices that do not close", Polyline({{0, 0, 1}, {0, 4, 1}, {1, 0, 0}}, 1),
       Kind::kNone},
      {"four vertices", Polyline({{0, 0, 1}, {0, 4, 1}, {0, 0, 1}, {0, 4, 1}}, 1), Kind::kNone},
      {"one point twice", Polyline({{2, 2, 1}, {2, 2, 1}}, 1), Kind::kNone},
      {"a dot drawn with a width", Polyline({{0, 0, 1}, {0, 4, 1}}, 1, 0.5), Kind::kWithWidth},
      {"a width at a vertex", Polyline({{0, 0, 1, 0.2, 0.2}, {0, 4, 1}}, 1), Kind::kWithWidth},
  };
  for (const auto& c : cases) {
    const ShapeHole hole = HoleOfPolyline(c.polyline);
    EXPECT_EQ(hole.kind, c.kind) << c.name;
    // An outline with a width still carries its circle, so it is checked like a hole.
    if (hole.kind != Kind::kNone) {
      EXPECT_EQ(hole.circle.centre.x, 0) << c.name;
      EXPECT_EQ(hole.circle.centre.y, 2) << c.name;
      EXPECT_EQ(hole.circle.centre.z, 7) << c.name << ": at the elevation";
      EXPECT_EQ(hole.circle.radius, 2) << c.name;
      EXPECT_EQ(hole.circle.shape, Shape::kLwPolyline) << c.name;
    }
  }
  // Bit 1 closes the polyline and 16 marks a polygon mesh; the same vertices count again once 16
  // is cleared below.
  PolylineEntity mesh = Polyline({{0, 0, 1}, {0, 4, 1}}, 1 | 16);
  mesh.lightweight = false;
  EXPECT_EQ(HoleOfPolyline(mesh).kind, Kind::kNone) << "a mesh is no outline";
  mesh.flags = 1;
  EXPECT_EQ(HoleOfPolyline(mesh).circle.shape, Shape::kPolyline);
}

TEST(HoleOfEllipse, RatioOneOverTheFullRange) {
  const double pi = std::numbers::pi;
  const struct {
    double ratio, start, end;
    Kind kind;
  } cases[] = {
      {1, 0, 2 * pi, Kind::kHole},
      {1, pi, 3 * pi, Kind::kHole},
      {1 + 1e-10, 0, 2 * pi, Kind::kHole},
      {0.999, 0, 2 * pi, Kind::kNone},
      {1, 0, pi, Kind::kNone},
  };
  for (const auto& c : cases) {
    EllipseEntity ellipse;
    ellipse.centre = {3, 4, 5};
    // Its length is the radius: the square root of 36 + 64 is 10.
    ellipse.major_axis = {0, 6, 8};
    ellipse.ratio = c.ratio;
    ellipse.start_parameter = c.start;
    ellipse.end_parameter = c.end;
    const ShapeHole hole = HoleOfEllipse(ellipse);
    EXPECT_EQ(hole.kind, c.kind) << c.ratio << " " << c.start << " " << c.end;
    if (hole.kind == Kind::kHole) {
      EXPECT_EQ(hole.circle.radius, 10);
      EXPECT_EQ(hole.circle.centre.x, 3) << "with extrusion +Z, the centre exactly";
    }
  }
  // Extrusion (0, 0, -1): object x is world -x and object z world -z.
  EllipseEntity mirrored;
  // The ellipse's centre is in world coordinates and the circle's in object coordinates, so (3, 4,
  // 5) becomes (-3, 4, -5); y is the axis both share.
  mirrored.centre = {3, 4, 5};
  mirrored.extrusion = {0, 0, -1};
  const ShapeHole hole = HoleOfEllipse(mirrored);
  EXPECT_EQ(hole.circle.centre.x, -3);
  EXPECT_EQ(hole.circle.centre.y, 4);
  EXPECT_EQ(hole.circle.centre.z, -5);
}

}  // namespace
}  // namespace velunor
