#ifndef VELUNOR_CONVERSION_TWO_CORE_SCAN_H_
#define VELUNOR_CONVERSION_TWO_CORE_SCAN_H_

#include <cstddef>

#include "reader/dxf_text_reader.h"
#include "scan/circle_extraction.h"
#include "text/byte_sink.h"

namespace velunor {

// WriteCirclesAsCsv on two cores, for a large file: this thread reads the file, passes over the
// pairs and finds the circles (ScanCircles, ReadCircleTexts), and hands their values on in
// batches of about `batch_bytes`; a second thread reads the numbers and writes the CSV
// (CircleTextBatch::Write).
//
// The threads share nothing but the queue of batches, under one mutex:
// - this thread alone reads the file and the sink's header; the second alone writes the circles
//   to the sink, batch after batch in file order, and this thread touches the sink again only
//   once the second has ended (joined);
// - at most kBatches batches are full or being filled, so memory stays flat;
// - a failure of the second thread (a write error) stops this one at its next batch; a failure of
//   this one (a read error, a file cut short or changed, a line too long) lets the second write
//   the circles ended before it, then ends it. The failure that comes first in the file is thrown,
//   as on one thread; and since the circles reach the sink in the order and the pieces of one
//   thread, so does every byte that a failure leaves written.
// Gives what WriteCirclesAsCsv gives, byte for byte.
class TwoCoreScan {
 public:
  static constexpr std::size_t kBatches = 4;
  static constexpr std::size_t kDefaultBatchBytes = 64 * 1024;
  // Files smaller than this are converted on one thread: a thread does not pay for itself there.
  static constexpr std::int64_t kSmallestFile = 4 << 20;

  // Whether the file open in `reader` is a regular file large enough for two cores.
  static bool Pays(const DxfTextReader& reader);

  // `rows`, where given, is told of each circle written, on the second thread.
  static FlatCircles Write(DxfTextReader& reader, ByteSink& sink, char separator,
                           std::string_view header = kCsvHeader,
                           std::size_t batch_bytes = kDefaultBatchBytes,
                           WrittenRows* rows = nullptr);
};

}  // namespace velunor

#endif  // VELUNOR_CONVERSION_TWO_CORE_SCAN_H_
