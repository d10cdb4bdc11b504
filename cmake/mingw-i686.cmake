# Cross build for 32-bit x86 Windows with mingw-w64's GCC.
set(CMAKE_SYSTEM_PROCESSOR x86)
set(FLICK_MINGW_TRIPLE i686-w64-mingw32)
set(CMAKE_RC_FLAGS_INIT --target=pe-i386)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-gcc.cmake)
