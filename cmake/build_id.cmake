# Writes build_id.h with the version, the commit and the system, rewritten only when they change,
# so that a replay names the build that made it even across commits that add no file.
execute_process(COMMAND git -C "${SOURCE_DIR}" rev-parse --short=12 HEAD OUTPUT_VARIABLE commit
                OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
if(failed OR NOT commit)
  set(commit "nocommit")
endif()
set(text "#define MF_BUILD_ID \"${VERSION}+${commit} ${SYSTEM}\"\n")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
endif()
if(NOT old STREQUAL text)
  file(WRITE "${OUT}" "${text}")
endif()
