#!/usr/bin/env bash
# The kesto launcher with a stand-in for Wine that writes down how it was
# called: its help, its refusals, how it hands Kesto.exe the folder and the
# splash choice, and the Wine prefix it makes once, quietly.
#   launcher_test.sh LAUNCHER
set -euo pipefail
launcher=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# The installed layout: bin/kesto beside lib/kesto/Kesto.exe.
mkdir -p "$work/root/bin" "$work/root/lib/kesto" "$work/fake" "$work/empty" "$work/home" "$work/data" "$work/half" \
  "$work/lower" "$work/upper" "$work/twice"
cp "$launcher" "$work/root/bin/kesto"
kesto=$work/root/bin/kesto
program=$work/root/lib/kesto/Kesto.exe
touch "$program" "$work/data/test.TTT" "$work/data/UUUU.str" "$work/half/test.TTT"
# Files copied from Windows keep whatever letter case they had there.
touch "$work/lower/test.ttt" "$work/lower/uuuu.str" "$work/upper/TEST.TTT" "$work/upper/UUUU.STR"
touch "$work/twice/test.ttt" "$work/twice/TEST.TTT" "$work/twice/UUUU.str"
# A display the stand-in Wine is content with; the cases without one say so.
export DISPLAY=localhost:0

# The stand-in: one line per call, noise on both outputs while it makes a prefix, exit 7 for the program.
log=$work/wine.log
cat >"$work/fake/wine" <<FAKE
#!/bin/bash
echo "\$PWD|\$WINEPREFIX|\$*" >>"$log"
if [ "\$1" = wineboot ]; then mkdir -p "\$WINEPREFIX"; echo "wine noise"; echo "wine noise" >&2; exit 0; fi
exit 7
FAKE
chmod +x "$work/fake/wine"
path_with_wine="$work/fake:$PATH"

run() {  # expected-code, then the command line; sets out (stdout and stderr)
  local expected=$1 code=0
  shift
  : >"$log"
  out=$("$@" 2>&1) || code=$?
  [ "$code" = "$expected" ] || fail "$*: exit $code, expected $expected; output: $out"
}
in_terminal() {  # the command line run with a terminal as its output
  local line
  printf -v line '%q ' "$@"
  script -qec "$line" /dev/null
}
run_in() {  # folder, then the command line
  local folder=$1
  shift
  (cd "$folder" && exec "$@")
}
calls() { tr -d '\r' <"$log"; }
expect_output() {  # what, pattern
  grep -q -- "$2" <<<"$out" || fail "$1: output lacks «$2»: $out"
}

# Help: how to start it, in the current folder or in --data, with or without the splash.
run 0 env PATH="$path_with_wine" "$kesto" --help
for text in "kesto \[--data КАТАЛОГ\] \[--nosplash\]" "test.TTT" "UUUU.str" "/nosplash" "XDG_DATA_HOME"; do
  expect_output "--help" "$text"
done
[ -z "$(calls)" ] || fail "--help started Wine"

# Refusals: exit 2, a message, Wine never started.
while IFS='|' read -r name args pattern; do
  read -ra words <<<"$args"
  run 2 env PATH="$path_with_wine" HOME="$work/home" "$kesto" "${words[@]}"
  expect_output "$name" "$pattern"
  [ -z "$(calls)" ] || fail "$name: Wine was started: $(calls)"
done <<CASES
an unknown option|--splash|неизвестный параметр «--splash»
--data without a folder|--data|у --data нет значения
a folder that is not there|--data $work/nowhere|нет каталога «$work/nowhere»
CASES

# No display for Wine to show the window on: exit 2 and why, with or without a terminal.
while IFS='|' read -r name display pattern; do
  if [ -z "$display" ]; then settings=(-u DISPLAY); else settings=(DISPLAY="$display"); fi
  run 2 env "${settings[@]}" PATH="$path_with_wine" HOME="$work/home" "$kesto" --data "$work/data"
  expect_output "$name" "$pattern"
  [ -z "$(calls)" ] || fail "$name: Wine was started: $(calls)"
  code=0
  out=$(in_terminal env "${settings[@]}" PATH="$path_with_wine" HOME="$work/home" "$kesto" --data "$work/data") ||
    code=$?
  [ "$code" = 2 ] || fail "$name in a terminal: exit $code; output: $out"
done <<CASES
no DISPLAY||не задана переменная DISPLAY
a display with no server|:9999|нет экрана :9999: X-сервер не отвечает
CASES

