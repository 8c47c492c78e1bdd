#ifndef VELUNOR_READER_ENTITY_RECORDS_H_
#define VELUNOR_READER_ENTITY_RECORDS_H_

#include <string>
#include <variant>

namespace velunor {

struct Vector3 {
  double x = 0;
  double y = 0;
  double z = 0;
};

// A CIRCLE: centre in its object coordinates.
struct CircleEntity {
  Vector3 centre;
  double radius = 0;
  Vector3 extrusion{0, 0, 1};
};

// Where a block reference puts the content of its block (see PlacementOf).
struct BlockReference {
  Vector3 insertion_point;
  Vector3 scale{1, 1, 1};
  double rotation_degrees = 0;
  Vector3 extrusion{0, 0, 1};
};

// Where an INSERT (or MINSERT) places its block: once, or as an array of rows and columns. The
// counts are whole numbers of at least 1.
struct ArrayReference {
  BlockReference reference;
  double columns = 1;
  double rows = 1;
  double column_spacing = 0;
  double row_spacing = 0;
};

// An INSERT or MINSERT: the name of its block, as written, and where it places it.
struct InsertEntity {
  std::string block_name;
  ArrayReference placement;
};

// A DIMENSION, ACAD_TABLE or other entity whose graphics are an anonymous block that it shows.
struct GraphicsEntity {
  std::string block_name;
};

// BLOCK, which starts a block definition, and ENDBLK, which ends it.
struct BlockStart {
  std::string name;
  Vector3 base_point;
};
struct BlockEnd {};

// An entity of a kind that no scan uses.
struct OtherEntity {};

// The kinds of entity that the scans read. A new kind is one record here, its groups in
// entity_reader.cpp, and its case where a scan places it.
using Entity =
    std::variant<OtherEntity, CircleEntity, InsertEntity, GraphicsEntity, BlockStart, BlockEnd>;

}  // namespace velunor

#endif  // VELUNOR_READER_ENTITY_RECORDS_H_
