# Cross build for 64-bit Windows with mingw-w64. The posix thread model is needed for
# std::mutex; the runtime is linked statically so the programs run without extra DLLs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ROMHOLD_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ROMHOLD_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ROMHOLD_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${ROMHOLD_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${ROMHOLD_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Programs built here run under Wine on the build machine.
find_program(ROMHOLD_WINE NAMES wine64 wine)
if(ROMHOLD_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${ROMHOLD_WINE})
endif()

# zlib linked in as well: no zlib1.dll to carry along.
set(ZLIB_USE_STATIC_LIBS ON)
