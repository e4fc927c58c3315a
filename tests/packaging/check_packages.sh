#!/usr/bin/env bash
# The packages as a user gets them: the .deb unpacked into a temporary root,
# its kesto-cli run from there, its file list and control data read, lintian
# asked where it is installed; the zip's contents listed; the installer
# package's tables read (it is installed under Wine by msi_wine_test.sh).
#   check_packages.sh DEB ZIP VERSION MSI
set -euo pipefail
deb=$1
zip=$2
version=$3
msi=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# 1. Exactly these files, nothing more, nothing missing.
expected_files="./usr/bin/kesto
./usr/bin/kesto-cli
./usr/lib/kesto/Kesto.exe
./usr/lib/kesto/kesto-xlsx.so
./usr/share/applications/kesto.desktop
./usr/share/bash-completion/completions/kesto
./usr/share/bash-completion/completions/kesto-cli
./usr/share/doc/kesto/README.md
./usr/share/doc/kesto/changelog.gz
./usr/share/doc/kesto/copyright
./usr/share/doc/kesto/guide.ru.md
./usr/share/icons/hicolor/128x128/apps/kesto.png
./usr/share/icons/hicolor/16x16/apps/kesto.png
./usr/share/icons/hicolor/22x22/apps/kesto.png
./usr/share/icons/hicolor/24x24/apps/kesto.png
./usr/share/icons/hicolor/256x256/apps/kesto.png
./usr/share/icons/hicolor/32x32/apps/kesto.png
./usr/share/icons/hicolor/48x48/apps/kesto.png
./usr/share/icons/hicolor/64x64/apps/kesto.png
./usr/share/icons/hicolor/scalable/apps/kesto.svg
./usr/share/man/man1/kesto-cli.1.gz
./usr/share/man/man1/kesto.1.gz"
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort)
[ "$files" = "$expected_files" ] || fail "package files differ:
$(diff <(echo "$expected_files") <(echo "$files") || true)"
modes=$(dpkg-deb -c "$deb" | awk '$6 == "./usr/bin/kesto" || $6 == "./usr/bin/kesto-cli" { print $1 }' | sort -u)
[ "$modes" = "-rwxr-xr-x" ] || fail "the programs' modes: $modes"
if dpkg-deb -c "$deb" | awk '{ print $2 }' | grep -qv '^root/root$'; then fail "files not owned by root"; fi

# 2. Control data: the name, the version, Wine and the libraries among the dependencies.
[ "$(dpkg-deb -f "$deb" Package Version Architecture | tr '\n' ' ')" = "Package: kesto Version: $version Architecture: amd64 " ] ||
  fail "control: $(dpkg-deb -f "$deb" Package Version Architecture)"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in wine wine64 libc6 libzip4 libxlsxwriter4; do
  grep -Eq "(^|, )$needed( |,|$)" <<<"$depends" || fail "Depends lacks $needed: $depends"
done

# 3. The unpacked programs: kesto-cli's version, a sample and a search in it; the launcher.
dpkg-deb -x "$deb" "$work/root"
cli=$work/root/usr/bin/kesto-cli
[[ $(file -b "$cli") == *", stripped"* ]] || fail "kesto-cli is not stripped"
[ "$("$cli" --version 2>&1)" = "kesto-cli $version" ] || fail "kesto-cli --version: $("$cli" --version 2>&1 || true)"
"$cli" sample --out "$work/data" >/dev/null || fail "kesto-cli sample"
hits=$(LC_ALL=C.UTF-8 "$cli" search --data "$work/data" --street Ленина | wc -l) || fail "kesto-cli search"
[ "$hits" -gt 0 ] || fail "kesto-cli search --street Ленина found nothing"
# Workbooks through the installed module, beside the program.
"$cli" dump --data "$work/data" --format xlsx --out "$work/records.xlsx" || fail "kesto-cli dump --format xlsx"
"$cli" dump --data "$work/data" --streets --format csv --out "$work/streets.csv" || fail "kesto-cli dump --streets"
"$cli" import --records "$work/records.xlsx" --streets "$work/streets.csv" --out "$work/again" >/dev/null ||
  fail "kesto-cli import of its own workbook"
# The unpacked launcher finds the unpacked Kesto.exe (a stand-in Wine says what it was given;
# the launcher wants a display named, which the stand-in never opens; a TCP
# one, since the launcher looks for a local display's socket).
mkdir "$work/fake"
cat >"$work/fake/wine" <<'FAKE'
#!/bin/sh
[ "$1" = wineboot ] || echo "$PWD $*"
FAKE
chmod +x "$work/fake/wine"
started=$(PATH="$work/fake:$PATH" DISPLAY=localhost:0 XDG_DATA_HOME="$work/xdg" "$work/root/usr/bin/kesto" --data "$work/data" --nosplash 2>&1) ||
  fail "the unpacked kesto: $started"
[ "$started" = "$work/data $work/root/usr/lib/kesto/Kesto.exe /nosplash" ] || fail "the unpacked kesto started: $started"
zcat "$work/root/usr/share/doc/kesto/changelog.gz" | head -1 | grep -q "^kesto ($version) " ||
  fail "changelog's first entry is not $version"
for page in kesto-cli kesto; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$work/root/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man $page: $warnings"
done
# The installed documents' links name files installed beside them.
doc=$work/root/usr/share/doc/kesto
for file in README.md guide.ru.md; do
  for target in $(grep -oE '\]\([^)]+\)' "$doc/$file" | sed -E 's/^\]\(//; s/\)$//' | grep -vE '^(https?:|mailto:|#)' || true); do
    [ -e "$doc/$target" ] || fail "$file links to $target, which is not installed"
  done
