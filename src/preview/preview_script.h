#ifndef VELUNOR_PREVIEW_PREVIEW_SCRIPT_H_
#define VELUNOR_PREVIEW_PREVIEW_SCRIPT_H_

namespace velunor {

// The preview's zoom and pan: the wheel zooms about the pointer (never out past the fitted view),
// a drag pans, the fit control or the key 0 fits again. What moves with the drawing is the group
// #view, whose lines and dots keep their width by non-scaling strokes; the row numbers, the origins
// and the scale bar keep their screen size and are moved here. It reads nothing but the picture.
inline constexpr char kPreviewScript[] = R"JS(
(function () {
  var svg = document.documentElement, view = document.getElementById('view');
  if (!view || !svg.createSVGPoint) return;
  var box = view.getAttribute('data-view').split(' ').map(Number);
  var k = 1, tx = 0, ty = 0, drag = null;
  var labels = Array.prototype.slice.call(document.querySelectorAll('#labels text'));
  var at0 = labels.map(function (t) { return [+t.getAttribute('x'), +t.getAttribute('y')]; });
  var origins = Array.prototype.slice.call(document.querySelectorAll('.origin'));
  var bar = document.getElementById('scale');
  function placeOrigin(g) {
    var x = k * +g.getAttribute('data-x') + tx, y = k * +g.getAttribute('data-y') + ty;
    var cx = Math.min(Math.max(x, box[0] + 10), box[2] - 10);
    var cy = Math.min(Math.max(y, box[1] + 10), box[3] - 10);
    var inside = cx === x && cy === y, right = cx > (box[0] + box[2]) / 2;
    g.setAttribute('transform', 'translate(' + cx + ' ' + cy + ')');
    var name = g.querySelector('text');
    name.setAttribute('x', right ? -10 : 10);
    name.setAttribute('y', cy < (box[1] + box[3]) / 2 ? 16 : -8);
    name.setAttribute('text-anchor', right ? 'end' : 'start');
    g.querySelector('.cross').setAttribute('visibility', inside ? 'visible' : 'hidden');
    var arrow = g.querySelector('.arrow');
    arrow.setAttribute('visibility', inside ? 'hidden' : 'visible');
    arrow.setAttribute('transform', 'rotate(' + Math.atan2(y - cy, x - cx) * 180 / Math.PI + ')');
  }
  function placeBar() {
    var ppu = k * +bar.getAttribute('data-ppu'), most = +bar.getAttribute('data-most');
    var longest = most / ppu, power = Math.pow(10, Math.floor(Math.log10(longest)));
    var length = [5, 2, 1].map(function (s) { return s * power; })
                          .filter(function (l) { return l <= longest; })[0] || power / 2;
    bar.querySelector('path').setAttribute('d', 'M0 0V-4V0H' + length * ppu + 'V-4');
    bar.querySelector('text').textContent =
        +length.toPrecision(12) + ' ' + bar.getAttribute('data-unit');
  }
  function apply() {
    view.setAttribute('transform', 'matrix(' + k + ' 0 0 ' + k + ' ' + tx + ' ' + ty + ')');
    for (var i = 0; i < labels.length; ++i) {
      labels[i].setAttribute('x', k * at0[i][0] + tx);
      labels[i].setAttribute('y', k * at0[i][1] + ty);
    }
    origins.forEach(placeOrigin);
    if (bar) placeBar();
  }
  function point(e) {
    var p = svg.createSVGPoint();
    p.x = e.clientX;
    p.y = e.clientY;
    return p.matrixTransform(svg.getScreenCTM().inverse());
  }
  svg.addEventListener('wheel', function (e) {
    e.preventDefault();
    var p = point(e), next = Math.min(Math.max(k * Math.exp(-e.deltaY / 500), 1), 1e7);
    tx = p.x - (p.x - tx) * next / k;
    ty = p.y - (p.y - ty) * next / k;
    k = next;
    if (k === 1) tx = ty = 0;
    apply();
  }, {passive: false});
  svg.addEventListener('mousedown', function (e) {
    if (e.button !== 0) return;
    drag = point(e);
    e.preventDefault();
  });
  window.addEventListener('mousemove', function (e) {
    if (!drag) return;
    var p = point(e);
    tx += p.x - drag.x;
    ty += p.y - drag.y;
    drag = p;
    apply();
  });
  window.addEventListener('mouseup', function () { drag = null; });
  function fit() { k = 1; tx = ty = 0; apply(); }
  document.getElementById('fit').addEventListener('click', fit);
  window.addEventListener('keydown', function (e) { if (e.key === '0') fit(); });
})();
)JS";

}  // namespace velunor

#endif  // VELUNOR_PREVIEW_PREVIEW_SCRIPT_H_
