#!/usr/bin/env bash
# One start of Kesto.exe through the kesto launcher, laid out as installed,
# on the test display: the first start makes the launcher's own Wine prefix
# without a word, the window opens on the folder given with --data, and
# Escape ends it and the launcher with it.
#   launcher_wine_test.sh LAUNCHER KESTO_EXE KESTO_CLI_EXE PROBE_EXE
set -euo pipefail
launcher=$1
program=$2
cli=$3
probe=$4
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=SCRIPTDIR/../../scripts/wine-env
. "$here/../../scripts/wine-env"
state=${KESTO_WINE_STATE:?}
DISPLAY=":$(cat "$state/display")"
export DISPLAY

work=$(mktemp -d)
prefix=$work/xdg/kesto/wine
kesto_pid=
cleanup() {
  if [ -n "$kesto_pid" ] && kill -0 "$kesto_pid" 2>/dev/null; then kill "$kesto_pid" 2>/dev/null || true; fi
  WINEPREFIX=$prefix "$KESTO_WINESERVER" -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
# The search window's id once it is mapped, or nothing after 180 s. Each look
# is a search of its own: a window that Wine makes and drops meanwhile (the new
# prefix's) ends one search with an X error, not the wait.
search_window() {
  local id
  for _ in $(seq 1 1800); do
    id=$(xdotool search --onlyvisible --name "^Телефонный справочник$" 2>/dev/null | head -1) || true
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

mkdir -p "$work/root/bin" "$work/root/lib/kesto" "$work/data"
cp "$launcher" "$work/root/bin/kesto"
cp "$program" "$work/root/lib/kesto/Kesto.exe"
(cd "$work/data" && "$here/../../scripts/wine-run" "$cli" sample --out . >/dev/null)

# Started from elsewhere, with a data home of its own, as a new user starts it.
(cd / && exec env XDG_DATA_HOME="$work/xdg" WINEDEBUG= WINEDLLOVERRIDES= \
   "$work/root/bin/kesto" --data "$work/data" --nosplash >"$work/output" 2>&1) &
kesto_pid=$!
id=$(search_window) ||
  fail "no search window within 180 s; the launcher wrote: $(cat "$work/output")"
[ -d "$prefix/drive_c" ] || fail "no Wine prefix in $prefix"
rows=$(WINEPREFIX=$prefix WINEDEBUG=-all "$KESTO_WINE" "$probe" rows 27135 120 | tr -d '\r') ||
  fail "the window lists $rows rows, not the 27135 of $work/data"
echo "search window open through the launcher, $rows rows, prefix made in $prefix"

xdotool windowfocus --sync "$id"
xdotool key Escape
for _ in $(seq 1 1200); do
  kill -0 "$kesto_pid" 2>/dev/null || break
  sleep 0.1
done
! kill -0 "$kesto_pid" 2>/dev/null || fail "Escape did not end the program and its launcher"
wait "$kesto_pid" || true
kesto_pid=
[ ! -s "$work/output" ] || fail "the launcher was not quiet: $(cat "$work/output")"
echo "Escape ended it; the launcher wrote nothing"

# Files copied from Windows with other letter cases: the launcher lets them
# by, and the window, which opens test.TTT and UUUU.str by those names, reads
# them, since Wine looks names up case-blind as Windows does.
mkdir -p "$work/cases"
cp "$work/data/test.TTT" "$work/cases/TEST.ttt"
cp "$work/data/UUUU.str" "$work/cases/uuuu.STR"
(cd / && exec env XDG_DATA_HOME="$work/xdg" "$work/root/bin/kesto" --data "$work/cases" --nosplash \
   >"$work/output" 2>&1) &
kesto_pid=$!
id=$(search_window) ||
  fail "no search window on TEST.ttt and uuuu.STR within 180 s; the launcher wrote: $(cat "$work/output")"
rows=$(WINEPREFIX=$prefix WINEDEBUG=-all "$KESTO_WINE" "$probe" rows 27135 120 | tr -d '\r') ||
  fail "the window lists $rows rows of TEST.ttt, not 27135"
xdotool windowfocus --sync "$id"
xdotool key Escape
wait "$kesto_pid" || fail "the launcher ended with $? on TEST.ttt and uuuu.STR"
kesto_pid=
echo "TEST.ttt and uuuu.STR read by the window: $rows rows"
