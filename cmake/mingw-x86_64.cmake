# Cross build for x64 Windows with mingw-w64's GCC.
set(CMAKE_SYSTEM_PROCESSOR AMD64)
set(FLICK_MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_RC_FLAGS_INIT --target=pe-x86-64)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-gcc.cmake)
