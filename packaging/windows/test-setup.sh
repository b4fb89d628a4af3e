#!/usr/bin/env bash
# The setup program, run for real under Wine: a silent install into a fresh
# Wine prefix, the installed files and Start menu entry checked, the installed
# kv4-export run on the installed demo farm with its CSV files compared byte
# for byte with the Linux build's on the same farm, the installed program
# started, then a silent uninstall that must leave no file of the program.
#
# Usage: packaging/windows/test-setup.sh WINDOWS_BUILD [LINUX_BUILD]
# Needs a display for Wine (scripts/windows-test.sh provides one).
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$(realpath "$1")"
linux="$(realpath -m "${2:-$root/build}")"
setup=("$build"/kv4-n-bedarf-*-setup.exe)
[ -f "${setup[0]}" ] || { echo "Setup-Prüfung: kein Setup-Programm in $build" >&2; exit 1; }

fail() {
  echo "Setup-Prüfung: $*" >&2
  exit 1
}

export WINEPREFIX="$build/wineprefix-setup" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# A German Windows (Wine reads the locale from LANG, the locale itself from
# LOCPATH), and the Linux build with the same decimal comma.
export LOCPATH="$build/locale"
german=(env LANG=de_DE.UTF-8 LC_ALL= LC_NUMERIC=)
rm -rf "$WINEPREFIX" "$build/setup-check"
mkdir -p "$build/setup-check"
timeout 300 "${german[@]}" wineboot -i >/dev/null 2>&1 || fail "wineboot -i"
timeout 120 wineserver -w || true

echo "== Windows: Setup-Programm unter Wine ($(basename "${setup[0]}")) =="
timeout 300 "${german[@]}" wine "${setup[0]}" /S || fail "Setup endete mit Status $?."
timeout 120 wineserver -w || true

programs="$WINEPREFIX/drive_c/Program Files/KV4 N-Bedarf"
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Düngebedarf 2018 (Kornavis 4).lnk"
for file in KV4_N_Bedarf.exe kv4-export.exe NKlassen.dat README.md LICENSE.txt Uninstall.exe \
  translations/qtbase_de.qm Lizenzen/Qt/LGPL-3.0-only.txt Demo/NKlassen.dat Demo/Daten; do
  [ -e "$programs/$file" ] || fail "nicht installiert: $file"
done
[ -f "$menu" ] || fail "kein Eintrag im Startmenü: $menu"
wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\kv4-n-bedarf' \
  /v DisplayName >/dev/null 2>&1 || fail "kein Eintrag unter „Programme entfernen“"
installed_files="$(find "$programs" -type f | wc -l)"
echo "installiert: $installed_files Dateien in C:\\Program Files\\KV4 N-Bedarf, Startmenü-Eintrag"

# The installed export tool on the installed demo farm, against the Linux
# build's on the same farm (the build's packaging/demo, which was installed).
out='Z:'"${build//\//\\}"'\setup-check'
dir='C:\Program Files\KV4 N-Bedarf'
timeout 120 "${german[@]}" wine "$dir\\kv4-export.exe" --data "$dir\\Demo\\Daten" --nklassen "$dir\\Demo\\NKlassen.dat" \
  --crops "$dir\\Demo\\fruechte.txt" --n-csv "$out\\n-win.csv" --p-csv "$out\\p-win.csv" \
  --n-pdf "$out\\n-win.pdf" --p-pdf "$out\\p-win.pdf" \
  --farm "Hof Sonnenwiese" --farm-no 276051234 --date 15.02.2018 >/dev/null ||
  fail "kv4-export.exe endete mit Status $?."
if [ -x "$linux/tools/kv4-export" ] && [ -d "$linux/packaging/demo" ]; then
  demo="$linux/packaging/demo"
  diff -r "$demo" "$programs/Demo" >/dev/null || fail "der installierte Demo-Betrieb ist nicht der des Baus."
  "${german[@]}" "$linux/tools/kv4-export" --data "$demo/Daten" --nklassen "$demo/NKlassen.dat" --crops "$demo/fruechte.txt" \
    --n-csv "$build/setup-check/n-linux.csv" --p-csv "$build/setup-check/p-linux.csv" \
    --n-pdf "$build/setup-check/n-linux.pdf" --p-pdf "$build/setup-check/p-linux.pdf" \
    --farm "Hof Sonnenwiese" --farm-no 276051234 --date 15.02.2018 >/dev/null
  for csv in n p; do
    cmp "$build/setup-check/$csv-win.csv" "$build/setup-check/$csv-linux.csv" ||
      fail "$csv.csv des installierten kv4-export.exe weicht vom Linux-Bau ab."
  done
  # The reports: painted with the fonts Windows has, so compared by their
  # words, which text extraction may take in another order.
  for pdf in n p; do
    words() { pdftotext "$build/setup-check/$pdf-$1.pdf" - | tr -s ' \n\f' '\n\n\n' | sort; }
    diff <(words win) <(words linux) >/dev/null ||
      fail "$pdf.pdf des installierten kv4-export.exe hat andere Wörter als der Linux-Bau."
  done
  echo "kv4-export.exe (installiert): $(($(wc -l <"$build/setup-check/n-win.csv") - 2)) Schläge," \
    "CSV byte-gleich dem Linux-Bau, PDF-Berichte mit denselben Wörtern" \
    "($(pdfinfo "$build/setup-check/n-win.pdf" | awk '/^Pages:/ {print $2}') und" \
    "$(pdfinfo "$build/setup-check/p-win.pdf" | awk '/^Pages:/ {print $2}') Seiten)"
elif [ "${CI:-}" = true ]; then
  fail "kein Linux-Bau in $linux zum Vergleich"
else
  echo "Vergleich mit dem Linux-Bau übersprungen: kein Bau in $linux"
fi

# The installed program starts with Wine's own windows and shows its notice,
# started from the folder the Start menu entry names. The notice is modal,
# so the program is still running when the time is up.
status=0
(cd "$programs" && timeout 20 "${german[@]}" wine KV4_N_Bedarf.exe >/dev/null 2>&1) || status=$?
timeout 60 wineserver -k || true
[ "$status" -eq 124 ] || fail "KV4_N_Bedarf.exe endete beim Start mit Status $status."
echo "KV4_N_Bedarf.exe (installiert): startet und wartet auf den Hinweis"

timeout 300 wine "$programs/Uninstall.exe" /S || fail "Deinstallation endete mit Status $?."
timeout 120 wineserver -w || true
left="$(find "$WINEPREFIX/drive_c" \( -path "*KV4 N-Bedarf*" -o -iname 'KV4_N_Bedarf*' -o -iname 'kv4-export*' \
  -o -name 'Düngebedarf 2018*' \) 2>/dev/null || true)"
[ -z "$left" ] || fail "nach der Deinstallation noch da: $left"
if wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\kv4-n-bedarf' >/dev/null 2>&1; then
  fail "der Eintrag unter „Programme entfernen“ ist nach der Deinstallation noch da."
fi
echo "Deinstallation: keine Datei des Programms mehr da"
