# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (posix thread model).
#
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/MingwW64Toolchain.cmake ...
#
# Everything links libgcc, libstdc++ and winpthread statically, so the plug-in's
# DLL and the programs built here import only Windows system DLLs. Programs built
# here run at build and test time through wine (the framework's LV2 helper writes
# the bundle's description by loading the freshly built DLL).

set (CMAKE_SYSTEM_NAME Windows)
set (CMAKE_SYSTEM_PROCESSOR x86_64)

set (mingw_triplet x86_64-w64-mingw32)
set (CMAKE_C_COMPILER   ${mingw_triplet}-gcc-posix)
set (CMAKE_CXX_COMPILER ${mingw_triplet}-g++-posix)
set (CMAKE_RC_COMPILER  ${mingw_triplet}-windres)

set (CMAKE_FIND_ROOT_PATH /usr/${mingw_triplet})
set (CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set (CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set (CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set (CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set (static_runtime "-static -static-libgcc -static-libstdc++")
set (CMAKE_EXE_LINKER_FLAGS_INIT    "${static_runtime}")
set (CMAKE_SHARED_LINKER_FLAGS_INIT "${static_runtime}")
set (CMAKE_MODULE_LINKER_FLAGS_INIT "${static_runtime}")

# Quiet wine, with a prefix of the build's own (created on first use, in a few seconds)
# that never offers to install wine's .NET and HTML engines (nothing here uses them).
find_program (BRAZIER_WINE NAMES wine wine64 REQUIRED)
set (BRAZIER_WINE_ENVIRONMENT WINEDEBUG=-all "WINEDLLOVERRIDES=mscoree,mshtml=")
set (CMAKE_CROSSCOMPILING_EMULATOR env ${BRAZIER_WINE_ENVIRONMENT} "WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix"
                                   "${BRAZIER_WINE}")
