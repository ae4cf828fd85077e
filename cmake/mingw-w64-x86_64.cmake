# Cross-compiling okran.exe for 64-bit Windows with Debian's mingw-w64 (the posix thread model,
# which std::thread and std::mutex need). Used by scripts/build-windows.sh.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(OKRAN_MINGW_PREFIX x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${OKRAN_MINGW_PREFIX}-gcc-posix)
set(CMAKE_CXX_COMPILER ${OKRAN_MINGW_PREFIX}-g++-posix)
set(CMAKE_RC_COMPILER ${OKRAN_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${OKRAN_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# One self-contained exe: no libgcc, libstdc++ or winpthread DLL to ship beside it.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
# Windows 10 and later: the UTF-8 code page of the manifest and the console's escape sequences.
add_compile_definitions(_WIN32_WINNT=0x0A00 WINVER=0x0A00 UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN)

# ctest and the scripts run the tests under wine.
find_program(OKRAN_WINE NAMES wine64 wine)
if(OKRAN_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${OKRAN_WINE})
endif()
