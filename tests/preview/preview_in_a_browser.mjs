// Opens previews in a real browser (Debian's chromium, headless, driven by puppeteer-core) and
// checks what a person checking a part would: the part fills the view though it lies far from the
// origin; the outline and a hole coincide on an inch drawing written in millimetres; a small hole
// inside a large ring shows its own mark and its own tooltip; no two row numbers overlap where holes
// are dense; the wheel zooms about the pointer, a drag pans and the fit control restores the view;
// eight tools have eight colours.
//   node preview_in_a_browser.mjs CONVERTER WORKDIR
import { execFileSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';

const require = createRequire(import.meta.url);
const puppeteer = require('puppeteer-core');
const [converter, work] = process.argv.slice(2);
const failures = [];
const check = (ok, what) => { if (!ok) failures.push(what); };

// A drawing of pairs, CR LF, in `insunits`.
function drawing(insunits, entities) {
  const pairs = [0, 'SECTION', 2, 'HEADER', 9, '$INSUNITS', 70, insunits, 0, 'ENDSEC',
                 0, 'SECTION', 2, 'ENTITIES', ...entities, 0, 'ENDSEC', 0, 'EOF'];
  return pairs.join('\r\n') + '\r\n';
}
const circle = (x, y, r, layer = 'HOLES') => [0, 'CIRCLE', 8, layer, 10, x, 20, y, 30, 0, 40, r];
const line = (x1, y1, x2, y2) => [0, 'LINE', 8, 'PLATE', 10, x1, 20, y1, 11, x2, 21, y2];
const square = (x, y, w, h) => [...line(x, y, x + w, y), ...line(x + w, y, x + w, y + h),
                                ...line(x + w, y + h, x, y + h), ...line(x, y + h, x, y)];

function preview(name, dxf, options) {
  writeFileSync(`${work}/${name}.dxf`, dxf);
  execFileSync(converter, ['-q', ...options, `--preview=${work}/${name}.svg`,
                           '-o', `${work}/${name}.csv`, `${work}/${name}.dxf`]);
  return `file://${work}/${name}.svg`;
}

const browser = await puppeteer.launch({
  executablePath: '/usr/bin/chromium', headless: true,
  args: ['--no-sandbox', '--disable-gpu', `--user-data-dir=${work}/profile`],
});
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 1123, height: 794 });
  const open = async (url) => { await page.goto(url); await page.waitForSelector('#view'); };
  const box = (selector) => page.$eval(selector, (e) => {
    const r = e.getBoundingClientRect();
    return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width,
             height: r.height, x: r.left + r.width / 2, y: r.top + r.height / 2 };
  });
  const view = { left: 24, top: 24, right: 799, bottom: 740 };  // the drawing's part of the page

  // A 100 x 50 plate at x 51932: it fills the view, whatever the origin.
  await open(preview('far', drawing(4, [...square(51932, 20000, 100, 50), ...circle(51942, 20010, 2)]),
                     ['--units=mm', '--columns=x,y,d', '--order=drill']));
  const plate = await box('.outline');
  check(plate.width > 0.8 * (view.right - view.left) || plate.height > 0.8 * (view.bottom - view.top),
        `the far plate fills ${plate.width} x ${plate.height} of the view`);
  const pointed = await page.$$eval('.origin .arrow', (a) => a.map((e) => getComputedStyle(e).visibility));
  check(pointed.includes('visible'), 'the far origin is not pointed to');

  // An inch drawing in millimetres: the square round the hole is the hole's ring.
  await open(preview('inch', drawing(1, [...square(9, 9, 2, 2), ...circle(10, 10, 1)]),
                     ['--units=mm', '--columns=x,y,d']));
  const ring = await box('circle.hole');
  const outline = await box('.outline');
  check(Math.abs(ring.left - outline.left) < 1.5 && Math.abs(ring.right - outline.right) < 1.5 &&
        Math.abs(ring.top - outline.top) < 1.5 && Math.abs(ring.bottom - outline.bottom) < 1.5,
        `the hole ${JSON.stringify(ring)} is not on its outline ${JSON.stringify(outline)}`);

  // A counterbore: a hole of 3 inside a ring of 60; the small one shows its own mark and tooltip.
  await open(preview('counterbore', drawing(4, [...circle(50, 50, 30), ...circle(50, 50, 1.5),
                                                ...circle(0, 0, 30), ...circle(100, 100, 30)]),
                     ['--units=mm', '--columns=tool,x,y,d']));
  const small = await page.$$eval('circle.hole', (holes) => holes
    .map((h) => ({ r: +h.getAttribute('r'), title: h.querySelector('title').textContent,
                   x: h.getBoundingClientRect().left + h.getBoundingClientRect().width / 2,
                   y: h.getBoundingClientRect().top + h.getBoundingClientRect().height / 2 }))
    .sort((a, b) => a.r - b.r)[0]);
  const under = await page.evaluate(({ x, y, r }) => {
    const at = document.elementFromPoint(x + r * 0.7, y);
    return at && at.closest('circle.hole') ? at.closest('circle.hole').querySelector('title').textContent : '';
  }, small);
  check(under === small.title, `inside the small hole the pointer finds "${under}", not "${small.title}"`);
  const [centreColour, smallColour] = await page.evaluate(({ x, y, r }) => {
    const at = document.elementFromPoint(x, y);
    const ring = document.elementFromPoint(x + r * 0.7, y).closest('circle.hole');
    return [at && at.classList.contains('centre') ? at.getAttribute('stroke') : '',
            ring.getAttribute('stroke')];
  }, small);
  check(centreColour === smallColour,
        `the mark at the small hole's centre is ${centreColour}, not its own ${smallColour}`);

  // A dense sheet: 40 x 40 holes 1 apart on a 40-unit plate; no two row numbers overlap.
  const dense = [];
  for (let i = 0; i < 40; ++i) for (let j = 0; j < 40; ++j) dense.push(...circle(i, j, 0.2));
  await open(preview('dense', drawing(4, dense), ['--units=mm', '--columns=x,y']));
  const labels = await page.$$eval('#labels text', (ts) => ts.map((t) => {
    const r = t.getBoundingClientRect();
    return [r.left, r.top, r.right, r.bottom];
  }));
  let overlaps = 0;
  for (let a = 0; a < labels.length; ++a) {
    for (let b = a + 1; b < labels.length; ++b) {
      const [l1, t1, r1, b1] = labels[a], [l2, t2, r2, b2] = labels[b];
      if (l1 < r2 - 0.5 && l2 < r1 - 0.5 && t1 < b2 - 0.5 && t2 < b1 - 0.5) ++overlaps;
    }
  }
  check(labels.length > 50 && overlaps === 0, `${labels.length} labels, ${overlaps} overlapping`);
  const legend = await page.$eval('.legend', (g) => g.textContent);
  check(/row numbers left out/.test(legend), 'the legend does not say row numbers were left out');

  // Zoom about the pointer, pan by a drag, fit again: a known hole's mark and label follow.
  await open(preview('zoom', drawing(4, [...square(0, 0, 100, 60), ...circle(20, 20, 2),
                                         ...circle(80, 40, 2)]), ['--units=mm', '--columns=x,y']));
  const marks = () => page.$$eval('circle.hole', (hs) => hs.map((h) => {
    const r = h.getBoundingClientRect();
    return [r.left + r.width / 2, r.top + r.height / 2];
  }));
  const label = () => page.$eval('#labels text', (t) => [+t.getAttribute('x'), +t.getAttribute('y')]);
  const [before, labelBefore] = [await marks(), await label()];
  const pointer = [before[0][0] + 30, before[0][1] - 20];
  await page.mouse.move(...pointer);
  await page.mouse.wheel({ deltaY: -500 });  // e times
  await new Promise((r) => setTimeout(r, 100));
  const zoomed = await marks();
  const e = Math.E;
  for (let i = 0; i < 2; ++i) {
    const expected = [pointer[0] + (before[i][0] - pointer[0]) * e, pointer[1] + (before[i][1] - pointer[1]) * e];
    check(Math.hypot(zoomed[i][0] - expected[0], zoomed[i][1] - expected[1]) < 1.5,
          `hole ${i} went to ${zoomed[i]}, not ${expected}, on a zoom about the pointer`);
  }
  const labelZoomed = await label();
  check(Math.abs(labelZoomed[0] - (pointer[0] + (labelBefore[0] - pointer[0]) * e)) < 1.5,
        'the row number did not follow its hole');
  const fontSize = await page.$eval('#labels text', (t) => getComputedStyle(t).fontSize);
  check(fontSize === '8px', `the row numbers took the zoom: ${fontSize}`);
  await page.mouse.move(400, 300);
  await page.mouse.down();
  await page.mouse.move(450, 280, { steps: 4 });
  await page.mouse.up();
  const panned = await marks();
  check(Math.abs(panned[0][0] - zoomed[0][0] - 50) < 1 && Math.abs(panned[0][1] - zoomed[0][1] + 20) < 1,
        `a drag of (50, -20) moved the hole by (${panned[0][0] - zoomed[0][0]}, ${panned[0][1] - zoomed[0][1]})`);
  await page.click('#fit');
  const fitted = await marks();
  check(Math.hypot(fitted[0][0] - before[0][0], fitted[0][1] - before[0][1]) < 0.5,
        'the fit control did not restore the view');
  await page.mouse.wheel({ deltaY: -300 });
  await page.keyboard.press('0');
  const keyed = await marks();
  check(Math.hypot(keyed[0][0] - before[0][0], keyed[0][1] - before[0][1]) < 0.5,
        'the key 0 did not restore the view');

  // Eight tools, eight colours.
  const tools = [];
  for (let t = 0; t < 8; ++t) tools.push(...circle(t * 10, 0, 0.5 + t * 0.5));
  await open(preview('tools', drawing(4, tools), ['--units=mm', '--columns=tool,x,y,d']));
  const colours = await page.$$eval('circle.hole', (hs) => [...new Set(hs.map((h) => h.getAttribute('stroke')))]);
  check(colours.length === 8, `eight tools in ${colours.length} colours`);
} finally {
  await browser.close();
}
if (failures.length > 0) {
  console.error(failures.map((f) => `preview_in_a_browser: ${f}`).join('\n'));
  process.exit(1);
}
console.log('preview_in_a_browser: framing, units, rings, labels, zoom, pan, fit and colours as Chromium draws them');
