# The Windows program: a desktop (not console) program with its icon, version and manifest,
# linked statically so the .exe runs on a bare Windows; tests run under Wine.

set_target_properties(midnight-forage PROPERTIES WIN32_EXECUTABLE ON)
# The .exe names no folder of the build machine; the link map lists every archive that went into
# it, for tests/notices_check.sh.
foreach(target mf_platform mf_game midnight-forage)
  target_compile_options(${target} PRIVATE -ffile-prefix-map=${CMAKE_SOURCE_DIR}/= -ffile-prefix-map=${CMAKE_BINARY_DIR}/=)
endforeach()
target_link_options(midnight-forage PRIVATE -Wl,-Map=${CMAKE_BINARY_DIR}/midnight-forage.map)

set(MF_VERSION_COMMAS "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
set(MF_VERSION_QUAD "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0")
set(MF_ICON "${CMAKE_SOURCE_DIR}/assets/Icon/midnight-forage.ico")
set(MF_MANIFEST "${CMAKE_BINARY_DIR}/midnight-forage.manifest")
configure_file(dist/windows/midnight-forage.manifest ${MF_MANIFEST} @ONLY)
configure_file(dist/windows/midnight-forage.rc.in ${CMAKE_BINARY_DIR}/midnight-forage.rc @ONLY)
target_sources(midnight-forage PRIVATE ${CMAKE_BINARY_DIR}/midnight-forage.rc)
set_property(SOURCE ${CMAKE_BINARY_DIR}/midnight-forage.rc APPEND PROPERTY OBJECT_DEPENDS ${MF_ICON} ${MF_MANIFEST})

# The same game from a command prompt: a console program that runs the .exe beside it, waits, and
# returns its exit code (a prompt does neither for a desktop program). `midnight-forage` typed at a
# prompt finds the .com first.
add_executable(midnight-forage-console src/launcher/console_launcher_windows.cpp)
target_link_options(midnight-forage-console PRIVATE -municode)
set_target_properties(midnight-forage-console PROPERTIES OUTPUT_NAME midnight-forage SUFFIX .com)

# ld stamps the headers with SOURCE_DATE_EPOCH (scripts/windows.sh sets the last commit's time);
# a new commit must relink both programs, or their headers would keep the time of an older one.
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  set(MF_EPOCH_FILE "${CMAKE_BINARY_DIR}/source_date_epoch.txt")
  file(CONFIGURE OUTPUT "${MF_EPOCH_FILE}" CONTENT "$ENV{SOURCE_DATE_EPOCH}\n")  # rewritten only when it changes
  set_property(TARGET midnight-forage midnight-forage-console APPEND PROPERTY LINK_DEPENDS "${MF_EPOCH_FILE}")
endif()
