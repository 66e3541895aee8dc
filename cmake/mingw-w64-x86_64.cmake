# Cross build for 64-bit Windows with mingw-w64. The posix thread model is needed for
# std::mutex; the runtime is linked statically so the programs run without extra DLLs.
# With -DROMHOLD_QT_PREFIX=<folder of a static Qt 5 for x86_64-w64-mingw32> the Qt
# programs are built too (see README.md); without it only the plain C++ parts.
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

# The compiler checks read this file again: they need the Qt folder as well.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES ROMHOLD_QT_PREFIX)
if(ROMHOLD_QT_PREFIX)
    list(APPEND CMAKE_FIND_ROOT_PATH ${ROMHOLD_QT_PREFIX})
    list(APPEND CMAKE_PREFIX_PATH ${ROMHOLD_QT_PREFIX})
endif()

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# Shipped programs without their symbol tables (a third of their size).
set(CMAKE_EXE_LINKER_FLAGS_RELEASE_INIT "-s")

# Programs built here run under Wine on the build machine.
find_program(ROMHOLD_WINE NAMES wine64 wine)
if(ROMHOLD_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${ROMHOLD_WINE})
endif()

# zlib linked in as well: no zlib1.dll to carry along.
set(ZLIB_USE_STATIC_LIBS ON)