done
# The completions are there and answer.
# shellcheck source=/dev/null
completions=$(source "$work/root/usr/share/bash-completion/completions/kesto-cli" &&
  COMP_WORDS=("$cli" se) COMP_CWORD=1 && _kesto_cli && echo "${COMPREPLY[*]}")
[ "$completions" = search ] || fail "the installed kesto-cli completion offered «$completions» for «se»"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$work/root/usr/share/applications/kesto.desktop" || fail "desktop file"
fi
grep -qx 'Exec=kesto' "$work/root/usr/share/applications/kesto.desktop" || fail "desktop file: Exec"
icons=$work/root/usr/share/icons/hicolor
for size in 16 22 24 32 48 64 128 256; do
  identify -format '%w %h %[channels]\n' "$icons/${size}x$size/apps/kesto.png" | grep -qx "$size $size srgba" ||
    fail "icon ${size}x$size: $(identify -format '%w %h %[channels]' "$icons/${size}x$size/apps/kesto.png" 2>&1)"
done
# The scalable icon is the same picture: drawn at 256 pixels it differs from the PNG only at the edges.
if command -v rsvg-convert >/dev/null; then
  rsvg-convert -w 256 -h 256 "$icons/scalable/apps/kesto.svg" -o "$work/svg.png" || fail "the SVG icon does not render"
  difference=$(compare -metric RMSE "$icons/256x256/apps/kesto.png" "$work/svg.png" null: 2>&1 | sed 's/.*(\(.*\))/\1/') || true
  awk -v d="$difference" 'BEGIN { exit !(d != "" && d < 0.03) }' || fail "the SVG icon differs from the 256-pixel one: $difference"
else
  echo "rsvg-convert is not installed: the SVG icon is not drawn"
fi

# 4. lintian: no errors (warnings are printed for the reader).
if command -v lintian >/dev/null; then
  report=$(lintian --tag-display-limit 0 "$deb" 2>&1 | grep -v '^running with root privileges') || true
  [ -z "$report" ] || echo "$report"
  if grep -q '^E: ' <<<"$report"; then fail "lintian reports errors"; fi
else
  echo "lintian is not installed: not run"
fi

# 5. The zip: the two programs, the licence and the guide, Russian first, then English.
entries=$(unzip -Z1 "$zip" | sort)
[ "$entries" = "$(printf 'Kesto.exe\nLICENSE.txt\nREADME.txt\nkesto-cli.exe' | sort)" ] || fail "zip entries: $entries"
tr -d '\r' <"$(dirname "$0")/../../LICENSE" | cmp -s - <(unzip -p "$zip" LICENSE.txt | tr -d '\r') || fail "the zip's LICENSE.txt"
unzip -q "$zip" -d "$work/zip"
for program in Kesto.exe kesto-cli.exe; do
  file -b "$work/zip/$program" | grep -q '^PE32+ executable.*x86-64' || fail "$program: $(file -b "$work/zip/$program")"
done
guide=$work/zip/README.txt
[ "$(head -c 3 "$guide" | od -An -tx1 | tr -d ' ')" = "efbbbf" ] || fail "README.txt has no byte-order mark"
[ "$(grep -c $'\r$' "$guide")" = "$(wc -l <"$guide")" ] || fail "README.txt has lines without CRLF"
russian=$(grep -n 'Файлы справочника' "$guide" | cut -d: -f1)
english=$(grep -n "The directory's files" "$guide" | cut -d: -f1)
if [ -z "$russian" ] || [ -z "$english" ] || [ "$russian" -ge "$english" ]; then
  fail "README.txt: Russian, then English"
fi
grep -q "Kesto $version" "$guide" || fail "README.txt does not name version $version"

# 6. The installer package: its files, the same programs as the zip's, the
# shortcut into the data folder, the version and the upgrade code.
table() { msiinfo export "$msi" "$1" | tail -n +4 | tr -d '\r'; }
msi_files=$(table File | cut -f3 | sort | tr '\n' ' ')
[ "$msi_files" = "Kesto.exe LICENSE.txt README.txt UUUU.str kesto-cli.exe test.TTT " ] || fail "MSI files: $msi_files"
msiextract -C "$work/msi" "$msi" >/dev/null || fail "msiextract"
for program in Kesto.exe kesto-cli.exe; do
  found=$(find "$work/msi" -name "$program" | head -1)
  cmp -s "$found" "$work/zip/$program" || fail "the MSI's $program is not the zip's"
done
shortcut=$(table Shortcut | cut -f2,3,5,12)
[ "$shortcut" = "$(printf 'ProgramMenuFolder\tТелефонный справочник\t[INSTALLDIR]Kesto.exe\tDATADIR')" ] ||
  fail "MSI shortcut (folder, name, target, working folder): $shortcut"
property() { table Property | awk -F'\t' -v p="$1" '$1 == p { print $2 }'; }
[ "$(property ProductVersion)" = "$version" ] || fail "MSI ProductVersion: $(property ProductVersion)"
[ "$(property UpgradeCode)" = "{BAB66FC2-7AF4-4513-A772-8AFFF22E1F1B}" ] || fail "MSI UpgradeCode: $(property UpgradeCode)"
[ "$(property ALLUSERS)" = 1 ] || fail "MSI is not per machine"
msiinfo suminfo "$msi" | grep -qx 'Template: x64;1033' || fail "MSI platform: $(msiinfo suminfo "$msi" | grep Template)"

[ "$failures" -eq 0 ] || { echo "$failures package check(s) failed" >&2; exit 1; }
echo "packages checked: $deb, $zip, $msi"
