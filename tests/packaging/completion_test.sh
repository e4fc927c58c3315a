#!/usr/bin/env bash
# The bash completions as bash offers them: commands, each command's options
# (read from the built program's --help), the values of the options that
# take a fixed set, folders for the folder options.
#   completion_test.sh KESTO_CLI PACKAGING_DIR
set -euo pipefail
cli=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
packaging=$(cd "$2" && pwd)
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
export LC_ALL=C.UTF-8
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/dataOne" "$work/dataTwo"
ln -s "$cli" "$work/bin/kesto-cli"
PATH="$work/bin:$PATH"
# shellcheck source=/dev/null
source "$packaging/kesto-cli.bash-completion"
# shellcheck source=/dev/null
source "$packaging/kesto.bash-completion"

offered() {  # the line typed so far; prints what completion offers, one a line, sorted
  local line=$1 function=_kesto_cli
  read -ra COMP_WORDS <<<"$line"
  [[ $line == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  [ "${COMP_WORDS[0]}" = kesto ] && function=_kesto
  COMPREPLY=()
  "$function"
  printf '%s\n' "${COMPREPLY[@]}" | sort
}

cd "$work"
while IFS='|' read -r line expected; do
  got=$(offered "$line" | tr '\n' ' ' | sed 's/ $//')
  [ "$got" = "$expected" ] || fail "«$line»: offered «$got», expected «$expected»"
done <<CASES
kesto-cli |check dump find import sample search
kesto-cli se|search
kesto-cli --v|--version
kesto-cli search --fo|--forgiving --format
kesto-cli search --format |csv json tsv vcard
kesto-cli find --format j|json
kesto-cli search --encoding |cp1251 utf-8
kesto-cli search --sort |address name phone
kesto-cli dump --sort p|phone
kesto-cli search --fields na|name
kesto-cli search --fields name,ph|name,phone
kesto-cli search --no|--no-header
kesto-cli search --ig|--ignore-case
kesto-cli dump --st|--streets
kesto-cli import --rec|--records
kesto-cli sample --s|--seed
kesto-cli search --data data|dataOne dataTwo
kesto-cli -i search --li|--limit
kesto --n|--nosplash
kesto --data dataO|dataOne
CASES
# Every option of every command's --help is offered after "--".
for command in search find dump check sample import; do
  for option in $("$cli" "$command" --help | grep -oE -- '(^|[[:space:],])--[a-z][a-z-]*' | grep -oE -- '--[a-z-]+' | sort -u); do
    offered "kesto-cli $command --" | grep -qx -- "$option" || fail "kesto-cli $command --: $option not offered"
  done
done

[ "$failures" -eq 0 ] || { echo "$failures completion check(s) failed" >&2; exit 1; }
echo "completions checked"
