#ifndef VELUNOR_CONVERSION_PREVIEW_FILE_H_
#define VELUNOR_CONVERSION_PREVIEW_FILE_H_

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "conversion/conversion_request.h"
#include "csv/written_rows.h"
#include "preview/preview_picture.h"
#include "reader/dxf_text_reader.h"
#include "text/message.h"

namespace velunor {

struct Conversion;

// The most holes a preview marks: past them, the legend says how many more there are.
inline constexpr std::uint64_t kMostMarkedHoles = 1'000'000;

// What a conversion wrote and left out, recorded for its preview as the writers tell it.
class PictureRecorder : public WrittenRows {
 public:
  void Written(double x, double y, double d, std::string_view layer, std::uint32_t tool) override;
  // Makes room for the holes to come at once: a list grown by doubling would take up to three
  // times their room while it copies.
  void Coming(std::uint64_t rows) override;
  void Concentric() override;
  void Hidden() override;
  void NotTaken(double x, double y, double d, HoleFate why) override;

  std::vector<PreviewHole>& holes() { return holes_; }
  const std::vector<std::pair<PreviewLeftOut, HoleFate>>& left_out() const { return left_out_; }
  std::uint64_t unmarked() const { return unmarked_; }

 private:
  std::vector<PreviewHole> holes_;
  std::set<std::string, std::less<>> layers_;  // of the holes, each kept once
  std::vector<std::pair<PreviewLeftOut, HoleFate>> left_out_;
  std::uint64_t rows_ = 0;
  std::uint64_t unmarked_ = 0;  // holes and shapes past kMostMarkedHoles
};

// A preview that needs the drawing read a second time, from a source that cannot be.
class PreviewNeedsAFile : public MessageError {
 public:
  PreviewNeedsAFile();
};

// Writes the preview of the conversion of the drawing open in `reader` to `fd`: its outline (read
// again from where `reader` began), what `recorder` holds, and a legend in the words of
// `request.translate`. Throws PreviewNeedsAFile for a source that is no regular file, and what
// reading and writing throw.
void WritePreview(const DxfTextReader& reader, const ConversionRequest& request,
                  PictureRecorder& recorder, const Conversion& result, int fd,
                  const std::string& name);

}  // namespace velunor

#endif  // VELUNOR_CONVERSION_PREVIEW_FILE_H_