run 2 env PATH="$work/empty" HOME="$work/home" /bin/bash "$kesto" --data "$work/data"
expect_output "no Wine" "не найден Wine"
expect_output "no Wine" "apt install wine"

# A data file missing, in a terminal: told at once, as the program's box would, with the path.
while IFS='|' read -r folder file; do
  : >"$log"
  code=0
  out=$(in_terminal env PATH="$path_with_wine" HOME="$work/home" "$kesto" --data "$work/$folder") || code=$?
  [ "$code" = 2 ] || fail "no $file in a terminal: exit $code; output: $out"
  expect_output "no $file" "ERROR: проблемы с файлом $file"
  expect_output "no $file" "$work/$folder/$file: нет такого файла"
  expect_output "no $file" "kesto --data КАТАЛОГ"
  [ -z "$(calls)" ] || fail "no $file in a terminal: Wine was started: $(calls)"
done <<CASES
empty|test.TTT
half|UUUU.str
CASES

# Without a terminal (a menu's start), the program itself is started, so that
# its own box tells, and the exit status is 2 all the same.
for folder in empty half; do
  run 2 env PATH="$path_with_wine" HOME="$work/home" "$kesto" --data "$work/$folder"
  calls | grep -q "^$work/$folder|.*|$program\$" || fail "no data in $folder, no terminal: $(calls)"
done

# Data files whose names differ only in letter case are found, in a terminal and without one.
for folder in lower upper; do
  run 7 env PATH="$path_with_wine" HOME="$work/home" "$kesto" --data "$work/$folder"
  calls | grep -q "^$work/$folder|.*|$program\$" || fail "$folder-case names: $(calls)"
  code=0
  out=$(in_terminal env PATH="$path_with_wine" HOME="$work/home" "$kesto" --data "$work/$folder") || code=$?
  [ "$code" = 7 ] || fail "$folder-case names in a terminal: exit $code; output: $out"
done
# Two that differ only in case: which is meant is not guessed.
code=0
out=$(in_terminal env PATH="$path_with_wine" HOME="$work/home" "$kesto" --data "$work/twice") || code=$?
[ "$code" = 2 ] || fail "two test.TTT in a terminal: exit $code; output: $out"
expect_output "two test.TTT" "несколько файлов с таким именем в разном регистре (\\(TEST.TTT test.ttt\\|test.ttt TEST.TTT\\))"

# First start: the prefix under XDG_DATA_HOME, made quietly, then the program in --data with /nosplash.
run 7 env PATH="$path_with_wine" XDG_DATA_HOME="$work/xdg" "$kesto" --data "$work/data" --nosplash
[ -z "$out" ] || fail "first start printed: $out"
expected="$PWD|$work/xdg/kesto/wine|wineboot -i
$work/data|$work/xdg/kesto/wine|$program /nosplash"
[ "$(calls)" = "$expected" ] || fail "first start called:
$(calls)
expected:
$expected"

# Later starts: the prefix is there; the current folder by default; --data=DIR; the default data home.
while IFS='|' read -r name folder environment args expected; do
  read -ra words <<<"$args"
  read -ra settings <<<"$environment"
  run 7 run_in "$folder" env PATH="$path_with_wine" "${settings[@]}" "$kesto" "${words[@]}"
  [ "$(calls | grep -v wineboot)" = "$expected" ] || fail "$name: $(calls)"
done <<CASES
the current folder|$work/data|XDG_DATA_HOME=$work/xdg||$work/data|$work/xdg/kesto/wine|$program
KESTO_DATA|$work|XDG_DATA_HOME=$work/xdg KESTO_DATA=$work/data||$work/data|$work/xdg/kesto/wine|$program
--data before KESTO_DATA|$work|XDG_DATA_HOME=$work/xdg KESTO_DATA=$work/half|--data=data|$work/data|$work/xdg/kesto/wine|$program
--data=DIR|$work|XDG_DATA_HOME=$work/xdg|--data=data|$work/data|$work/xdg/kesto/wine|$program
no XDG_DATA_HOME|$work/data|HOME=$work/home XDG_DATA_HOME=||$work/data|$work/home/.local/share/kesto/wine|$program
a relative XDG_DATA_HOME|$work/data|HOME=$work/home XDG_DATA_HOME=xdg||$work/data|$work/home/.local/share/kesto/wine|$program
CASES
run 7 env PATH="$path_with_wine" XDG_DATA_HOME="$work/xdg" "$kesto" --data "$work/data"
! calls | grep -q wineboot || fail "the second start made the prefix again"

[ "$failures" -eq 0 ] || { echo "$failures launcher check(s) failed" >&2; exit 1; }
echo "launcher checked"
