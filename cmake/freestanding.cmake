# A Windows executable with no C or C++ runtime: its own entry point, only
# KERNEL32 and USER32 imported, no timestamp, and a PE header whose promises
# are set here rather than left to the linker's defaults, which differ
# between GNU ld and lld (tests/release/check-binary checks them).
add_library(flick_freestanding INTERFACE)
target_compile_options(flick_freestanding INTERFACE
    -Os -ffreestanding -fno-exceptions -fno-rtti -fno-stack-protector -fno-ident
    -ffunction-sections -fdata-sections -ffile-prefix-map=${PROJECT_SOURCE_DIR}=.)
target_link_options(flick_freestanding INTERFACE
    -nostdlib -nostartfiles -mwindows -s
    -Wl,--gc-sections -Wl,--no-insert-timestamp
    # GNU ld may add a build id; lld's MinGW driver adds none and knows no option for it.
    $<$<CXX_COMPILER_ID:GNU>:-Wl,--build-id=none>
    # ASLR, DEP, and no compatibility shims for Terminal Server sessions.
    -Wl,--dynamicbase -Wl,--nxcompat -Wl,--tsaware)
target_link_libraries(flick_freestanding INTERFACE kernel32 user32)

# The subsystem (and OS) version is the oldest Windows the executable claims
# to run on. Every function it imports has been there since Windows 95 and
# NT 4, so it is the oldest Windows of each architecture that the toolchain
# targets: XP (5.01), and XP x64 (5.02).
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(flick_windows_version 5 2)
    # The whole 64-bit address space for ASLR. Unwind data (.pdata, .xdata)
    # for every function that calls another, as the x64 calling convention
    # requires: debuggers, profilers and crash reports walk the stack with it.
    target_compile_options(flick_freestanding INTERFACE -fasynchronous-unwind-tables)
    target_link_options(flick_freestanding INTERFACE -Wl,--high-entropy-va)
else()
    set(flick_windows_version 5 1)
    # x86 unwinds through frame chains and SEH registrations, not tables, and
    # flick registers no handler: no tables, and NO_SEH says so.
    target_compile_options(flick_freestanding INTERFACE -fno-asynchronous-unwind-tables -fno-unwind-tables)
    target_link_options(flick_freestanding INTERFACE -Wl,--no-seh)
endif()
list(GET flick_windows_version 0 flick_windows_major)
list(GET flick_windows_version 1 flick_windows_minor)
target_link_options(flick_freestanding INTERFACE
    -Wl,--major-subsystem-version,${flick_windows_major} -Wl,--minor-subsystem-version,${flick_windows_minor}
    -Wl,--major-os-version,${flick_windows_major} -Wl,--minor-os-version,${flick_windows_minor})
