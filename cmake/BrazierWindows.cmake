# The 64-bit Windows build, cross-compiled on Debian with cmake/MingwW64Toolchain.cmake
# (./setup.sh windows runs it). Included by the top-level list before the framework
# is found, only when cross-compiling.
#
# What differs from the Linux build:
#  - the framework's CMake package lives outside the mingw sysroot;
#  - Debian's framework leaves out its bundled zlib, libpng and libjpeg: zlib is
#    mingw's static one, libpng and libjpeg are static builds from Debian's source
#    packages (tools/windows/build-image-libs.sh);
#  - the art generator is the Linux build's (the same PNGs; it never runs under wine);
#  - the checks run our own small host under wine and compare with the Linux build.

set (BRAZIER_IMAGE_LIBS "" CACHE PATH
     "Install prefix of the static mingw libpng and libjpeg (tools/windows/build-image-libs.sh)")
set (BRAZIER_NATIVE_BUILD_DIR "" CACHE PATH
     "A Linux build of the same tree: its art generator draws the art, and the checks compare with its bundle")

foreach (required BRAZIER_IMAGE_LIBS BRAZIER_NATIVE_BUILD_DIR)
    if (NOT IS_DIRECTORY "${${required}}")
        message (FATAL_ERROR "The Windows build needs ${required} (see ./setup.sh windows)")
    endif()
endforeach()

# The checks compare the two builds of one tree: refuse a Linux build of another.
file (STRINGS "${BRAZIER_NATIVE_BUILD_DIR}/CMakeCache.txt" native_home REGEX "^CMAKE_HOME_DIRECTORY:INTERNAL=")
string (REPLACE "CMAKE_HOME_DIRECTORY:INTERNAL=" "" native_home "${native_home}")
file (REAL_PATH "${CMAKE_SOURCE_DIR}" this_tree)
if (native_home)
    file (REAL_PATH "${native_home}" native_home)
endif()
if (NOT native_home STREQUAL this_tree)
    message (FATAL_ERROR "${BRAZIER_NATIVE_BUILD_DIR} is not a build of this tree (${this_tree})")
endif()

# The framework's package is a host file: look for it outside the sysroot.
file (GLOB juce_package_dirs /usr/lib/cmake/JUCE-7.0.5 /usr/lib/*/cmake/JUCE-7.0.5)
find_package (JUCE 7.0.5 CONFIG REQUIRED PATHS ${juce_package_dirs} NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)

# "-lz" would pick zlib's DLL import library: name the static archive.
set (ZLIB_LIBRARY "${CMAKE_FIND_ROOT_PATH}/lib/libz.a" CACHE FILEPATH "mingw's static zlib")

foreach (lib png jpeg)
    set (archive "${BRAZIER_IMAGE_LIBS}/lib/lib${lib}.a")
    if (NOT EXISTS "${archive}")
        message (FATAL_ERROR "${archive} is missing: run tools/windows/build-image-libs.sh")
    endif()
    add_library (brazier::${lib} STATIC IMPORTED)
    set_target_properties (brazier::${lib} PROPERTIES
        IMPORTED_LOCATION "${archive}"
        INTERFACE_INCLUDE_DIRECTORIES "${BRAZIER_IMAGE_LIBS}/include")
endforeach()

file (GLOB native_artgen "${BRAZIER_NATIVE_BUILD_DIR}/art/artgen/brazier-artgen_artefacts/*/brazier-artgen")
list (LENGTH native_artgen native_artgen_count)
if (NOT native_artgen_count EQUAL 1)
    message (FATAL_ERROR "No single built art generator under ${BRAZIER_NATIVE_BUILD_DIR}/art/artgen: "
                         "build the Linux target brazier-artgen first")
endif()
add_executable (brazier-artgen IMPORTED)
set_target_properties (brazier-artgen PROPERTIES IMPORTED_LOCATION "${native_artgen}")

# The plug-in's Windows specifics: the framework's image readers use the image
# libraries instead of its own copies, and the shipped DLL carries no symbols.
function (brazier_windows_plugin shared_code_target)
    target_compile_definitions (${shared_code_target} PUBLIC JUCE_INCLUDE_PNGLIB_CODE=0 JUCE_INCLUDE_JPEGLIB_CODE=0)
    target_link_libraries (${shared_code_target} PRIVATE brazier::png brazier::jpeg ZLIB::ZLIB)
    target_link_options (${shared_code_target}_LV2 PRIVATE -s)
endfunction()
