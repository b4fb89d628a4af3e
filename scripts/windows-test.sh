#!/usr/bin/env bash
# The Windows side: builds Qt for Windows the first time on a machine (scripts/
# build-qt-windows.sh, cached outside the clone), cross-builds both programs,
# the window-free libraries and every test for 64-bit Windows with mingw-w64,
# runs the tests under Wine, window tests included, builds the setup program
# and tries it under Wine (packaging/windows/test-setup.sh). Leaves
# KV4_N_Bedarf.exe, kv4-export.exe and the setup program in the build folder.
#
# Wine needs an X display even for Qt's offscreen platform; without one this
# starts an Xvfb of its own. Where a step cannot run (no Wine, no display, no
# Qt), the stage says so and is skipped, or fails under CI=true.
# Usage: scripts/windows-test.sh [build folder, default build-win] [Linux build, default build]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
build="$(realpath -m "${1:-build-win}")"
linux="$(realpath -m "${2:-build}")"
jobs="$(nproc)"

cannot() {
  if [ "${CI:-}" = true ]; then
    echo "Windows-Stufe gescheitert: $1"
    exit 1
  fi
  echo "Windows-Stufe übersprungen: $1"
  exit 0
}

scripts/deps.sh windows

# A German locale for Wine, inside the build folder (the toolchain points
# LOCPATH there): the host need not have de_DE.UTF-8 generated.
mkdir -p "$build/locale"
if [ ! -d "$build/locale/de_DE.UTF-8" ]; then
  localedef -i de_DE -f UTF-8 "$build/locale/de_DE.UTF-8" ||
    echo "Warnung: Gebietsschema de_DE.UTF-8 für Wine nicht erzeugt; Wine arbeitet englisch."
fi

echo "== Windows: Qt für Windows =="
qt_start=$SECONDS
KV4_QT_WINDOWS="$(scripts/build-qt-windows.sh)" || cannot "Qt für Windows ließ sich nicht bauen"
export KV4_QT_WINDOWS
echo "Qt für Windows: $KV4_QT_WINDOWS ($((SECONDS - qt_start)) s)"

echo "== Windows: Cross-Build (mingw-w64) =="
cmake --preset windows-cross -B "$build" >/dev/null
cmake --build "$build" -j "$jobs"
cmake --build "$build" --target setup
for file in app/KV4_N_Bedarf.exe tools/kv4-export.exe kv4-n-bedarf-*-setup.exe; do
  # shellcheck disable=SC2086
  cp -f "$build"/$file "$build/" 2>/dev/null || true
done
ls -l "$build"/KV4_N_Bedarf.exe "$build"/kv4-export.exe "$build"/kv4-n-bedarf-*-setup.exe

# Wine: no debug chatter, no Mono or Gecko installers, and never the user's
# own ~/.wine.
unset WAYLAND_DISPLAY
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export WINEPREFIX="$build/wineprefix" LOCPATH="$build/locale"
command -v wine >/dev/null 2>&1 || cannot "kein Programm wine gefunden"
wine_version="$(wine --version 2>&1)" || cannot "wine --version: ${wine_version//$'\n'/ }"

xvfb_pid=""
stop_xvfb() { [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true; }
trap stop_xvfb EXIT
if [ -z "${DISPLAY:-}" ]; then
  command -v Xvfb >/dev/null 2>&1 || cannot "kein Xvfb für Wines Fenster"
  exec 9< <(Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp 2>/dev/null)
  xvfb_pid=$!
  read -r -t 30 display <&9 || cannot "Xvfb startete nicht"
  export DISPLAY=":$display"
fi

echo "== Windows: Wine-Umgebung ($wine_version, $WINEPREFIX, Anzeige $DISPLAY) =="
if ! boot_log="$(timeout 300 wineboot -i 2>&1)"; then
  cannot "wineboot -i: $(printf '%s' "$boot_log" | tail -n 1)"
fi
# wine starts programs asynchronously from wineboot; wait until the prefix is
# written before the tests share it.
timeout 120 wineserver -w || true

echo "== Windows: Tests unter Wine =="
status=0
ctest --test-dir "$build" --output-on-failure -j "$jobs" || status=$?
scripts/test-counts.sh "Wine" "$build" | tee "$build/test-counts.txt"

echo "== Windows: Setup-Programm =="
packaging/windows/test-setup.sh "$build" "$linux" || status=1
timeout 60 wineserver -k 2>/dev/null || true
exit "$status"
