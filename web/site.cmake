# The browser build's program: a .js loader, the .wasm and a .data package of the assets, which
# scripts/web.sh puts beside web/index.html. MF_WEB_ASSETS is the folder packaged as /assets
# (the pictures, the music, the icon and the font subset).
set(MF_WEB_ASSETS "" CACHE PATH "Folder packaged as /assets in the browser build")
if(NOT MF_WEB_ASSETS)
  message(FATAL_ERROR "MF_WEB_ASSETS is not set; build the web site with scripts/web.sh")
endif()
set_target_properties(midnight-forage PROPERTIES SUFFIX ".js")
target_link_options(midnight-forage PRIVATE
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH=1
  -sINITIAL_MEMORY=67108864
  -sTOTAL_STACK=1048576
  # JavaScript helpers SDL's audio calls (from a file: '$' does not survive make and the shell)
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library_funcs.json"
  "--pre-js=${CMAKE_SOURCE_DIR}/web/storage.js"
  "--preload-file=${MF_WEB_ASSETS}@/assets")
set_property(TARGET midnight-forage APPEND PROPERTY LINK_DEPENDS "${CMAKE_SOURCE_DIR}/web/storage.js")
# The package is rebuilt when an asset changes.
file(GLOB_RECURSE MF_WEB_ASSET_FILES CONFIGURE_DEPENDS "${MF_WEB_ASSETS}/*")
set_property(TARGET midnight-forage APPEND PROPERTY LINK_DEPENDS ${MF_WEB_ASSET_FILES})

# The bare SDL page the page's start-up is measured against (scripts/web_bench.sh).
add_executable(bare-page EXCLUDE_FROM_ALL web/bench/bare_page.cpp)
set_target_properties(bare-page PROPERTIES SUFFIX ".js")
target_link_libraries(bare-page PRIVATE SDL2::SDL2-static)
target_link_options(bare-page PRIVATE -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/web/library_funcs.json")
