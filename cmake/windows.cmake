# The Windows program: a desktop (not console) program with its icon, version and manifest,
# linked statically so the .exe runs on a bare Windows; tests run under Wine.

set_target_properties(midnight-forage PROPERTIES WIN32_EXECUTABLE ON)

set(MF_VERSION_COMMAS "${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0")
set(MF_VERSION_QUAD "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.0")
set(MF_ICON "${CMAKE_SOURCE_DIR}/assets/Icon/midnight-forage.ico")
set(MF_MANIFEST "${CMAKE_BINARY_DIR}/midnight-forage.manifest")
configure_file(dist/windows/midnight-forage.manifest ${MF_MANIFEST} @ONLY)
configure_file(dist/windows/midnight-forage.rc.in ${CMAKE_BINARY_DIR}/midnight-forage.rc @ONLY)
target_sources(midnight-forage PRIVATE ${CMAKE_BINARY_DIR}/midnight-forage.rc)
set_property(SOURCE ${CMAKE_BINARY_DIR}/midnight-forage.rc APPEND PROPERTY OBJECT_DEPENDS ${MF_ICON} ${MF_MANIFEST})
