#!/usr/bin/env bash
# The drilling programs of a table of drill jobs, read by LinuxCNC's own interpreter: rs274 prints
# the machine's canonical moves with the canned cycles expanded, and of every program they drill
# each hole of the CSV of the same job once, at its X and Y, to its depth, tool by tool in the
# CSV's order; every rapid move below the clearance height is vertical and none goes below the R
# plane but back into a hole already drilled; no feed move leaves a hole's axis; tools change in
# ascending order; the interpreter reports no error. A GRBL program holds no canned cycle. Skipped
# where rs274 is missing (scripts/bootstrap installs linuxcnc-uspace).
# The README's example program is one of them.
#   gcode_in_rs274.sh CONVERTER README
set -euo pipefail
converter=$(realpath "$1")
readme=$2
command -v rs274 >/dev/null || { echo "gcode_in_rs274: no rs274: skipped"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "gcode_in_rs274: $*" >&2; exit 1; }

pairs() { while [ $# -gt 0 ]; do printf '%s\r\n%s\r\n' "$1" "$2"; shift 2; done; }
# A plate far from the drawing's 0,0, outlined, with holes of three drills and one drawn twice.
plate() {  # plate INSUNITS
  pairs 0 SECTION 2 HEADER 9 '$INSUNITS' 70 "$1" 0 ENDSEC 0 SECTION 2 ENTITIES
  pairs 0 LWPOLYLINE 8 OUTLINE 90 4 70 1 10 5000 20 -200 10 5100 20 -200 10 5100 20 -150 \
    10 5000 20 -150
  for hole in "5010 -190 1.6" "5090 -190 1.6" "5010.25 -160.5 3.2" "5090 -160 3.2" \
    "5050 -175 6.5" "5012.125 -175 1.6" "5090 -190 1.6"; do
    read -r x y r <<<"$hole"
    pairs 0 CIRCLE 8 HOLES 10 "$x" 20 "$y" 40 "$r"
  done
  pairs 0 ENDSEC 0 EOF
}
# The interpreter's tool table: the tools a program may change to.
for tool in $(seq 1 20); do echo "T$tool P$tool D0 Z0"; done >"$work/tools.tbl"
plate 4 >"$work/mm.dxf"
plate 1 >"$work/in.dxf"

# Each job: its drawing, its unit, its depth, R plane and clearance, and its options.
jobs=(
  "mm mm 3 2 10 --gcode=linuxcnc"
  "mm mm 3 2 10 --gcode=linuxcnc --dwell=0.5 --spindle=1200"
  "mm mm 8 2 10 --gcode=linuxcnc --peck=2.5 --retract-mode=g99"
  "mm mm 3 1 25 --gcode=linuxcnc --retract=1 --clearance=25 --origin=lower-left"
  "mm mm 3 2 10 --gcode=fanuc --peck=1 --origin=center"
  "mm mm 3 2 10 --gcode=fanuc --dwell=0.25"
  "mm mm 3 2 10 --gcode=grbl"
  "mm mm 6 2 10 --gcode=grbl --peck=1.5 --origin=5000,-200 --tool-change=m6 --spindle=8000"
  "mm mm 3 2 10 --gcode=grbl --dwell=0.5 --tool-change=none"
  "in in 0.125 0.1 0.5 --gcode=linuxcnc --peck=0.05 --origin=lower-left"
  "in in 0.125 0.1 0.5 --gcode=grbl --retract-mode=g99 --drills=3.25,6.5,13 --drill-tolerance=0.1"
  "mm mm 3 2 10 --gcode=linuxcnc --drills=3.2,6.5,13,1.6 --tool-change=pause --spindle=900"
)
for job in "${jobs[@]}"; do
  read -r drawing unit depth retract clearance options <<<"$job"
  read -ra options <<<"$options"
  name="$drawing-$unit${options[*]}"
  name=${name//[^a-zA-Z0-9.,=-]/_}
  "$converter" -q --job=drill --units="$unit" --format=gcode --depth="$depth" --feed=100 \
    "${options[@]}" -o "$work/$name.ngc" "$work/$drawing.dxf" || fail "$job: the conversion failed"
  # The CSV of the same job: its holes and tools where the origin and the drills put them.
  placing=()
  for option in "${options[@]}"; do
    [[ $option == --origin=* || $option == --drill* ]] && placing+=("$option")
  done
  "$converter" -q --job=drill --units="$unit" --columns=tool,x,y "${placing[@]}" \
    -o "$work/$name.csv" "$work/$drawing.dxf" || fail "$job: the CSV failed"
  if [[ " ${options[*]} " == *" --gcode=grbl "* ]] && grep -Eq '\bG8[1-9]\b' "$work/$name.ngc"; then
    fail "$job: a GRBL program with a canned cycle"
  fi
  (cd "$work" && timeout 60 rs274 -t tools.tbl -g "$name.ngc" >"$name.moves" 2>&1) ||
    fail "$job: rs274 did not read it: $(grep -iv '^ *[0-9]* N' "$work/$name.moves" | head -3)"
  python3 - "$work/$name.moves" "$work/$name.csv" "$depth" "$retract" "$clearance" \
    <<'PY' || fail "$job: the moves do not drill the CSV's holes"
import re, sys
moves_file, csv_file, depth, retract, clearance = sys.argv[1:]
depth, retract, clearance = float(depth), float(retract), float(clearance)
eps = 2e-4  # rs274 prints four decimals
rows = [line.split(",") for line in open(csv_file, encoding="cp932").read().splitlines()[1:]]
expected = [(int(t.strip('"T')), float(x), float(y)) for t, x, y in rows]
pos, tool, drilled, tools, deepest = None, 0, [], [], {}
for line in open(moves_file):
    if "rror" in line:
        sys.exit("rs274 says: " + line)
    m = re.search(r"(STRAIGHT_TRAVERSE|STRAIGHT_FEED)\(([^)]*)\)", line)
    c = re.search(r"CHANGE_TOOL\((\d+)\)|COMMENT\(\"(?:insert|now) T(\d+)", line)
    if c:
        tool = int(c.group(1) or c.group(2))
        tools.append(tool)
        continue
    if not m:
        continue
    x, y, z = (float(v) for v in m.group(2).split(",")[:3])
    here = (round(x, 3), round(y, 3))
    if pos is not None:
        vertical = abs(x - pos[0]) < eps and abs(y - pos[1]) < eps
        if m.group(1) == "STRAIGHT_FEED":
            assert vertical, ("a feed leaves the hole's axis", pos, (x, y, z))
            deepest[here] = min(deepest.get(here, 0.0), z)
            if abs(z + depth) < eps:
                drilled.append((tool, x, y))
        else:
            below = min(z, pos[2]) < clearance - eps
            assert vertical or not below or (abs(z - retract) < eps and abs(pos[2] - retract) < eps), (
                "a rapid across below the clearance height", pos, (x, y, z))
            assert z >= min(retract, deepest.get(here, retract)) - eps, (
                "a rapid below the R plane outside a drilled hole", pos, (x, y, z))
    pos = (x, y, z)
assert tools == sorted(set(tools)), ("tools out of order", tools)
assert len(drilled) == len(expected), ("holes drilled", len(drilled), "in the CSV", len(expected))
for (t1, x1, y1), (t2, x2, y2) in zip(drilled, expected):
    assert t1 == t2 and abs(x1 - x2) < eps * 3 and abs(y1 - y2) < eps * 3, ((t1, x1, y1), (t2, x2, y2))
PY
done

# The README's example, as it stands there, on the example plate.
example=$(sed -n '/^velunor-convert --job=drill .*--format=gcode/,/[^\\]$/p' "$readme" | tr -d '\\\n')
[ -n "$example" ] || fail "no G-code example in the README"
mkdir "$work/examples"
cp "$(dirname "$readme")/examples/plate.dxf" "$work/examples/"
(cd "$work" && eval "\"$converter\" -q ${example#velunor-convert }") || fail "the README's example failed"
(cd "$work" && timeout 60 rs274 -t tools.tbl -g examples/plate.ngc >example.moves 2>&1) || fail "rs274 did not read the README's example"
[ "$(grep -c 'STRAIGHT_FEED(.*, -6.0000,' "$work/example.moves")" = 10 ] ||
  fail "the README's example does not drill its 10 holes to 6 mm"
echo "gcode_in_rs274: ${#jobs[@]} programs and the README's read by rs274, every hole drilled once as the CSV has it"
