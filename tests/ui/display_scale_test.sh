#!/usr/bin/env bash
# The program at the display scales of today's screens, each set as Windows
# users set it, by LogPixels, in a Wine prefix of its own: 96, 120, 144 and
# 192 DPI (100, 125, 150 and 200 %). At each the labels and the check box
# still fit, the columns grow and show of the first rows what they show at
# 96 (a character either way for the font's hinting), the splash and its
# outline grow with the picture; and a screenshot of the program starting,
# splash over the window, is kept in OUT_DIR as kesto-DPI.png.
#   display_scale_test.sh DISPLAY_SCALE_TEST_EXE UI_TEST_EXE KESTO_EXE PROBE_EXE OUT_DIR
set -euo pipefail
scale_test=$1
ui_test=$2
program=$3
probe=$4
out=$5
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=SCRIPTDIR/../../scripts/wine-env
. "$here/../../scripts/wine-env"
state=${KESTO_WINE_STATE:?}
DISPLAY=":$(cat "$state/display")"
work=$(mktemp -d)
export DISPLAY WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
cleanup() {
  "$KESTO_WINESERVER" -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
wine() { "$KESTO_WINE" "$@"; }

mkdir -p "$out" "$work/sample"
wine wineboot -i >/dev/null 2>&1
(cd "$work/sample" && wine "$probe" write-sample)

for dpi in 96 120 144 192; do
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null
  "$KESTO_WINESERVER" -k  # the next program reads the scale afresh
  (cd "$work" && wine "$ui_test" --gtest_filter=TemplateTexts.EveryStaticTextAndCheckBoxFitsItsControl) \
    >"$work/fit-$dpi.txt" 2>&1 || fail "at $dpi DPI a text does not fit: $(grep -A3 Failure "$work/fit-$dpi.txt")"
  (cd "$work" && wine "$scale_test") >"$work/scale-$dpi.txt" 2>&1 ||
    fail "at $dpi DPI: $(grep -E -A4 'Failure|FAILED' "$work/scale-$dpi.txt")"
  tr -d '\r' <"$work/scale-$dpi.txt" | grep '^characters shown in column' >"$work/columns-$dpi.txt" ||
    fail "at $dpi DPI the columns were not measured"
  grep -E '^splash at' "$work/scale-$dpi.txt" | tr -d '\r'

  # Each row of each column shows as many characters as at 96, give or take one.
  if [ "$dpi" != 96 ]; then
    paste -d'|' "$work/columns-96.txt" "$work/columns-$dpi.txt" | awk -F'|' -v dpi="$dpi" '
      { n = split($1, base, " "); split($2, now, " ")
        for (i = 5; i <= n; ++i) if (now[i] - base[i] > 1 || base[i] - now[i] > 1) {
          print "at " dpi " DPI, " base[4] " row " i - 4 ": " now[i] " characters, " base[i] " at 96"; bad = 1 } }
      END { exit bad }' || fail "the columns show other texts at $dpi DPI than at 96"
  fi

  # The program as a user starts it, splash and all, for the eye.
  (cd "$work/sample" && exec "$KESTO_WINE" "$program" >/dev/null 2>&1) &
  rows=$(wine "$probe" rows 27135 120 | tr -d '\r') || fail "at $dpi DPI the window lists $rows rows"
  wine "$probe" paint || fail "at $dpi DPI the window was not painted"
  xwd -root -silent | convert xwd:- "$out/kesto-$dpi.png"
  "$KESTO_WINESERVER" -k
  wait || true
  echo "$dpi DPI: texts fit, columns as at 96, $rows rows; $out/kesto-$dpi.png"
done
