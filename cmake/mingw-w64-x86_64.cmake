# Cross-build for 64-bit Windows with Debian's mingw-w64 (posix thread model,
# so std::thread and std::mutex work as on Linux). The test executables run
# under Wine through CTest.
#
# The window and kv4-export need a Qt built for Windows (scripts/
# build-qt-windows.sh prints its folder); KV4_QT_WINDOWS names it, as a cache
# variable or from the environment. The host's Qt provides moc, rcc and uic.
#
#   export KV4_QT_WINDOWS="$(scripts/build-qt-windows.sh)"
#   cmake --preset windows-cross
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(KV4_MINGW_TRIPLET x86_64-w64-mingw32)
find_program(CMAKE_C_COMPILER NAMES ${KV4_MINGW_TRIPLET}-gcc-posix ${KV4_MINGW_TRIPLET}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${KV4_MINGW_TRIPLET}-g++-posix ${KV4_MINGW_TRIPLET}-g++
             REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${KV4_MINGW_TRIPLET}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${KV4_MINGW_TRIPLET})
if(NOT KV4_QT_WINDOWS AND DEFINED ENV{KV4_QT_WINDOWS})
  set(KV4_QT_WINDOWS "$ENV{KV4_QT_WINDOWS}")
endif()
if(KV4_QT_WINDOWS)
  # Qt's packages are found under its own folder like the mingw root's.
  list(APPEND CMAKE_FIND_ROOT_PATH "${KV4_QT_WINDOWS}")
  list(APPEND CMAKE_PREFIX_PATH "${KV4_QT_WINDOWS}")
  set(QT_HOST_PATH /usr)
  set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Fully static executables: Wine (or a bare Windows machine) then needs no
# libstdc++, libgcc or winpthread DLLs beside them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# CTest runs every test executable through this: a throwaway Wine prefix in
# the build folder (never the user's ~/.wine), no Wine debug chatter, no
# Mono or Gecko installers. The display is kept: Wine creates even the hidden
# window of an offscreen Qt program through its X driver, so the window tests
# need one (scripts/windows-test.sh starts an Xvfb). LOCPATH holds the
# de_DE.UTF-8 locale that scripts/windows-test.sh generates there: with it
# Wine acts as a German Windows, and file names with umlauts map to the Unix
# side (in a locale the host lacks, Wine falls back to ASCII names).
find_program(KV4_WINE NAMES wine wine64)
set(KV4_WINE_ENV -u WAYLAND_DISPLAY WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
                 LOCPATH=${CMAKE_BINARY_DIR}/locale)
if(KV4_WINE AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR
      env ${KV4_WINE_ENV} WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix ${KV4_WINE})
endif()
