#!/usr/bin/env bash
# Kesto.exe as a user meets it: started in a folder by itself, typed into
# with real X key events on the test display, looked at from beside it.
#   kesto_end_to_end.sh KESTO_EXE PROBE_EXE CLI_EXE
set -euo pipefail
kesto=$1
probe=$2
cli=$3
here=$(cd "$(dirname "$0")" && pwd)
wine_run="$here/../../scripts/wine-run"
state=${KESTO_WINE_STATE:?}
export DISPLAY=":$(cat "$state/display")"

work=$(mktemp -d)
kesto_pid=
cleanup() {
  if [ -n "$kesto_pid" ] && kill -0 "$kesto_pid" 2>/dev/null; then kill "$kesto_pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

start_kesto() {  # folder
  (cd "$1" && exec "$wine_run" "$kesto" /nosplash) &
  kesto_pid=$!
}

wait_for_exit() {  # seconds
  for _ in $(seq 1 $(($1 * 10))); do
    kill -0 "$kesto_pid" 2>/dev/null || { wait "$kesto_pid" || true; kesto_pid=; return 0; }
    sleep 0.1
  done
  return 1
}

focus_search_window() {
  local id
  id=$(xdotool search --sync --name "Телефонный справочник" | head -1)
  xdotool windowfocus --sync "$id"
}

# 1. In a folder with the sample: the window shows every record; a street
#    typed into the street box and Enter show exactly that street's records.
mkdir "$work/sample"
(cd "$work/sample" && "$wine_run" "$probe" write-sample)
start_kesto "$work/sample"
rows=$(cd "$work/sample" && "$wine_run" "$probe" rows 27135 120) || fail "no search window with 27135 rows (saw $rows)"
echo "search window open with $rows rows"
{ read -r street; read -r hits; } < <(cd "$work/sample" && "$wine_run" "$probe" street 7 | tr -d '\r')
focus_search_window
xdotool key --delay 100 Tab Tab          # phone box, name box, street box
xdotool type --delay 60 "$street"
xdotool key Return
rows=$(cd "$work/sample" && "$wine_run" "$probe" rows "$hits" 120) || fail "after searching «$street»: $rows rows, wanted $hits"
echo "«$street»: $rows rows"
xdotool key Escape
wait_for_exit 120 || fail "Escape did not end the program"
echo "Escape ended the program"

# 2. The pair replaced by kesto-cli while the window runs: the list stays as
#    it is until the user clicks the bar that offers the new directory; then
#    the same criteria are searched in the new one.
mkdir "$work/replaced"
(cd "$work/replaced" && "$wine_run" "$probe" write-sample)
start_kesto "$work/replaced"
"$wine_run" "$probe" rows 27135 120 >/dev/null || fail "no search window over the pair to be replaced"
{ read -r street; read -r old_hits; } < <(cd "$work/replaced" && "$wine_run" "$probe" street 3 | tr -d '\r')
focus_search_window
xdotool key --delay 100 Tab Tab
xdotool type --delay 60 "$street"
xdotool key Return
"$wine_run" "$probe" rows "$old_hits" 120 >/dev/null || fail "«$street» before the replacement"
(cd "$work/replaced" && "$wine_run" "$cli" sample --out . --seed 2 --force) || fail "kesto-cli sample over the folder"
{ read -r new_street; read -r new_hits; } < <(cd "$work/replaced" && "$wine_run" "$probe" street 3 | tr -d '\r')
[ "$new_street" = "$street" ] && [ "$new_hits" != "$old_hits" ] || fail "the new pair does not tell itself apart"
notice=$("$wine_run" "$probe" notice 60 | tr -d '\r') || fail "no offer of the new directory"
[ "$(sed -n 1p <<<"$notice")" = "Справочник обновлён. Обновить?" ] || fail "the offer reads «$(sed -n 1p <<<"$notice")»"
rows=$("$wine_run" "$probe" rows "$old_hits" 5) || fail "the list changed by itself: $rows rows"
read -r x y <<<"$(sed -n 2p <<<"$notice")"
xdotool mousemove --sync "$x" "$y" click 1
rows=$("$wine_run" "$probe" rows "$new_hits" 120) || fail "after the reload «$street» shows $rows rows, wanted $new_hits"
echo "replaced while open: «$street» $old_hits rows, offered «$(sed -n 1p <<<"$notice")», then $rows rows"
xdotool key Escape
wait_for_exit 120 || fail "Escape did not end the program after the reload"

# 3. In a folder without test.TTT: the error box, and after OK the program ends.
mkdir "$work/empty"
start_kesto "$work/empty"
box=$(cd "$work/empty" && "$wine_run" "$probe" box 120 | tr -d '\r') || fail "no message box"
caption=$(sed -n 1p <<<"$box")
text=$(sed -n 2p <<<"$box")
[ "$caption" = "Kesto" ] || fail "box caption «$caption»"
[ "$text" = "ERROR: проблемы с файлом test.TTT" ] || fail "box text «$text»"
echo "box «$caption»: «$text»"
id=$(xdotool search --sync --name "^Kesto$" | head -1)
xdotool windowfocus --sync "$id"
xdotool key Return
wait_for_exit 120 || fail "OK in the box did not end the program"
echo "OK ended the program"
