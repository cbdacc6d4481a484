# Project-wide compile options. Floating point must give identical results on every build:
# worlds are generated from a seed, so no fused multiply-add, no fast-math, no -march=native.
add_library(pelicarto_options INTERFACE)
target_compile_options(pelicarto_options INTERFACE
  -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Woverloaded-virtual -Wimplicit-fallthrough
  -Wmissing-declarations -Wformat=2 -Wundef -Wno-missing-field-initializers
  -ffp-contract=off -fno-fast-math)
# GCC 12 reports false -Wrestrict warnings inside std::string at -O2/-O3 (GCC bug 105329).
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(pelicarto_options INTERFACE -Wno-restrict)
endif()
if(PELICARTO_WERROR)
  target_compile_options(pelicarto_options INTERFACE -Werror)
endif()
if(PELICARTO_SANITIZE)
  target_compile_options(pelicarto_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined
    # The sanitizers' instrumentation makes GCC 12 report uninitialised members inside
    # std::function and std::regex that are set on every path.
    -Wno-maybe-uninitialized)
  target_link_options(pelicarto_options INTERFACE -fsanitize=address,undefined)
endif()
