# What the two mingw-w64 GCC toolchain files share: the cross compilers and
# the target's headers and import libraries, for FLICK_MINGW_TRIPLE. The
# compilers go by their target's name, which both a Linux cross toolchain
# and MSYS2's native one install; windres is named so on Linux, plainly in
# MSYS2, and takes the output format from --target.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER ${FLICK_MINGW_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${FLICK_MINGW_TRIPLE}-g++)
find_program(CMAKE_RC_COMPILER NAMES ${FLICK_MINGW_TRIPLE}-windres windres REQUIRED)

# A Linux cross toolchain keeps the target's files in /usr/<triple>, and
# only there may CMake look for them; a native one (MSYS2) finds its own.
if(EXISTS /usr/${FLICK_MINGW_TRIPLE})
    set(CMAKE_FIND_ROOT_PATH /usr/${FLICK_MINGW_TRIPLE})
    set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
    set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
    set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
endif()
