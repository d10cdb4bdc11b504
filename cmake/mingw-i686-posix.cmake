# Cross build for 32-bit x86 Windows with mingw-w64's GCC in its POSIX
# threads flavour, whose C++ runtime has the threads GoogleTest uses: the
# end-to-end suite's build. Debian installs that flavour as <triple>-g++-posix
# beside the default one; MSYS2's only compiler is of that flavour, under the
# plain name.
set(CMAKE_SYSTEM_PROCESSOR x86)
set(FLICK_MINGW_TRIPLE i686-w64-mingw32)
set(CMAKE_RC_FLAGS_INIT --target=pe-i386)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-gcc.cmake)
find_program(FLICK_POSIX_CXX NAMES ${FLICK_MINGW_TRIPLE}-g++-posix ${FLICK_MINGW_TRIPLE}-g++ REQUIRED)
find_program(FLICK_POSIX_CC NAMES ${FLICK_MINGW_TRIPLE}-gcc-posix ${FLICK_MINGW_TRIPLE}-gcc REQUIRED)
set(CMAKE_CXX_COMPILER ${FLICK_POSIX_CXX})
set(CMAKE_C_COMPILER ${FLICK_POSIX_CC})
