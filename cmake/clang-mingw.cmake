# What the two clang toolchain files share: clang and lld for the mingw-w64
# target FLICK_MINGW_TRIPLE.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET ${FLICK_MINGW_TRIPLE})
set(CMAKE_CXX_COMPILER_TARGET ${FLICK_MINGW_TRIPLE})
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fuse-ld=lld")

# A Linux cross set-up (Debian's) keeps mingw-w64's headers and import
# libraries in /usr/<triple> and the GCC runtime the test tools link
# (libstdc++, libgcc) in the mingw-w64 GCC's folder, which clang does not
# find by itself (its name, "12-win32", is no version to clang): both are
# named here. A clang built for the target (MSYS2's CLANG64) finds its own.
set(sysroot /usr/${FLICK_MINGW_TRIPLE})
if(EXISTS ${sysroot})
    execute_process(COMMAND ${FLICK_MINGW_TRIPLE}-gcc -print-libgcc-file-name
                    OUTPUT_VARIABLE libgcc OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    cmake_path(GET libgcc PARENT_PATH gcc_dir)
    set(cxx_headers ${gcc_dir}/include/c++)
    set(CMAKE_C_FLAGS_INIT "--sysroot=${sysroot}")
    set(CMAKE_CXX_FLAGS_INIT
        "--sysroot=${sysroot} -isystem ${cxx_headers} -isystem ${cxx_headers}/${FLICK_MINGW_TRIPLE} -isystem ${cxx_headers}/backward")
    string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT " --sysroot=${sysroot} -L${gcc_dir}")
    set(CMAKE_FIND_ROOT_PATH ${sysroot})
    set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
    set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
    set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
endif()

# llvm-windres where LLVM has one, otherwise mingw-w64's windres; both take
# the output format from --target.
find_program(CMAKE_RC_COMPILER NAMES llvm-windres ${FLICK_MINGW_TRIPLE}-windres windres
             PATHS /usr/lib/llvm-14/bin REQUIRED)
