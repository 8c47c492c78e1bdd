// Writes a realistic ASCII DXF drawing of about the size asked for, the same bytes for the same
// seed: HEADER, TABLES, BLOCKS, then ENTITIES of which about 30% are circles among lines, arcs,
// lightweight polylines with many vertices and texts, then OBJECTS and EOF. CR LF line ends.
// With "inserts", nine entities in ten are INSERTs of a block of ten circles, each turned by its
// own angle: the drawing for converting with --world.
//
//   generate_dxf SIZE_IN_MB OUTPUT [SEED [inserts]]

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

namespace {

// Streams a drawing to the output as pairs of group code and value, without building it in memory
// first. DxfWriter formats the pairs, while DrawingGenerator chooses the content, drawing from one
// seeded engine and numbering handles from one counter. Main calls the sections in file order;
// because they share engine and counter, moving a call or adding a draw changes what follows. The
// target size is tested only between entities, so the other sections are written in full however
// small it is.
class DxfWriter {
 public:
  explicit DxfWriter(std::FILE* out) : out_(out) {}
  void Group(int code, const std::string& value) {
    std::fprintf(out_, "%3d\r\n%s\r\n", code, value.c_str());
  }
  void Number(int code, double value, int decimals) {
    std::fprintf(out_, "%3d\r\n%.*f\r\n", code, decimals, value);
  }
  void Hex(int code, unsigned value) { std::fprintf(out_, "%3d\r\n%X\r\n", code, value); }
  // The position includes bytes still in the stdio buffer, so no flush is needed before comparing
  // sizes.
  long Size() const { return std::ftell(out_); }

 private:
  std::FILE* out_;
};

class DrawingGenerator {
 public:
  DrawingGenerator(DxfWriter& dxf, unsigned seed, bool inserts)
      : dxf_(dxf), random_(seed), inserts_(inserts) {}

  void Header() {
    dxf_.Group(0, "SECTION");
    dxf_.Group(2, "HEADER");
    dxf_.Group(9, "$ACADVER");
    dxf_.Group(1, "AC1015");
    dxf_.Group(9, "$DWGCODEPAGE");
    dxf_.Group(3, "ANSI_932");
    for (const char* name : {"$EXTMIN", "$EXTMAX", "$INSBASE"}) {
      dxf_.Group(9, name);
      Point(10);
    }
    dxf_.Group(0, "ENDSEC");
  }

  void Tables() {
    dxf_.Group(0, "SECTION");
    dxf_.Group(2, "TABLES");
    dxf_.Group(0, "TABLE");
    dxf_.Group(2, "LAYER");
    // Common picks layers with random_() % 12, so this count and that divisor must change
    // together.
    for (int i = 0; i < 12; ++i) {
      dxf_.Group(0, "LAYER");
      dxf_.Hex(5, ++handle_);
      dxf_.Group(100, "AcDbSymbolTableRecord");
      dxf_.Group(100, "AcDbLayerTableRecord");
      dxf_.Group(2, "LAYER-" + std::to_string(i));
      dxf_.Group(70, "0");
      // Colours cycle through 1 to 7: layer 6 gets 7 and layer 7 gets 1 again.
      dxf_.Group(62, std::to_string(1 + i % 7));
      dxf_.Group(6, "CONTINUOUS");
    }
    dxf_.Group(0, "ENDTAB");
    dxf_.Group(0, "ENDSEC");
  }

  void Blocks() {
    dxf_.Group(0, "SECTION");
    dxf_.Group(2, "BLOCKS");
    // The INSERTs written name only BOLT-CIRCLE, so entities in these blocks are never placed in
    // the drawing.
    for (int b = 0; b < 20; ++b) {
      dxf_.Group(0, "BLOCK");
      dxf_.Hex(5, ++handle_);
      dxf_.Group(8, "0");
      dxf_.Group(2, "PART-" + std::to_string(b));
      dxf_.Group(70, "0");
      Point(10);
      for (int e = 0; e < 30; ++e) RandomEntity();
      EndBlock();
    }
    if (inserts_) BoltCircle();
    dxf_.Group(0, "ENDSEC");
  }

  void Entities(long target_size) {
    dxf_.Group(0, "SECTION");
    dxf_.Group(2, "ENTITIES");
    // The target counts the whole file so far, not this section alone. Testing before each entity
    // means the last one may run past it, and no entity is written if the earlier sections already
    // reach it.
    while (dxf_.Size() < target_size) {
      // Without inserts_ the test stops early and takes no draw from the engine.
      if (inserts_ && random_() % 10 != 0) {
        BoltCircleReference();
      } else {
        RandomEntity();
      }
    }
    dxf_.Group(0, "ENDSEC");
  }

  void Objects() {
    dxf_.Group(0, "SECTION");
    dxf_.Group(2, "OBJECTS");
    dxf_.Group(0, "DICTIONARY");
    dxf_.Hex(5, ++handle_);
    dxf_.Group(100, "AcDbDictionary");
    dxf_.Group(3, "ACAD_GROUP");
    dxf_.Hex(350, ++handle_);
    dxf_.Group(0, "ENDSEC");
    dxf_.Group(0, "EOF");
  }

