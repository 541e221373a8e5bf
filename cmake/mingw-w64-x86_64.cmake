# Cross-compiling for 64-bit Windows with Debian's MinGW-w64 (POSIX threads, for std::thread).
# MF_DEPS_PREFIX names the folder holding the libraries built for Windows.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(MF_MINGW x86_64-w64-mingw32)

set(CMAKE_C_COMPILER ${MF_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MF_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER ${MF_MINGW}-windres)
set(CMAKE_AR ${MF_MINGW}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${MF_MINGW}-gcc-ranlib-posix CACHE FILEPATH "")

# The C and C++ runtimes and winpthreads go into each .exe: nothing else needs installing.
# No link time in the headers: two builds of one commit give the same .exe.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -Wl,--no-insert-timestamp")

# Carried into try_compile projects, which otherwise lose it.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES MF_DEPS_PREFIX)
set(CMAKE_FIND_ROOT_PATH /usr/${MF_MINGW} ${MF_DEPS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Tests and capture run the programs through Wine.
set(CMAKE_CROSSCOMPILING_EMULATOR wine)
