# A Windows executable with no C or C++ runtime: its own entry point, only
# KERNEL32 and USER32 imported (and what an image links itself, as
# flick-check does ADVAPI32), no timestamp, and a PE header whose promises
# are set here rather than left to the linker's defaults, which differ
# between GNU ld and lld (tests/release/check-binary checks them).
add_library(flick_freestanding INTERFACE)
target_compile_options(flick_freestanding INTERFACE
    -Os -ffreestanding -fno-exceptions -fno-rtti -fno-stack-protector -fno-ident
    -ffunction-sections -fdata-sections -ffile-prefix-map=${PROJECT_SOURCE_DIR}=.)
target_link_options(flick_freestanding INTERFACE
    -nostdlib -nostartfiles -s
    # flick is a GUI program (add_executable WIN32), so that no console opens;
    # flick-check a console one, so that its lines show where it is started.
    $<IF:$<BOOL:$<TARGET_PROPERTY:WIN32_EXECUTABLE>>,-mwindows,-mconsole>
    -Wl,--gc-sections -Wl,--no-insert-timestamp
    # GNU ld may add a build id; lld's MinGW driver adds none and knows no option for it.
    $<$<CXX_COMPILER_ID:GNU>:-Wl,--build-id=none>
    # ASLR, DEP, and no compatibility shims for Terminal Server sessions.
    -Wl,--dynamicbase -Wl,--nxcompat -Wl,--tsaware
    # A base relocation table, without which Windows never moves the image
    # whatever DYNAMIC_BASE says (the table's one entry on x64: see
    # flick_freestanding_image). GNU ld's option for it, its default with
    # --dynamicbase, given here; lld writes one whenever --dynamicbase is
    # given and has no option of its own for it.
    $<$<CXX_COMPILER_ID:GNU>:-Wl,--enable-reloc-section>
    # A data symbol of a DLL is a link error rather than an import that a C
    # runtime's start-up code would patch into code or data at run time
    # (flick has neither that code nor a writable section to patch).
    -Wl,--disable-auto-import -Wl,--disable-runtime-pseudo-reloc)
target_link_libraries(flick_freestanding INTERFACE kernel32 user32)

# The subsystem (and OS) version is the oldest Windows the executable claims
# to run on. Every function it imports has been there since Windows 95 and
# NT 4, so it is the oldest Windows of each architecture that the toolchain
# targets: XP (5.01), and XP x64 (5.02).
# The entry point by the subsystem's name for it.
set(flick_entry $<IF:$<BOOL:$<TARGET_PROPERTY:WIN32_EXECUTABLE>>,WinMainCRTStartup,mainCRTStartup>)
if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(flick_windows_version 5 2)
    # The whole 64-bit address space for ASLR, which needs an image that takes
    # addresses above 2 GB (LARGE_ADDRESS_AWARE: GNU ld's x64 images always
    # are, and it has no option for it; lld's are by its default, given
    # here). Unwind data (.pdata, .xdata) for every function that calls
    # another, as the x64 calling convention requires: debuggers, profilers
    # and crash reports walk the stack with it.
    target_compile_options(flick_freestanding INTERFACE -fasynchronous-unwind-tables)
    target_link_options(flick_freestanding INTERFACE -Wl,--high-entropy-va -Wl,--entry,${flick_entry}
                        $<$<NOT:$<CXX_COMPILER_ID:GNU>>:-Wl,--large-address-aware>)
else()
    set(flick_windows_version 5 1)
    # x86 unwinds through frame chains and SEH registrations, not tables, and
    # flick registers no handler: no tables, and NO_SEH says so.
    target_compile_options(flick_freestanding INTERFACE -fno-asynchronous-unwind-tables -fno-unwind-tables)
    target_link_options(flick_freestanding INTERFACE -Wl,--no-seh -Wl,--entry,_${flick_entry})
    # Code for the oldest CPU that Windows XP runs on, the Pentium: no cmov
    # (Pentium Pro), no MMX or SSE. GNU as is told too, so that it refuses any
    # later instruction, even in inline assembly (clang's assembler does not
    # check; tests/release/check-binary reads the code of both).
    target_compile_options(flick_freestanding INTERFACE -march=pentium
                           $<$<CXX_COMPILER_ID:GNU>:-Wa,-march=pentium>)
endif()
list(GET flick_windows_version 0 flick_windows_major)
list(GET flick_windows_version 1 flick_windows_minor)
target_link_options(flick_freestanding INTERFACE
    -Wl,--major-subsystem-version,${flick_windows_major} -Wl,--minor-subsystem-version,${flick_windows_minor}
    -Wl,--major-os-version,${flick_windows_major} -Wl,--minor-os-version,${flick_windows_minor})

# What the link gives an executable (after flick_freestanding's options):
#   flick_freestanding_image(<target>)
function(flick_freestanding_image target)
    if(CMAKE_SIZEOF_VOID_P EQUAL 8)
        # x64 code reaches everything relative to the instruction pointer, so
        # the image would hold no absolute address, and neither linker would
        # write a base relocation table: one pointer to the image's own base
        # gives the table its one entry (the smallest table there is: one
        # page's block, one 64-bit address and one padding entry, 12 bytes).
        # An object with an absolute address is what both linkers turn into a
        # base relocation alike; no linker option would do (GNU ld writes no
        # empty table, lld has no such option). Nothing refers to the pointer,
        # so --require-defined makes it a root of --gc-sections, in GNU ld and
        # lld alike (lld's -u would not keep it), and a link without it fails.
        target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/remote/image_base_win32.cpp)
        target_link_options(${target} PRIVATE -Wl,--require-defined,flick_image_base)
    endif()
    # No section writable: GNU ld makes .idata and .rsrc so by their names,
    # which only a step after the link undoes (finish-image says why); lld
    # makes them read-only itself. The same step writes the checksum, which
    # lld leaves 0 and a cleared flag makes wrong.
    set(step ${PROJECT_SOURCE_DIR}/cmake/finish-image)
    if(CMAKE_CXX_COMPILER_ID STREQUAL GNU)
        set(read_only .idata .rsrc)
    else()
        set(read_only)
    endif()
    add_custom_command(TARGET ${target} POST_BUILD COMMAND ${step} $<TARGET_FILE:${target}> ${read_only} VERBATIM)
    # A changed step links the image again, so that it runs on it.
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${step})
endfunction()

# An image and the same objects linked again at another base,
# <target>-rebased, which only the release checks use: every byte that
# differs between the two must be one that the relocation table names.
#   flick_add_image(<target> [WIN32] SOURCES <source>... [LIBRARIES <library>...])
# WIN32 makes a GUI program; without it, a console one.
function(flick_add_image target)
    cmake_parse_arguments(PARSE_ARGV 1 image "WIN32" "" "SOURCES;LIBRARIES")
    set(kind)
    if(image_WIN32)
        set(kind WIN32)
    endif()
    foreach(name ${target} ${target}-rebased)
        add_executable(${name} ${kind} ${image_SOURCES})
        target_link_libraries(${name} PRIVATE flick_warnings flick_freestanding ${image_LIBRARIES})
        flick_freestanding_image(${name})
    endforeach()
    if(CMAKE_SIZEOF_VOID_P EQUAL 8)
        target_link_options(${target}-rebased PRIVATE -Wl,--image-base,0x12345670000)
    else()
        target_link_options(${target}-rebased PRIVATE -Wl,--image-base,0x12340000)
    endif()
endfunction()
