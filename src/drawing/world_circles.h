#ifndef VELUNOR_DRAWING_WORLD_CIRCLES_H_
#define VELUNOR_DRAWING_WORLD_CIRCLES_H_

#include <cstdint>
#include <string>

#include "csv/csv_writer.h"
#include "csv/hole_sink.h"
#include "drawing/omissions.h"
#include "drawing/reference_walk.h"
#include "drawing/world_scan.h"
#include "entity/reference_copies.h"
#include "reader/dxf_text_reader.h"
#include "reader/parts_in_turn.h"
#include "text/byte_sink.h"
#include "text/message.h"

namespace velunor {

// Writes the CSV of every circle that the drawing shows in model space, in world coordinates:
// the header, then the circles of the ENTITIES section in file order, each INSERT and MINSERT
// expanded into the circles of its block (nested to any depth, array copies rows outer, columns
// inner), every centre taken from its object coordinates to world coordinates. Paper-space
// entities (group 67 = 1) are skipped, and so are the circles in the graphics of dimensions and
// tables (counted). Block names are compared as text decoded from the drawing's charset
// (DrawingCharset of its HEADER). Circles with radius 0 are not written, as in the flat scan; the
// radius written is the length of the image of the radius vector, so it is positive. An entity with
// a value beyond the double range is left out and counted. Reads the BLOCKS section into memory
// (base points, circles and references alone, compactly); entities are written as they are read. A
// block that places no circle is not walked: what its references leave out is counted by
// multiplication. Throws what reading and writing throw, TooLargeBlocks, and TooManyPlacements:
// before anything of a reference is written where its count says so.
// `header`: the header line (kCsvHeader, or the same in another encoding: HeaderLine).
// `most_steps`: the limit of steps (kMostPlacements; tests give smaller ones).
// `rows`, where given, is told of each circle written. A large file's ENTITIES section is split
// between `split.threads` threads (see PartsInTurn), with the same result, byte for byte.
WorldConversion WriteWorldCirclesAsCsv(DxfTextReader& reader, ByteSink& sink, char separator,
                                       std::string_view header = kCsvHeader,
                                       std::uint64_t most_steps = kMostPlacements,
                                       WrittenRows* rows = nullptr, const Split& split = {},
                                       const CircleFormat* format = nullptr);

// The same for a hole list: every hole found, with the shapes that `holes` asks for, is sent to it
// with its layer and handle (decoded), and it writes those it wants. With `world`, blocks placed
// and coordinates taken to world coordinates. An entity on layer "0" inside a block takes the layer
// of the reference that places it, through every level of nesting; a handle of a circle placed
// through blocks is that of the outermost reference, then "/" and each inner reference's and the
// circle's own. Without `world`, only the entities of the ENTITIES section are sent, paper space
// included, with the coordinates as written (as the window's scan writes them; an ELLIPSE's centre
// is in world coordinates there, and every radius is made positive), and no reference is followed:
// what the references would place is counted (HoleFate::kInBlocks). POINT entities are sent as
// holes of radius 0 where the list asks for them. Where the LAYER table has layers that are off or
// frozen, each hole says whether it is hidden: on such a layer (after the layer-0 rule), or placed
// by a reference on a frozen layer at any level. The list is started once the HEADER is read,
// before any hole (its Start may throw), and finished after the last; the holes it leaves out then
// as repeats are counted (HoleFate::kRepeated) and not among the circles written.
WorldConversion WriteHoleListAsCsv(DxfTextReader& reader, HoleSink& holes, bool world,
                                   std::uint64_t most_steps = kMostPlacements,
                                   const Split& split = {});

// The circles that the block references of ENTITIES (not in paper space) would place, through
// every level, as a scan without `world` counts them (HoleFate::kInBlocks); writes nothing.
std::uint64_t CountCirclesInBlocks(DxfTextReader& reader, const Split& split = {});
// The same for the references met by a reading of the entities (WriteCirclesAsCsv with
// count_references): only the sections before the entities are read, for the blocks.
std::uint64_t CountCirclesInBlocks(DxfTextReader& reader, const ReferenceCopies& references);

}  // namespace velunor

#endif  // VELUNOR_DRAWING_WORLD_CIRCLES_H_
