# A Windows executable with no C or C++ runtime: its own entry point, only
# KERNEL32 and USER32 imported, no timestamp, no unwind tables.
add_library(flick_freestanding INTERFACE)
target_compile_options(flick_freestanding INTERFACE
    -Os -ffreestanding -fno-exceptions -fno-rtti -fno-asynchronous-unwind-tables
    -fno-unwind-tables -fno-stack-protector -fno-ident -ffunction-sections -fdata-sections
    -ffile-prefix-map=${PROJECT_SOURCE_DIR}=.)
target_link_options(flick_freestanding INTERFACE
    -nostdlib -nostartfiles -mwindows -s
    -Wl,--gc-sections -Wl,--no-insert-timestamp
    # GNU ld may add a build id; lld's MinGW driver adds none and knows no option for it.
    $<$<CXX_COMPILER_ID:GNU>:-Wl,--build-id=none>)
target_link_libraries(flick_freestanding INTERFACE kernel32 user32)
