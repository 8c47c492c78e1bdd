#!/usr/bin/env bash
# Opens a preview in a real browser (headless Chromium) and checks its pixels: each hole's centre in
# its tool's colour, as the SVG says, and the outline grey; a picture that the browser cannot draw,
# or draws wrong, fails. Then preview_in_a_browser.mjs drives the browser over more previews
# (framing, units, rings, labels, zoom and pan, colours) through puppeteer-core, which
# scripts/bootstrap installs beside it; skipped where it is missing.
# Usage: preview_in_a_browser.sh VELUNOR_CONVERT
set -euo pipefail
converter=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "preview_in_a_browser: $*" >&2
  exit 1
}

# Three holes of two diameters on a plate of four lines, in millimetres.
pairs() { printf '%s\r\n' "$@"; }
{
  pairs 0 SECTION 2 HEADER 9 '$INSUNITS' 70 4 0 ENDSEC 0 SECTION 2 ENTITIES
  for line in "0 0 100 0" "100 0 100 60" "100 60 0 60" "0 60 0 0"; do
    read -r x1 y1 x2 y2 <<<"$line"
    pairs 0 LINE 8 PLATE 10 "$x1" 20 "$y1" 11 "$x2" 21 "$y2"
  done
  for hole in "20 20 4" "80 20 4" "50 40 10"; do
    read -r x y d <<<"$hole"
    pairs 0 CIRCLE 8 HOLES 10 "$x" 20 "$y" 40 "$(awk "BEGIN { print $d / 2 }")"
  done
  pairs 0 ENDSEC 0 EOF
} >"$work/plate.dxf"
"$converter" -q --columns=tool,x,y,d --layers=HOLES --preview="$work/plate.svg" "$work/plate.dxf" ||
  fail "the conversion failed"

HOME=$work chromium --headless --no-sandbox --disable-gpu --hide-scrollbars \
  --user-data-dir="$work/profile" --window-size=1123,794 --screenshot="$work/plate.png" \
  "file://$work/plate.svg" >/dev/null 2>&1 || fail "chromium could not take the screenshot"
[ -s "$work/plate.png" ] || fail "chromium wrote no screenshot"

pixel() { convert "$work/plate.png" -format "%[hex:p{$1,$2}]" info: | cut -c1-6; }
holes=0
while read -r cx cy fill; do
  x=$(printf '%.0f' "$cx") y=$(printf '%.0f' "$cy")
  seen=$(pixel "$x" "$y")
  [ "$seen" = "${fill#\#}" ] || fail "the hole at ($x, $y) is $seen, not its tool's ${fill#\#}"
  holes=$((holes + 1))
done < <(sed -n 's/.*<circle class="hole" cx="\([0-9.]*\)" cy="\([0-9.]*\)" r="[0-9.]*" fill="\(#[0-9A-F]*\)".*/\1 \2 \3/p' "$work/plate.svg")
[ "$holes" -eq 3 ] || fail "$holes holes drawn, not 3"
# The two tools have colours of their own.
[ "$(grep -o 'class="hole"[^>]*fill="#[0-9A-F]*"' "$work/plate.svg" | grep -o '#[0-9A-F]*' | sort -u | wc -l)" -eq 2 ] ||
  fail "the two tools do not have two colours"

# The plate's bottom edge: grey somewhere across it, half-way along.
read -r x1 y1 x2 y2 < <(sed -n 's/.*<path class="outline" d="M\([0-9.]*\) \([0-9.]*\)L\([0-9.]*\) \([0-9.]*\)M.*/\1 \2 \3 \4/p' "$work/plate.svg")
x=$(awk "BEGIN { printf \"%.0f\", ($x1 + $x2) / 2 }") y=$(printf '%.0f' "$y1")
grey=""
for dy in -1 0 1; do
  seen=$(pixel "$x" $((y + dy)))
  r=${seen:0:2} g=${seen:2:2} b=${seen:4:2}
  if [ "$r" = "$g" ] && [ "$g" = "$b" ] && [ $((16#$r)) -lt 240 ]; then grey=yes; fi
done
[ -n "$grey" ] || fail "no grey outline at ($x, $y)"
echo "preview_in_a_browser: 3 holes in their tools' colours and a grey outline, as Chromium draws them"

here=$(dirname "$0")
[ -d "$here/node_modules/puppeteer-core" ] || { echo "preview_in_a_browser: no puppeteer-core: skipped"; exit 77; }
HOME=$work node "$here/preview_in_a_browser.mjs" "$(realpath "$converter")" "$work"
