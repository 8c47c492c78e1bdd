#!/usr/bin/env bash
# The Excellon drill file of a drill job, read by a PCB viewer: gerbv writes it again, and its holes
# and tools are those of the CSV of the same job, in its order, within the format's digits; and it
# draws a dot at each hole. Skipped where gerbv is missing (scripts/bootstrap installs it).
#   excellon_in_gerbv.sh CONVERTER
set -euo pipefail
converter=$1
command -v gerbv >/dev/null || { echo "excellon_in_gerbv: no gerbv: skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "excellon_in_gerbv: $*" >&2; exit 1; }

pairs() { while [ $# -gt 0 ]; do printf '%s\r\n%s\r\n' "$1" "$2"; shift 2; done; }
{
  pairs 0 SECTION 2 HEADER 9 '$INSUNITS' 70 4 0 ENDSEC 0 SECTION 2 ENTITIES
  for hole in "10 10 1.6" "90 10 1.6" "10.25 40.5 3.2" "90 40 3.2" "50 25 6.5" "-12.125 7 1.6"; do
    read -r x y r <<<"$hole"
    pairs 0 CIRCLE 8 HOLES 10 "$x" 20 "$y" 40 "$r"
  done
  pairs 0 ENDSEC 0 EOF
} >"$work/plate.dxf"
"$converter" -q --format=excellon --units=mm "$work/plate.dxf" || fail "the conversion failed"
"$converter" -q --units=mm --order=drill --columns=tool,x,y,d -o "$work/plate.csv" "$work/plate.dxf"
[ -s "$work/plate.drl" ] || fail "no drill file"

timeout 60 gerbv -x drill -o "$work/back.drl" "$work/plate.drl" >/dev/null 2>&1 || fail "gerbv could not read it"
timeout 60 gerbv -x png -o "$work/plate.png" "$work/plate.drl" >/dev/null 2>&1 || fail "gerbv could not draw it"
[ -s "$work/plate.png" ] || fail "gerbv drew nothing"
# A dot at each hole: as many bright blobs on the black board as holes (they lie well apart).
if command -v convert >/dev/null; then
  dots=$(convert "$work/plate.png" -colorspace gray -threshold 10% \
    -define connected-components:verbose=true -connected-components 8 null: | grep -c 'gray(255)')
  [ "$dots" = "$(grep -c '^X' "$work/plate.drl")" ] || fail "gerbv drew $dots dots"
fi

python3 - "$work/back.drl" "$work/plate.csv" <<'PY' || fail "the holes read back differ from the CSV"
import re, sys
back = open(sys.argv[1]).read().split()
inch = any(line.startswith("INCH") for line in back)
scale = 25.4 if inch else 1.0
tools, holes, tool = {}, [], None
def number(digits):  # gerbv writes leading zeros kept, 2.4 (inches) or 3.3 (millimetres)
    sign = -1 if digits.startswith("-") else 1
    digits = digits.lstrip("+-")
    return sign * int(digits) / (10 ** (4 if inch else 3)) if "." not in digits else sign * float(digits)
for line in back:
    m = re.fullmatch(r"T(\d+)C([\d.]+)", line)
    if m: tools[m.group(1)] = float(m.group(2)) * scale; continue
    m = re.fullmatch(r"T(\d+)", line)
    if m: tool = m.group(1); continue
    m = re.fullmatch(r"X([-+\d.]+)Y([-+\d.]+)", line)
    if m: holes.append((tools[tool], number(m.group(1)) * scale, number(m.group(2)) * scale))
rows = [line.split(",") for line in open(sys.argv[2], encoding="cp932").read().splitlines()[1:]]
csv = [(float(d), float(x), float(y)) for _, x, y, d in rows]
assert len(holes) == len(csv), (holes, csv)
for (d1, x1, y1), (d2, x2, y2) in zip(holes, csv):
    # gerbv writes places in inches to four decimals (0.00254 mm), tools to three (0.0254 mm)
    assert abs(d1 - d2) < 0.013 and abs(x1 - x2) < 0.003 and abs(y1 - y2) < 0.003, ((d1, x1, y1), (d2, x2, y2))
PY
echo "excellon_in_gerbv: $(grep -c '^X' "$work/plate.drl") holes read back as written"
