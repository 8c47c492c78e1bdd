#include "drawing/outline_geometry.h"

namespace velunor {
namespace {

// The points from `from` to `to` along a polyline's segment of bulge `bulge`, `from` left out.
// `from` is a copy: it is mostly the last of `points`, which the appending may move.
void AppendBulge(const Vector3 from, const Vector3& to, double bulge, Stroke& points) {
  const double dx = to.x - from.x, dy = to.y - from.y;
  const double chord = std::hypot(dx, dy);
  if (std::fabs(bulge) < 1e-9 || chord == 0) {
    points.push_back(to);
    return;
  }
  const double offset = chord / 2 * (1 - bulge * bulge) / (2 * bulge);
  const Vector3 centre{(from.x + to.x) / 2 - dy / chord * offset,
                       (from.y + to.y) / 2 + dx / chord * offset, from.z};
  const double radius = std::hypot(from.x - centre.x, from.y - centre.y);
  const double sweep = 4 * std::atan(bulge);
  const double start = std::atan2(from.y - centre.y, from.x - centre.x);
  const int segments =
      std::max(1, static_cast<int>(std::ceil(std::fabs(sweep) / (2 * kPi) * kSegmentsPerTurn)));
  for (int i = 1; i <= segments; ++i) {
    const double angle = start + sweep * i / segments;
    points.push_back(i == segments ? to
                                   : Vector3{centre.x + radius * std::cos(angle),
                                             centre.y + radius * std::sin(angle), from.z});
  }
}

}  // namespace

// The points of an arc of a circle in its plane, from `start` to `end` radians counterclockwise.
Stroke ArcPoints(const Vector3& centre, double radius, double start, double end) {
  return Swept(start, end, [&](double angle) {
    return Vector3{centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle),
                   centre.z};
  });
}

Stroke PolylinePoints(const std::vector<Vertex>& vertices, double elevation, bool closed) {
  Stroke points;
  if (vertices.empty()) return points;
  points.push_back({vertices[0].x, vertices[0].y, elevation});
  const std::size_t links = closed ? vertices.size() : vertices.size() - 1;
  for (std::size_t i = 0; i < links; ++i) {
    const Vertex& to = vertices[(i + 1) % vertices.size()];
    AppendBulge(points.back(), {to.x, to.y, elevation}, vertices[i].bulge, points);
  }
  return points;
}

// A B-spline (rational where weights are given) at `samples` points over its knots' range, by de
// Boor's algorithm; none where its knots do not fit its control points, or where its degree is
// beyond what drawings use (each point costs the square of the degree): then its control points
// stand in.
Stroke SplinePoints(int degree, const std::vector<double>& knots,
                    const std::vector<Vector3>& controls, const std::vector<double>& weights) {
  const std::size_t n = controls.size();
  if (degree < 1 || degree > kHighestSplineDegree || n < static_cast<std::size_t>(degree) + 1 ||
      knots.size() != n + static_cast<std::size_t>(degree) + 1) {
    return {};
  }
  const auto p = static_cast<std::size_t>(degree);
  const double first = knots[p], last = knots[n];
  if (!(last > first)) return {};
  const std::size_t samples = std::min(kMostSplinePoints, (n - p) * kSegmentsPerSpan + 1);
  Stroke points;
  std::vector<double> d(4 * (p + 1));
  std::size_t k = p;  // the knot span of u, which only grows
  for (std::size_t s = 0; s < samples; ++s) {
    const double u = first + (last - first) * static_cast<double>(s) / (samples - 1);
    while (k + 1 < n && knots[k + 1] <= u) ++k;
    for (std::size_t j = 0; j <= p; ++j) {
      const Vector3& c = controls[j + k - p];
      const double w = weights.size() == n ? weights[j + k - p] : 1;
      d[4 * j] = c.x * w, d[4 * j + 1] = c.y * w, d[4 * j + 2] = c.z * w, d[4 * j + 3] = w;
    }
    for (std::size_t r = 1; r <= p; ++r) {
      for (std::size_t j = p; j >= r; --j) {
        const double span = knots[j + 1 + k - r] - knots[j + k - p];
        const double alpha = span == 0 ? 0 : (u - knots[j + k - p]) / span;
        for (int c = 0; c < 4; ++c)
          d[4 * j + c] = (1 - alpha) * d[4 * (j - 1) + c] + alpha * d[4 * j + c];
      }
    }
    const double w = d[4 * p + 3] == 0 ? 1 : d[4 * p + 3];
    points.push_back({d[4 * p] / w, d[4 * p + 1] / w, d[4 * p + 2] / w});
  }
  return points;
}

// An MTEXT's text without its formatting codes: paragraphs and line breaks as blanks, the codes
// with arguments (\f...; \H...;) and the braces of groups left out.
std::string PlainText(std::string_view text) {
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '{' || c == '}') continue;
    if (c != '\\' || i + 1 == text.size()) {
      plain += c;
      continue;
    }
    const char code = text[++i];
    if (code == 'P' || code == 'n' || code == '~') {
      plain += ' ';
    } else if (code == '\\' || code == '{' || code == '}') {
      plain += code;
    } else if (std::string_view("ACcFfHhLlOoKkQqTtWwp").find(code) != std::string_view::npos) {
      const std::size_t end = text.find(';', i);
      if (code != 'L' && code != 'l' && code != 'O' && code != 'o' && code != 'K' && code != 'k') {
        i = end == std::string_view::npos ? text.size() : end;
      }
    } else {
      plain += '\\';
      plain += code;
    }
  }
  return plain;
}

// A TEXT's special characters as they show: %%d a degree sign, %%c a diameter sign, %%p plus or
// minus, %%% a percent sign; the underline and overline switches (%%u, %%o) show nothing.
std::string WithSpecialCharacters(std::string_view text) {
  std::string shown;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.substr(i, 2) != "%%" || i + 2 >= text.size()) {
      shown += text[i];
      continue;
    }
    switch (text[i + 2]) {
      case 'd':
      case 'D': shown += "\xC2\xB0"; break;
      case 'c':
      case 'C': shown += "\xC3\x98"; break;
      case 'p':
      case 'P': shown += "\xC2\xB1"; break;
      case '%': shown += '%'; break;
      case 'u':
      case 'U':
      case 'o':
      case 'O': break;
      default: shown += text.substr(i, 3);
    }
    i += 2;
  }
  return shown;
}

}  // namespace velunor
