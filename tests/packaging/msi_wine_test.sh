#!/usr/bin/env bash
# The Windows installer package under Wine, in a Wine prefix of its own, as an
# administrator meets it: built by make-msi, installed silently with a data
# folder of one's own and then with the default one, the programs, the
# shortcut and the entry in the installed programs in place, Kesto.exe
# started from the shortcut in its folder, a later version installed over it,
# and after the silent removal nothing of it left on the disk or in the registry.
#   msi_wine_test.sh MAKE_MSI KESTO_EXE KESTO_CLI_EXE README ICON LICENSE PROBE_EXE VERSION
set -euo pipefail
make_msi=$1
program=$2
cli=$3
readme=$4
icon=$5
license=$6
probe=$7
version=$8
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=SCRIPTDIR/../../scripts/wine-env
. "$here/../../scripts/wine-env"
state=${KESTO_WINE_STATE:?}
DISPLAY=":$(cat "$state/display")"
work=$(mktemp -d)
# No desktop menu entries written into the home folder for the shortcut.
export DISPLAY WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" LC_ALL=C.UTF-8
cleanup() {
  "$KESTO_WINESERVER" -k 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
wine() { "$KESTO_WINE" "$@"; }

drive=$WINEPREFIX/drive_c
programs=$drive/Program\ Files/Kesto
sample=$drive/ProgramData/Kesto
# Windows puts a per-machine package's shortcut into the common Start menu; Wine into the user's.
menus=("$drive/ProgramData/Microsoft/Windows/Start Menu/Programs" "$drive/users/$(id -un)/AppData/Roaming/Microsoft/Windows/Start Menu/Programs")
shortcut_name="Телефонный справочник.lnk"
shortcut=
find_shortcut() {
  shortcut=
  for menu in "${menus[@]}"; do
    if [ -f "$menu/$shortcut_name" ]; then shortcut=$menu/$shortcut_name; fi
  done
  [ -n "$shortcut" ]
}

wine wineboot -i >/dev/null 2>&1
"$KESTO_WINESERVER" -w
mkdir "$work/sample"
(cd "$work/sample" && wine "$probe" write-sample)
"$make_msi" "$work/kesto.msi" "$version" "$program" "$cli" "$readme" "$work/sample" "$icon" "$license"
# The next version: Windows Installer compares only the first three numbers.
later=$(awk -F. '{ print $1 "." $2 "." $3 + 1 }' <<<"$version")
"$make_msi" "$work/kesto-next.msi" "$later" "$program" "$cli" "$readme" "$work/sample" "$icon" "$license"
msi=$(wine winepath -w "$work/kesto.msi" | tr -d '\r')
next=$(wine winepath -w "$work/kesto-next.msi" | tr -d '\r')

# What the prefix holds before: the removal must come back to it. The
# installer's own cache folder is the system's, made at the first install.
listing() {
  (cd "$drive" && find . -path ./windows/temp -prune -o -path './users/*/AppData/Local/Temp' -prune -o -print |
     grep -vx './windows/Installer' | sort)
}
listing >"$work/before"

installed_entries() {  # "DisplayName|DisplayVersion" of each installed program by our publisher
  # Exported, not queried: reg query's output loses the Russian letters.
  rm -f "$work/uninstall.reg"
  wine reg export 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' 'C:\uninstall.reg' /y >/dev/null 2>&1 ||
    fail "reg export of the installed programs"
  iconv -f UTF-16 -t UTF-8 "$drive/uninstall.reg" | tr -d '\r' |
    awk -F'"="' '/^\[/ { name = ""; version = ""; ours = 0 }
         $1 == "\"DisplayName" { name = $2 }
         $1 == "\"DisplayVersion" { version = $2 }
         $1 == "\"Publisher" && $2 == "the Kesto contributors\"" { ours = 1 }
         ours && name != "" && version != "" { print substr(name, 1, length(name) - 1) "|" substr(version, 1, length(version) - 1); ours = 0 }'
  rm -f "$drive/uninstall.reg"
}
installed_in_place() {
  for file in Kesto.exe kesto-cli.exe README.txt LICENSE.txt; do
    [ -f "$programs/$file" ] || fail "$file is not under Program Files\\Kesto"
  done
  cmp -s "$programs/Kesto.exe" "$program" || fail "the installed Kesto.exe is not the one packed"
  for file in test.TTT UUUU.str; do
    cmp -s "$sample/$file" "$work/sample/$file" || fail "the sample's $file is not under ProgramData\\Kesto"
  done
  find_shortcut || fail "no Start-menu shortcut «Телефонный справочник»: $(ls "${menus[@]}" 2>&1)"
  [ "$(installed_entries)" = "Kesto — телефонный справочник|$1" ] ||
    fail "the installed programs list: $(installed_entries)"
}
# Kesto.exe as the Start menu starts it: the shortcut, opened from a folder without the data files.
start_from_shortcut() { (cd / && wine start /unix "$shortcut"); }
gone() {
  [ ! -e "$programs" ] || fail "Program Files\\Kesto is left: $(ls "$programs")"
  [ ! -e "$sample" ] || fail "ProgramData\\Kesto is left"
  ! find_shortcut || fail "the shortcut is left: $shortcut"
  [ -z "$(installed_entries)" ] || fail "still among the installed programs: $(installed_entries)"
  ! wine reg query 'HKLM\Software\Kesto' >/dev/null 2>&1 || fail "HKLM\\Software\\Kesto is left"
}

# 1. A data folder of the administrator's own: the shortcut starts there. It
# holds test.TTT alone, so that only a start in it reports the street file.
mkdir "$drive/Phones"
cp "$work/sample/test.TTT" "$drive/Phones/"
wine msiexec /i "$msi" /qn 'DATADIR=C:\Phones' || fail "msiexec /i DATADIR=C:\\Phones: $?"
installed_in_place "$version"
start_from_shortcut
box=$(wine "$probe" box 120 | tr -d '\r') || fail "started in C:\\Phones, which has no UUUU.str, it showed no error"
[ "$(sed -n 2p <<<"$box")" = "ERROR: проблемы с файлом UUUU.str" ] || fail "the box started from the shortcut: $box"
wine taskkill /f /im Kesto.exe >/dev/null 2>&1 || true
wine msiexec /x "$msi" /qn || fail "msiexec /x: $?"
gone
cmp -s "$drive/Phones/test.TTT" "$work/sample/test.TTT" || fail "the removal took the administrator's data"
rm -r "$drive/Phones"
echo "DATADIR=C:\\Phones: the shortcut starts there; removed cleanly"

# 2. The default: the shortcut starts in the sample's folder, and the window lists it.
wine msiexec /i "$msi" /qn || fail "msiexec /i: $?"
installed_in_place "$version"
start_from_shortcut
rows=$(wine "$probe" rows 27135 120 | tr -d '\r') || fail "started from the shortcut, the window lists $rows rows, not 27135"
wine taskkill /f /im Kesto.exe >/dev/null 2>&1 || true
echo "installed; started from the shortcut it lists $rows rows"

# 3. A later version replaces this one: one entry, the new version.
wine msiexec /i "$next" /qn || fail "msiexec /i of $later over $version: $?"
installed_in_place "$later"
echo "$later replaced $version"

# 4. Removed: nothing left.
wine msiexec /x "$next" /qn || fail "msiexec /x: $?"
gone
"$KESTO_WINESERVER" -w
listing >"$work/after"
diff "$work/before" "$work/after" >"$work/left" || fail "the removal left on the disk:
$(cat "$work/left")"
# The registry as Wine keeps it on disk, written out when its server ends.
if grep -il kesto "$WINEPREFIX"/*.reg >/dev/null; then
  fail "the removal left in the registry: $(grep -i kesto "$WINEPREFIX"/*.reg | head -5)"
fi
echo "removed: nothing left under C:\\ or in the registry"
