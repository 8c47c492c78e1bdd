#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR and checks what lands there: the file list, the
# desktop entry, the AppStream metadata, and the manual page against --help.
#   installed_files_test.sh BUILD_DIR
set -euo pipefail
export LC_ALL=C.UTF-8 LANGUAGE=  # the programs' English texts, unless a check asks for Japanese
build=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null
expected="usr/bin/velunor
usr/bin/velunor-convert
usr/share/applications/velunor.desktop
usr/share/bash-completion/completions/velunor-convert
usr/share/doc/velunor/changelog.gz
usr/share/doc/velunor/copyright
usr/share/icons/hicolor/32x32/apps/velunor.png
usr/share/icons/hicolor/scalable/apps/velunor.svg
usr/share/locale/ja/LC_MESSAGES/velunor.mo
usr/share/man/ja/man1/velunor-convert.1.gz
usr/share/man/ja/man1/velunor.1.gz
usr/share/man/man1/velunor-convert.1.gz
usr/share/man/man1/velunor.1.gz
usr/share/metainfo/org.velunor.velunor.metainfo.xml"
actual=$(cd "$root" && find . -type f | sed 's|^\./||' | sort)
[ "$actual" = "$expected" ] || fail "installed files differ:"$'\n'"$actual"

# desktop-file-validate exits 0 on mere warnings: it must say nothing at all.
said=$(desktop-file-validate "$root/usr/share/applications/velunor.desktop" 2>&1) || fail "desktop entry: $said"
[ -z "$said" ] || fail "desktop entry: $said"
appstreamcli validate --no-net --strict "$root/usr/share/metainfo/org.velunor.velunor.metainfo.xml" >/dev/null ||
  fail "AppStream metadata does not validate"

icon=$root/usr/share/icons/hicolor/32x32/apps/velunor.png
[ "$(head -c 8 "$icon" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ] || fail "the icon is no PNG"

manual=$(MANWIDTH=100 man -l "$root/usr/share/man/man1/velunor-convert.1.gz" 2>/dev/null | col -b)
grep -q 'velunor-convert - write the circles of DXF drawings into CSV files' <<<"$manual" || fail "the manual page does not render"
help=$("$root/usr/bin/velunor-convert" --help; "$root/usr/bin/velunor-convert" -h)
for option in $(grep -oE -- '--?[a-z][a-z-]*' <<<"$help" | sort -u); do
  grep -qF -- "$option" <<<"$manual" || fail "the manual page does not mention $option"
done
version=$("$root/usr/bin/velunor-convert" --version | head -n 1)
grep -qF "VELUNOR ${version##* }" <<<"$manual" || fail "the manual page is not of version ${version##* }"
window_manual=$(MANWIDTH=100 man -l "$root/usr/share/man/man1/velunor.1.gz" 2>/dev/null | col -b)
grep -q 'velunor - window that writes the circles of a DXF drawing into a CSV file' <<<"$window_manual" ||
  fail "the manual page of velunor does not render"

# In Japanese: the installed converter finds its installed messages, and the Japanese manual pages
# render and name every option of the Japanese help.
help_ja=$(LC_ALL=ja_JP.UTF-8 "$root/usr/bin/velunor-convert" --help)
grep -q '^使い方: velunor-convert' <<<"$help_ja" || fail "the installed converter does not speak Japanese"
manual_ja=$(MANWIDTH=100 man -l "$root/usr/share/man/ja/man1/velunor-convert.1.gz" 2>/dev/null | col -b)
grep -q 'velunor-convert - DXF 図面の円を CSV ファイルに書き出す' <<<"$manual_ja" ||
  fail "the Japanese manual page does not render"
for option in $(grep -oE -- '--?[a-z][a-z-]*' <<<"$help_ja" | sort -u); do
  grep -qF -- "$option" <<<"$manual_ja" || fail "the Japanese manual page does not mention $option"
done
grep -qF "VELUNOR ${version##* }" <<<"$manual_ja" || fail "the Japanese manual page is not of version ${version##* }"
window_manual_ja=$(MANWIDTH=100 man -l "$root/usr/share/man/ja/man1/velunor.1.gz" 2>/dev/null | col -b)
grep -q 'velunor - DXF 図面の円を CSV ファイルに書き出すウィンドウ' <<<"$window_manual_ja" ||
  fail "the Japanese manual page of velunor does not render"
zcat "$root/usr/share/doc/velunor/changelog.gz" | head -n 1 | grep -qF "velunor (${version##* })" ||
  fail "the changelog is not of version ${version##* }"

# Completion, as bash-completion loads it: options, and drawings in any letter case.
completed=$(cd "$root" && mkdir -p work/sub && touch work/a.dxf work/B.DXF work/c.Dxf work/notes.txt && bash -c '
  compopt() { :; }
  source usr/share/bash-completion/completions/velunor-convert
  complete_words() { COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _velunor_convert; printf "%s\n" "${COMPREPLY[@]}" | LC_ALL=C sort | tr "\n" " "; }
  complete_words velunor-convert --w
  complete_words velunor-convert --u
  complete_words velunor-convert --units ""
  complete_words velunor-convert --columns x,l
  complete_words velunor-convert --columns d,t
  complete_words velunor-convert --order ""
  complete_words velunor-convert --encoding utf
  complete_words velunor-convert --gcode ""
  complete_words velunor-convert --drills @work/a
  complete_words velunor-convert work/
')
units="angstrom au cm dam dm ft gm hm in km ly m mi mil mm nm pc uin um us-ft us-in us-mi us-yd yd"
[ "$completed" = "--world --unfitted= --units= $units x,layer d,tool drill file utf-8 utf-8-bom fanuc grbl linuxcnc @work/a.dxf work/B.DXF work/a.dxf work/c.Dxf work/sub " ] ||
  fail "bash completion gives: $completed"
# The completion offers every option that the help describes, and no other.
offered=$(cd "$root" && bash -c '
  compopt() { :; }
  source usr/share/bash-completion/completions/velunor-convert
  COMP_WORDS=(velunor-convert -); COMP_CWORD=1; _velunor_convert
  printf "%s\n" "${COMPREPLY[@]}" | sed "s/=\$//" | LC_ALL=C sort -u | tr "\n" " "')
described=$({ "$root/usr/bin/velunor-convert" --help; "$root/usr/bin/velunor-convert" -h; } |
  grep -oE -- '^ {2,6}-[-a-z]+(, --[a-z-]+)?' | tr ',' '\n' | tr -d ' ' | LC_ALL=C sort -u | tr '\n' ' ')
[ "$offered" = "$described" ] || fail "the completion offers '$offered' where the help describes '$described'"
echo "installed files: every check passed"
