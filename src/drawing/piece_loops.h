#ifndef VELUNOR_DRAWING_PIECE_LOOPS_H_
#define VELUNOR_DRAWING_PIECE_LOOPS_H_

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "drawing/hole_pieces.h"
#include "entity/entity_records.h"

namespace velunor {

// Joins the pieces of one space (a block definition, or the entities) end to end, in the order
// they come, into chains, and takes a chain that closes into a loop for a hole where it lies on
// one circle: every point of it within the tolerance of its pieces (kOnCircle, kSplineOnCircle),
// its curved pieces of that one circle, and, where its sides are straight, at least
// kFewestPolygonSides sides alike (a regular polygon: the circle through its vertices). Ends meet
// where they are one point but for the noise of arithmetic (kEndsMeet of their size); a chain
// that meets anything it cannot be one circle with is dead, and takes nothing more. Each end is
// found in a hash of its point: the work is linear in the pieces. At most kMostChains open chains
// are held, those that took a piece last: the pieces of one loop stand near each other in the
// file (exporters write a hole's pieces one after the other), and a drawing of millions of lines
// takes no more memory than one of a few (some 300 bytes a chain held, its points aside).
class PieceLoops {
 public:
  static constexpr double kEndsMeet = 1e-9;
  static constexpr std::size_t kMostChains = 4096;

  // A hole that a loop draws: its circle (centre at the plane's z, normal +Z) with the shape of
  // its pieces, the layer of its first piece and the handles of all, "+" between.
  struct Loop {
    CircleEntity circle;
    std::string layer;
    std::string handles;
  };

  void Add(HolePiece piece);
  // The holes of the loops closed, in the order of their first pieces; the chains are dropped.
  std::vector<Loop> Finish();

 private:
  struct Chain {
    PlanePoint ends[2];
    double z = 0;
    std::vector<PlanePoint> points;     // between its ends: the joints and a polyline's vertices
    std::optional<PlaneCircle> circle;  // of its curved pieces: arcs, bulged segments, splines
    double tolerance = kOnCircle;
    std::uint32_t straight_sides = 0;
    double side = 0;
    std::uint8_t kinds = 0;  // a bit for each HolePiece::Kind
    std::string layer;
    std::string handles;
    std::uint64_t first = 0;    // the place of its first piece
    std::uint64_t touched = 0;  // the place of the last piece it took
    bool alive = true;
    bool held = false;
  };
  struct Key {
    std::uint64_t x, y, z;
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    std::size_t operator()(const Key& k) const;
  };
  // The open chains' ends by the keys of their points: open addressing, for an end is looked up,
  // added and taken out for nearly every piece.
  class EndIndex {
   public:
    const std::uint32_t* Find(const Key& key) const;
    void TryEmplace(const Key& key, std::uint32_t value);
    void Erase(const Key& key, std::uint32_t value);

   private:
    struct Slot {
      Key key;
      std::uint32_t value = 0;
      bool used = false;
    };
    std::size_t Home(const Key& key) const { return KeyHash()(key) & (slots_.size() - 1); }
    void Grow();

    std::vector<Slot> slots_ = std::vector<Slot>(1024);
    std::size_t used_ = 0;
  };

  static Key KeyOf(const PlanePoint& p, double z);
  // The key of a point in units of 2^(exponent - 22).
  static Key KeyAt(const PlanePoint& p, double z, int exponent);
  // A chain into a free place; a chain out of its place, which is free again.
  std::uint32_t Place(Chain chain);
  Chain Release(std::uint32_t index);
  // The chain end at `p`, if an open chain ends there: chain index * 2 + which end.
  std::optional<std::uint32_t> EndAt(const PlanePoint& p, double z) const;
  void Index(std::uint32_t chain);
  void Unindex(std::uint32_t chain, int end);
  // Takes `from` into `into`, which it meets at `into`'s end `at`; a dead one stays dead.
  void Merge(std::uint32_t into, int at, Chain& from, int from_end);
  bool Fits(const Chain& a, const Chain& b) const;
  static bool OnCircle(const Chain& chain, const PlaneCircle& circle, double tolerance);
  void Close(std::uint32_t chain);
  // Marks the chain as the newest, and lets go of the oldest past kMostChains.
  void Touch(std::uint32_t chain);

  std::vector<Chain> chains_;
  std::vector<std::uint32_t> free_;  // places in chains_ of chains taken or closed
  EndIndex ends_;
  // Chains by the piece they took, oldest first; an entry whose chain took one since is stale.
  std::deque<std::pair<std::uint32_t, std::uint64_t>> by_age_;
  std::vector<std::pair<std::uint64_t, Loop>> loops_;
  std::uint64_t pieces_ = 0;
  std::uint64_t open_ = 0;
};

}  // namespace velunor

#endif  // VELUNOR_DRAWING_PIECE_LOOPS_H_
