# The web version's site, a static folder ready to upload (build-web/game/site):
# the game (pizza-counter.js and .wasm), its assets in two packages the page
# fetches (pizza-counter-first.data, what the first frame needs, and
# pizza-counter-more.data, the rest, fetched after that frame:
# tools/pack_web_assets.py), the page, its manifest and icons, and a service
# worker that keeps them all.
set(PIZZA_SITE_DIR ${CMAKE_BINARY_DIR}/site)
set(web ${PROJECT_SOURCE_DIR}/web)
target_compile_definitions(pizza-counter PRIVATE PIZZA_ASSET_DIR="/assets")
set_target_properties(pizza-counter PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PIZZA_SITE_DIR} SUFFIX .js)
# Made at CMake's Release optimisation (-O3), as measured in chromium against
# the others: -Oz makes the program 0.68 MB smaller (0.13 MB compressed) and
# reaches main() about 30 ms sooner, but its first menu frame comes 120-150 ms
# later (the renderer's own code alone at -O3 does not win that back); -Os
# and -O2 change neither much; -flto makes it no smaller at -Oz and larger at
# -O3. The memory starts at 32 MB and grows as the game needs it: a first
# 128 MB made the program ready about 30 ms later.
set(PIZZA_WEB_MEMORY -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432)
target_link_options(pizza-counter PRIVATE
  ${PIZZA_WEB_MEMORY} -sEXIT_RUNTIME=0 -sENVIRONMENT=web
  -sFORCE_FILESYSTEM=1 -lidbfs.js -sEXPORTED_RUNTIME_METHODS=FS,ccall
  "SHELL:--js-library ${web}/runtime-deps.js" -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=pizza_sound_runtime)
set_property(TARGET pizza-counter APPEND PROPERTY LINK_DEPENDS ${web}/runtime-deps.js)

# (The one package of earlier builds is gone from the site.)
file(REMOVE ${PIZZA_SITE_DIR}/pizza-counter.data)
file(GLOB_RECURSE pizza_assets CONFIGURE_DEPENDS ${PIZZA_ASSET_DIR}/*)
set(pizza_packages ${PIZZA_SITE_DIR}/pizza-counter-first.data ${PIZZA_SITE_DIR}/pizza-counter-more.data)
add_custom_command(OUTPUT ${pizza_packages}
  COMMAND python3 ${PROJECT_SOURCE_DIR}/tools/pack_web_assets.py ${PIZZA_ASSET_DIR} ${PIZZA_SITE_DIR}
  DEPENDS ${pizza_assets} ${PROJECT_SOURCE_DIR}/tools/pack_web_assets.py VERBATIM)
add_custom_target(pizza-assets ALL DEPENDS ${pizza_packages})

set(page_files index.html page.js page.css manifest.webmanifest)
set(page_out)
foreach(f ${page_files})
  add_custom_command(OUTPUT ${PIZZA_SITE_DIR}/${f} COMMAND ${CMAKE_COMMAND} -E copy ${web}/${f} ${PIZZA_SITE_DIR}/${f}
    DEPENDS ${web}/${f} VERBATIM)
  list(APPEND page_out ${PIZZA_SITE_DIR}/${f})
endforeach()
foreach(size 128 256 512)
  set(icon ${PIZZA_SITE_DIR}/icons/pizza-counter-${size}.png)
  add_custom_command(OUTPUT ${icon}
    COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/packaging/icons/pizza-counter-${size}.png ${icon}
    DEPENDS ${PROJECT_SOURCE_DIR}/packaging/icons/pizza-counter-${size}.png VERBATIM)
  list(APPEND page_out ${icon})
endforeach()
add_custom_target(pizza-page ALL DEPENDS ${page_out})

# The service worker names every file of the site and a version made from
# their contents, so that a new build replaces what the browser kept.
add_custom_target(pizza-site ALL
  COMMAND ${CMAKE_COMMAND} -DSITE=${PIZZA_SITE_DIR} -DTEMPLATE=${web}/sw.js.in -P ${web}/service-worker.cmake
  DEPENDS pizza-counter pizza-page pizza-assets ${web}/sw.js.in ${web}/service-worker.cmake VERBATIM)

# The start benchmark's yardstick (bench/web/start.mjs): a bare SDL page, built
# with the same SDL and link flags, beside the site and not in it.
set(PIZZA_BENCH_SITE_DIR ${CMAKE_BINARY_DIR}/bench-site)
add_executable(bare ${PROJECT_SOURCE_DIR}/bench/web/bare.c)
target_link_libraries(bare PRIVATE PkgConfig::SDL2)
set_target_properties(bare PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PIZZA_BENCH_SITE_DIR} SUFFIX .js)
target_link_options(bare PRIVATE ${PIZZA_WEB_MEMORY} -sENVIRONMENT=web
  "SHELL:--js-library ${web}/runtime-deps.js" -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=pizza_sound_runtime)
add_custom_command(TARGET bare POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/bench/web/bare.html ${PIZZA_BENCH_SITE_DIR}/index.html VERBATIM)
