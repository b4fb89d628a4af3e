#!/usr/bin/env bash
# Builds the Qt that the Windows program links against: Debian's own qtbase
# source (the version of the host's qt6-base-dev, whose moc, rcc and uic the
# cross build uses), cross-compiled with mingw-w64 as static libraries, so
# that KV4_N_Bedarf.exe is one file that needs no Qt DLLs beside it.
#
# Only what the program uses is built: Core, Gui, Widgets, PrintSupport and
# Test, the windows and offscreen platform plugins and the Windows styles; no
# network, SQL, D-Bus, XML or concurrent module. The result is installed into
# a cache folder outside the clone, named by the Qt version and a digest of
# the build options, and reused by every later run; a build that did not end
# leaves no folder that looks finished.
#
# Usage: scripts/build-qt-windows.sh        prints the installed Qt's folder
# Environment: KV4_CACHE (default ~/.cache/kv4-n-bedarf), KV4_QT_JOBS.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cache="${KV4_CACHE:-${XDG_CACHE_HOME:-${HOME:-/root}/.cache}/kv4-n-bedarf}"
jobs="${KV4_QT_JOBS:-$(nproc)}"

log() { echo "$*" >&2; }

host_cmake=/usr/lib/x86_64-linux-gnu/cmake
[ -f "$host_cmake/Qt6HostInfo/Qt6HostInfoConfig.cmake" ] || {
  log "Qt für Windows: Host-Qt fehlt (qt6-base-dev, qt6-base-dev-tools)."
  exit 1
}
# 6.4.2+dfsg-10 -> 6.4.2 (the source package has the same version string).
pkg_version="$(dpkg-query -W -f='${Version}' qt6-base-dev)"
qt_version="${pkg_version%%+*}"

options=(
  -DBUILD_SHARED_LIBS=OFF
  -DCMAKE_BUILD_TYPE=Release
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF
  -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF
  -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF
  -DINPUT_openssl=no
  # The +dfsg tarball leaves out the Wintab headers the tablet input needs.
  -DFEATURE_tabletevent=OFF
  # The windows platform plugin does not compile without OpenGL in 6.4, and
  # does not link without Direct2D: Qt Gui builds its DirectWrite font
  # database only with it.
  -DFEATURE_opengl=ON -DFEATURE_vulkan=OFF -DFEATURE_direct2d=ON
  -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF
  # Only the bundled third-party code: nothing of the Linux host's libraries.
  -DFEATURE_pkg_config=OFF
  -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_freetype=OFF
  -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF
)
digest="$(printf '%s\n' "$qt_version" "$(x86_64-w64-mingw32-g++-posix -dumpversion)" "${options[@]}" |
  sha256sum | cut -c1-10)"
prefix="$cache/qt-$qt_version-mingw-w64-static-$digest"

work="$cache/qt-$qt_version-work"
src="qtbase-everywhere-src-$qt_version"

# Qt's licence texts and those of the third-party code it bundles (the
# program links them statically, so the installer carries the texts).
copy_licences() {
  local from="$work/$src" to="$prefix/licenses"
  [ -d "$from/LICENSES" ] || return 0
  rm -rf "$to" && mkdir -p "$to/3rdparty"
  cp "$from"/LICENSES/*.txt "$to/"
  local f name
  while IFS= read -r f; do
    name="${f#"$from"/src/3rdparty/}"
    # Code of other platforms and of the parts left out is not in the build.
    case "$name" in android/* | gradle/* | wasm/* | xcb/* | VulkanMemoryAllocator/* | libjpeg/* | libpsl/*) continue ;; esac
    cp "$f" "$to/3rdparty/${name//\//-}"
  done < <(find "$from/src/3rdparty" -maxdepth 3 -type f \( -iname 'LICENSE*' -o -iname 'LICENCE*' \
    -o -iname 'COPYING*' -o -iname 'FTL.TXT' \) | sort)
}

if [ -f "$prefix/.complete" ]; then
  [ -d "$prefix/licenses" ] || copy_licences
  log "Qt für Windows: vorhanden in $prefix"
  echo "$prefix"
  exit 0
fi

mkdir -p "$work"
cd "$work"

# The source from Debian's archive, through an apt configuration of our own so
# that the machine's sources list stays untouched.
if [ ! -d "$src" ]; then
  mirror="$(grep -hoE '^URIs: *\S+' /etc/apt/sources.list.d/*.sources 2>/dev/null |
    awk '{print $2}' | grep -v security | head -n1)"
  [ -n "$mirror" ] || mirror="$(grep -hoE '^deb +\S+' /etc/apt/sources.list 2>/dev/null |
    awk '{print $2}' | head -n1)"
  [ -n "$mirror" ] || mirror=http://deb.debian.org/debian
  codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")"
  mkdir -p apt/lists/partial
  cat >apt/src.sources <<SRC
Types: deb-src
URIs: $mirror
Suites: $codename
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
  apt_src=(-o Dir::Etc::sourcelist="$work/apt/src.sources" -o Dir::Etc::sourceparts=/nonexistent
    -o Dir::State::Lists="$work/apt/lists" -o Debug::NoLocking=1 -o APT::Sandbox::User=root)
  log "Qt für Windows: Quelle qt6-base $pkg_version aus Debians Archiv"
  apt-get "${apt_src[@]}" -qq update
  apt-get "${apt_src[@]}" -qq source --download-only "qt6-base=$pkg_version"
  tar -xJf qt6-base_"${pkg_version%-*}".orig.tar.xz
fi

cat >mingw.cmake <<'TC'
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
TC

rm -rf build "$prefix"
log "Qt für Windows: Konfiguration ($prefix)"
cmake -S "$src" -B build -G Ninja -Wno-dev \
  -DCMAKE_TOOLCHAIN_FILE="$work/mingw.cmake" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$host_cmake" \
  -DCMAKE_INSTALL_PREFIX="$prefix" "${options[@]}" >configure.log 2>&1 || {
  tail -n 30 configure.log >&2
  exit 1
}
log "Qt für Windows: Build mit $jobs Jobs (Protokoll $work/build.log)"
start=$SECONDS
cmake --build build --parallel "$jobs" >build.log 2>&1 || {
  grep -m5 -B2 -A5 -E 'error|FAILED' build.log >&2 || tail -n 30 build.log >&2
  exit 1
}
cmake --install build >install.log 2>&1 || { tail -n 30 install.log >&2; exit 1; }
copy_licences
printf 'qtbase %s (%s), %s s\n' "$qt_version" "$pkg_version" "$((SECONDS - start))" >"$prefix/.complete"
log "Qt für Windows: fertig nach $((SECONDS - start)) s"
rm -rf build
echo "$prefix"
