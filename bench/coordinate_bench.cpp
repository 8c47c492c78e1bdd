// CoordinateOf against strtod, and FormatCoordinate against snprintf("%.15G"), on the same
// 10^5 coordinate texts: 6 to 15 significant digits, magnitudes from 1e-6 to 1e9.

#include <benchmark/benchmark.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "numbers/coordinate.h"

namespace {

// Times text to double and double to text on one shared set of texts. Texts() builds the set from
// a fixed seed on its first call, and Values() reads it through CoordinateOf, so both formatting
// benchmarks get identical doubles. Each benchmark fetches its data before the timed loop, which
// keeps the generation out of the measurement. One iteration covers the whole set, hence items are
// iterations times its size.
const std::vector<std::string>& Texts() {
  static const std::vector<std::string> texts = [] {
    std::mt19937_64 random(42);
    std::vector<std::string> result;
    for (int i = 0; i < 100'000; ++i) {
      const int digits = 6 + static_cast<int>(random() % 10);
      const int exponent = -6 + static_cast<int>(random() % 16);
      std::string text = random() % 4 == 0 ? "-" : "";
      std::string mantissa;
      for (int d = 0; d < digits; ++d) mantissa += static_cast<char>('0' + random() % 10);
      // Redrawn from 1 to 9: a leading zero would lower both the magnitude and the number of
      // significant digits.
      mantissa[0] = static_cast<char>('1' + random() % 9);
      // Plain notation, as DXF writers put it: the point placed by the exponent.
      if (exponent >= digits) {
        text += mantissa + std::string(exponent - digits + 1, '0') + ".0";
      } else if (exponent >= 0) {
        // With exponent equal to digits - 1 the second part is empty and the text ends in its
        // point, as in "123456.".
        text += mantissa.substr(0, exponent + 1) + "." + mantissa.substr(exponent + 1);
      } else {
        // Exponent -6 gives five zeros after the point, so the first digit stands for millionths.
        text += "0." + std::string(-exponent - 1, '0') + mantissa;
      }
      result.push_back(text);
    }
    return result;
  }();
  return texts;
}

const std::vector<double>& Values() {
  static const std::vector<double> values = [] {
    std::vector<double> result;
    for (const auto& text : Texts()) result.push_back(velunor::CoordinateOf(text));
    return result;
  }();
  return values;
}

void BM_CoordinateOf(benchmark::State& state) {
  const auto& texts = Texts();
  for (auto _ : state) {
    for (const auto& text : texts) benchmark::DoNotOptimize(velunor::CoordinateOf(text));
  }
  state.SetItemsProcessed(state.iterations() * texts.size());
}
BENCHMARK(BM_CoordinateOf);

void BM_Strtod(benchmark::State& state) {
  const auto& texts = Texts();
  for (auto _ : state) {
    for (const auto& text : texts) benchmark::DoNotOptimize(std::strtod(text.c_str(), nullptr));
  }
  state.SetItemsProcessed(state.iterations() * texts.size());
}
BENCHMARK(BM_Strtod);

void BM_FormatCoordinate(benchmark::State& state) {
  const auto& values = Values();
  char text[velunor::kCoordinateRoom];
  for (auto _ : state) {
    for (double value : values) {
      benchmark::DoNotOptimize(velunor::FormatCoordinate(value, '.', text));
      // DoNotOptimize covers only the returned value; this makes the characters stored in text
      // count as used too.
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(state.iterations() * values.size());
}
BENCHMARK(BM_FormatCoordinate);

void BM_Snprintf(benchmark::State& state) {
  const auto& values = Values();
  char text[32];
  for (auto _ : state) {
    for (double value : values) {
      benchmark::DoNotOptimize(std::snprintf(text, sizeof text, "%.15G", value));
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(state.iterations() * values.size());
}
BENCHMARK(BM_Snprintf);

}  // namespace

BENCHMARK_MAIN();
