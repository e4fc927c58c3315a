#!/usr/bin/env bash
# The manual pages render cleanly and are kept in step with the programs'
# --help: the same commands, and for each command the same options; and
# kesto-cli's page lists each command's options as the command table gives
# them, tag for tag and in order.
#   manual_pages_test.sh KESTO_CLI LAUNCHER PAGES_DIR MANUAL_TAGS
set -euo pipefail
cli=$1
launcher=$2
pages=$3
manual_tags=$4
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
export LC_ALL=C.UTF-8

# The options named in a text, one a line, sorted; -h and --help left out,
# since every command takes them.
options_in() {
  LC_ALL=C grep -oE '(^|[^[:alnum:]_-])--?[A-Za-z][A-Za-z0-9-]*' | LC_ALL=C sed -E 's/^[^-]+//' |
    grep -vxE -- '-h|--help' | sort -u || true
}
# Every command's help lists -V and --version too; the page has them once, among the general options.
without_version() { grep -vxE -- '-V|--version' || true; }
# Of a --help text: its first line (the usage) and the lines that begin with an option.
help_options() {
  local text
  text=$(cat)
  { sed -n 1p <<<"$text"; grep -E '^[[:space:]]+-' <<<"$text" || true; } | options_in
}
# Of a manual page: the tags (the line after .TP) within the section or subsection given.
page_options() {  # page, macro (SH or SS), heading
  awk -v macro=".$2" -v heading="$3" '
    /^\.S[HS] / { name = $0; sub(/^\.S[HS] "?/, "", name); sub(/"$/, "", name)
                  inside = ($1 == macro && name == heading) || ($1 == ".SS" && macro == ".SH" && inside) }
    inside && tag { print }
    { tag = ($0 == ".TP") }' "$1" | sed 's/\\-/-/g' | options_in
}
compare() {  # what, expected (from --help), found (in the page)
  [ "$2" = "$3" ] || fail "$1: --help and the manual page differ (< --help, > page):
$(diff <(echo "$2") <(echo "$3") || true)"
}

# Both pages render without a word from groff.
for name in kesto-cli.1 kesto.1; do
  warnings=$(MANWIDTH=80 man --warnings -l "$pages/$name" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man $name: $warnings"
done

page=$pages/kesto-cli.1
# The commands: those the summary lists, the subsections of COMMANDS.
summary=$("$cli" --help)
commands=$(grep -oE '^[[:space:]]*kesto-cli [a-z]+' <<<"$summary" | awk '{ print $2 }' | sort -u)
page_commands=$(awk '/^\.SH / { inside = ($2 == "COMMANDS") } inside && /^\.SS / { print $2 }' "$page" | sort -u)
compare "kesto-cli's commands" "$commands" "$page_commands"
for command in $commands; do
  compare "kesto-cli $command" "$("$cli" "$command" --help | help_options | without_version)" \
    "$(page_options "$page" SS "$command" | without_version)"
done
# The options of no command: every one on the page is in the summary.
for option in $(page_options "$page" SH OPTIONS); do
  grep -q -- "$option" <<<"$summary" || fail "kesto-cli --help lacks $option, which the manual page describes"
done
[ -n "$(page_options "$page" SH OPTIONS)" ] || fail "kesto-cli.1 has no OPTIONS"

# Tag for tag: the lines after .TP in each command's subsection, and in OPTIONS.
page_tags() {  # page, macro (SH or SS), heading
  awk -v macro=".$2" -v heading="$3" '
    /^\.S[HS] / { name = $0; sub(/^\.S[HS] "?/, "", name); sub(/"$/, "", name); inside = ($1 == macro && name == heading) }
    inside && tag { print }
    { tag = ($0 == ".TP") }' "$1"
}
table_tags=$("$manual_tags")
sections=$(sed -n 's/^== //p' <<<"$table_tags")
[ -n "$sections" ] || fail "$manual_tags printed no sections"
for section in $sections; do
  macro=SS
  [ "$section" != OPTIONS ] || macro=SH
  expected=$(awk -v s="$section" '/^== / { inside = ($2 == s); next } inside' <<<"$table_tags")
  found=$(page_tags "$page" "$macro" "$section")
  [ "$expected" = "$found" ] || fail "kesto-cli.1 $section: the option tags differ from the command table's (< table, > page):
$(diff <(echo "$expected") <(echo "$found") || true)"
done

compare "kesto" "$("$launcher" --help | sed 1d | help_options)" "$(page_options "$pages/kesto.1" SH OPTIONS)"

[ "$failures" -eq 0 ] || { echo "$failures manual page check(s) failed" >&2; exit 1; }
echo "manual pages checked"