 private:
  void EndBlock() {
    dxf_.Group(0, "ENDBLK");
    dxf_.Hex(5, ++handle_);
    dxf_.Group(8, "0");
  }
  // A block of ten holes on a circle of radius 40 around its base point.
  void BoltCircle() {
    dxf_.Group(0, "BLOCK");
    dxf_.Hex(5, ++handle_);
    dxf_.Group(8, "0");
    dxf_.Group(2, "BOLT-CIRCLE");
    dxf_.Group(70, "0");
    // The base point is the centre of the ring, so an INSERT puts the centre at its own point and
    // turns the holes around it.
    for (int code : {10, 20, 30}) dxf_.Number(code, 0.0, 1);
    for (int hole = 0; hole < 10; ++hole) {
      Common("CIRCLE", "AcDbCircle");
      // The factor is a tenth of a full turn in radians, 36 degrees. Hole 1 lands at 32.360680,
      // 23.511410.
      dxf_.Number(10, 40 * std::cos(hole * 0.6283185307179586), 6);
      dxf_.Number(20, 40 * std::sin(hole * 0.6283185307179586), 6);
      dxf_.Number(30, 0.0, 1);
      dxf_.Number(40, 4.5, 1);
    }
    EndBlock();
  }
  void BoltCircleReference() {
    Common("INSERT", "AcDbBlockReference");
    dxf_.Group(2, "BOLT-CIRCLE");
    Point(10);
    dxf_.Number(50, std::uniform_real_distribution<double>(0, 360)(random_), 3);
  }
  double Coordinate() { return std::uniform_real_distribution<double>(-5000, 5000)(random_); }
  int Decimals() { return std::uniform_int_distribution<int>(1, 10)(random_); }
  // Writes x, y and z under code, code + 10 and code + 20, so Point(11) uses 11, 21 and 31. Only x
  // and y are random; z stays 0.0.
  void Point(int code) {
    dxf_.Number(code, Coordinate(), Decimals());
    dxf_.Number(code + 10, Coordinate(), Decimals());
    dxf_.Number(code + 20, 0.0, 1);
  }
  void Common(const char* type, const char* subclass) {
    dxf_.Group(0, type);
    dxf_.Hex(5, ++handle_);
    dxf_.Hex(330, 0x1F);
    dxf_.Group(100, "AcDbEntity");
    dxf_.Group(8, "LAYER-" + std::to_string(random_() % 12));
    dxf_.Group(100, subclass);
  }
  void RandomEntity() {
    // One draw picks the type by cumulative bounds: 30% circles, 30% lines, 15% arcs, 10%
    // polylines and 15% texts. A new type has to take its share from these bands.
    const unsigned kind = random_() % 100;
    if (kind < 30) {
      Common("CIRCLE", "AcDbCircle");
      Point(10);
      dxf_.Number(40, std::uniform_real_distribution<double>(0.5, 200)(random_), Decimals());
    } else if (kind < 60) {
      Common("LINE", "AcDbLine");
      Point(10);
      Point(11);
    } else if (kind < 75) {
      Common("ARC", "AcDbCircle");
      Point(10);
      dxf_.Number(40, std::uniform_real_distribution<double>(0.5, 200)(random_), Decimals());
      dxf_.Group(100, "AcDbArc");
      // The two angles are drawn independently, so the end may be smaller than the start and the
      // arc then passes through 0 degrees.
      dxf_.Number(50, std::uniform_real_distribution<double>(0, 360)(random_), 4);
      dxf_.Number(51, std::uniform_real_distribution<double>(0, 360)(random_), 4);
    } else if (kind < 85) {
      Common("LWPOLYLINE", "AcDbPolyline");
      // Gives 10 to 199 vertices. The count is written ahead of them, so the loop must write
      // exactly that many.
      const int vertices = 10 + static_cast<int>(random_() % 190);
      dxf_.Group(90, std::to_string(vertices));
      dxf_.Group(70, "0");
      for (int v = 0; v < vertices; ++v) {
        dxf_.Number(10, Coordinate(), Decimals());
        dxf_.Number(20, Coordinate(), Decimals());
      }
    } else {
      Common("TEXT", "AcDbText");
      Point(10);
      dxf_.Number(40, 2.5, 1);
      dxf_.Group(1, "NOTE " + std::to_string(random_() % 100000));
      dxf_.Group(100, "AcDbText");
    }
  }

  DxfWriter& dxf_;
  std::mt19937_64 random_;
  bool inserts_;
  // Incremented before each use, so the first handle written is 101, and the fixed 1F in Common
  // lies below them.
  unsigned handle_ = 0x100;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: generate_dxf SIZE_IN_MB OUTPUT [SEED [inserts]]\n");
    return 2;
  }
  const long target = std::atol(argv[1]) * 1000L * 1000L;
  // Binary mode keeps the explicit CR LF pairs as written on platforms that translate line ends.
  std::FILE* out = std::fopen(argv[2], "wb");
  if (out == nullptr) {
    std::perror(argv[2]);
    return 1;
  }
  // The stream uses this buffer until fclose, so it has to live that long, and setvbuf must come
  // before the first write.
  static char buffer[1 << 20];
  std::setvbuf(out, buffer, _IOFBF, sizeof buffer);
  DxfWriter dxf(out);
  const bool inserts = argc > 4 && std::string(argv[4]) == "inserts";
  DrawingGenerator drawing(dxf, argc > 3 ? static_cast<unsigned>(std::atol(argv[3])) : 1215,
                           inserts);
  drawing.Header();
  drawing.Tables();
  drawing.Blocks();
  drawing.Entities(target);
  drawing.Objects();
  // fclose writes out what is still buffered; if that fails, the exit status is 1.
  return std::fclose(out) == 0 ? 0 : 1;
}
