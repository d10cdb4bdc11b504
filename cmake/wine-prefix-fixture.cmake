# A CTest fixture that holds a Wine prefix for a whole test run, through
# scripts/wine-prefix: its setup step, <label>.wine.start, holds the prefix
# for CTest itself (the parent of each step), locked and served by one
# wineserver (one already running serves as well); its cleanup step,
# <label>.wine.stop, gives it back. Another run in the same prefix waits in
# its setup step until this one's cleanup, and a killed run's hold ends
# within a second, with its Wine processes. Once held, the start step also
# brings up the prefix's own services, its output going nowhere: a service
# that a test's first Wine process started would keep that test's output,
# and so the test, open until it ends.
#   flick_add_wine_prefix_fixture(<label> <fixture> <prefix>)
function(flick_add_wine_prefix_fixture label fixture prefix)
    set(script ${PROJECT_SOURCE_DIR}/scripts/wine-prefix)
    add_test(NAME ${label}.wine.start
             COMMAND sh -c "\"$1\" --hold-for \"$PPID\" && wine cmd.exe /c exit </dev/null >/dev/null 2>&1"
                     sh ${script})
    add_test(NAME ${label}.wine.stop COMMAND sh -c "exec \"$1\" --release \"$PPID\"" sh ${script})
    set_tests_properties(${label}.wine.start PROPERTIES FIXTURES_SETUP ${fixture})
    set_tests_properties(${label}.wine.stop PROPERTIES FIXTURES_CLEANUP ${fixture})
    set_tests_properties(${label}.wine.start ${label}.wine.stop PROPERTIES
        ENVIRONMENT "FLICK_WINEPREFIX=${prefix};WINEPREFIX=${prefix};WINEDEBUG=-all")
    # Making a new prefix takes some 13 s here, ending its Wine a second or
    # two; a start that waits for another run's hold waits within this too.
    set_tests_properties(${label}.wine.start PROPERTIES TIMEOUT 180)
    set_tests_properties(${label}.wine.stop PROPERTIES TIMEOUT 60)
endfunction()
