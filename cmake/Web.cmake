# The web build's libraries, from the prefix tools/build-web.sh fills: SDL2,
# SDL2_image, SDL2_ttf (on freetype) and SDL2_mixer built for WebAssembly, and
# a copy of the nlohmann-json headers. The same target names as the desktop
# build's, so that the rest of the build does not tell the two apart.
set(PIZZA_WEB_PREFIX "" CACHE PATH "Prefix holding SDL2 and its libraries built for the web")
if(NOT PIZZA_WEB_PREFIX OR NOT EXISTS "${PIZZA_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "the web build needs PIZZA_WEB_PREFIX with SDL2 built for the web: run tools/build-web.sh")
endif()

add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_include_directories(PkgConfig::SDL2 INTERFACE "${PIZZA_WEB_PREFIX}/include/SDL2")
foreach(lib SDL2_mixer SDL2_ttf SDL2_image freetype SDL2)
  target_link_libraries(PkgConfig::SDL2 INTERFACE "${PIZZA_WEB_PREFIX}/lib/lib${lib}.a")
endforeach()

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE "${PIZZA_WEB_PREFIX}/include")

# No threads on the page: the engine runs everything on the main thread.
add_library(Threads::Threads INTERFACE IMPORTED)

# Routines use libc++ 13's coroutine types (core/StdCompat.h); exceptions are
# caught (a bad asset is one message, as on the desktop). WebAssembly's own
# exceptions (every browser of the last years has them) cost nothing until one
# is thrown; "js" catches them through JavaScript instead, for an old browser,
# at the price of a larger program and a call out to JavaScript around every
# call that may throw.
set(PIZZA_WEB_EXCEPTIONS wasm CACHE STRING "How the web build catches exceptions: wasm or js")
if(PIZZA_WEB_EXCEPTIONS STREQUAL "js")
  set(_pc_eh -fexceptions)
else()
  set(_pc_eh -fwasm-exceptions)
endif()
add_compile_options(-Wno-deprecated-experimental-coroutine ${_pc_eh})
add_link_options(${_pc_eh})
