# shellcheck shell=bash
# What the bindings tests share, sourced at the top of each, after
# `set -euo pipefail` (it sources tests/lib.sh):
#
#   source "$(dirname "$0")/lib.sh"
#
# Each test takes EXAMPLES BUILD PREFIX [ROUNDS]: the shipped examples, used
# as shipped with only their two paths replaced (the prefix by PREFIX, a
# prefix the test has to itself; flick.exe by BUILD/flick.exe), the Windows
# build whose flick.exe, launcher.exe and standin-player.exe (the player) it
# runs, and, for a daemon's test, how many times each binding is pressed (3
# by default).
#
#   bindings                the rows of bindings.table, the bindings every
#                           example holds, in the order they are pressed
#   read_binding ROW        sets action, key, button, nec, hotkey, command,
#                           messages and held from a row (bindings.table
#                           says what each is)
#   bindings_arguments USAGE ARG...
#                           reads the test's arguments: examples now, the
#                           rest for begin_run
#   check_bound FILE FIELD  FILE's bindings (the array bound: the command
#                           FILE gives each key or button) against the
#                           table's, FIELD (key or button) naming the
#                           control; fails listing every binding that lacks
#                           what it needs (command_problems)
#   substituted FILE        the example FILE with its two paths replaced
#   need_tools TOOL...      skips the test when a tool is not installed
#   begin_run               fails when a program of the build is missing;
#                           then makes $work, holds the prefix, gives the
#                           daemons a home of their own ($HOME) and starts
#                           the player; sets decoy_line
#   start NAME COMMAND...   starts a command in the background, its output
#                           into $work/NAME.log; it ends with the test,
#                           also when the test is killed (a watchdog)
#   start_daemon NAME [VAR=VALUE...] COMMAND...
#                           starts the daemon so, with Wine's diagnostics
#                           on: sets daemon to NAME, daemon_log to its log
#   line_count, expected_lines MESSAGES [RUNS], check_received WHAT BEFORE
#   EXPECTED, flick_ended   what the player received, and whether every
#                           flick a binding started has ended
#
# The two daemons' tests also define probe (presses the test's own
# binding, one that appends a line to $work/probe: neither daemon says when
# it is ready, nor when it has run every command of a held button), decoy
# (presses the test's own binding that runs decoy_line, flick with the
# table's second command) and press CONTROL (one press of a key or
# button); then:
#   wait_ready              until the daemon runs the probe's command
#   press_every_binding FIELD
#                           presses every binding ROUNDS times, by its
#                           FIELD (key or button), and checks each press
#                           (press_checked); then the check itself
#                           (check_decoy), with the test's decoy
#   check_binding_wine WHAT OFFSET, log_size, probe_count
#                           the Wine checks of a press (below)
#
# Each press must bring exactly the messages of its command (times the runs
# of a hold), and its flicks must end, before the next press: the daemons
# start each command without waiting for the last. The daemons run with
# Wine's diagnostics on (WINEDEBUG set to print each DLL loaded, as in a
# session where they are on), so a binding that does not turn them off
# shows them in the daemon's output, and fails; they run with no WINEPREFIX
# and a home of their own, so a binding without WINEPREFIX makes a prefix
# there, and fails.
source "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"

bindings_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# --- The table --------------------------------------------------------------

bindings=()
while IFS= read -r _row || [[ -n $_row ]]; do
    [[ $_row == '#'* || -z $_row ]] && continue
    _fields=${_row//[^|]/}
    ((${#_fields} == 7)) || fail "$bindings_dir/bindings.table: not 8 fields apart by |: $_row"
    bindings+=("$_row")
done <"$bindings_dir/bindings.table"
((${#bindings[@]} > 0)) || fail "$bindings_dir/bindings.table holds no binding"

read_binding() {
    IFS='|' read -r action key button nec hotkey command messages held <<<"$1"
}
press_bound=15   # seconds from a press to its last message, and to its flick's end
ready_bound=30   # seconds for a daemon to answer its first probe
# The two paths every binding is written with, which the user changes, as
# the files spell them (the shell expands them when the binding runs).
# shellcheck disable=SC2016
prefix_placeholder='$HOME/.wine'
# shellcheck disable=SC2016
flick_placeholder='$HOME/flick/x86/flick.exe'

bindings_arguments() {
    local usage=$1
    shift
    examples=$(cd "${1:?$usage}" && pwd)
    _build=${2:?$usage} _prefix=${3:?$usage} rounds=${4:-3}
}

# --- Reading the files -------------------------------------------------------

# Checks one binding's command, TEXT, which /bin/sh runs: prints what is
# wrong with it, one line each, naming the binding. BINDING is how the
# message names it; COMMAND, flick's command the binding must give. The
# prefix (WINEPREFIX=$HOME/.wine) and Wine's diagnostics off
# (WINEDEBUG=-all), then wine, flick's path, and the command unquoted, as
# the table has it.
command_problems() {
    local binding=$1 text=$2 command=$3 k=0 name value split wine_prefix='' wine_debug=''
    local -a raw_words words
    if ! split=$("$bindings_dir/split-binding" sh "$text" 2>&1); then
        echo "$binding: its command is refused ($split): $text"
        return
    fi
    eval "$split"
    while ((k < ${#words[@]})) && [[ ${raw_words[k]} =~ ^([A-Za-z_][A-Za-z0-9_]*)=(.*)$ ]]; do
        name=${BASH_REMATCH[1]} value=${BASH_REMATCH[2]}
        [[ $name == WINEPREFIX ]] && wine_prefix=$value
        [[ $name == WINEDEBUG ]] && wine_debug=$value
        k=$((k + 1))
    done
    if [[ -z $wine_prefix ]]; then
        echo "$binding: no WINEPREFIX=$prefix_placeholder before wine: Wine would make and use a new ~/.wine, where no player runs"
    elif [[ $wine_prefix != "$prefix_placeholder" ]]; then
        echo "$binding: WINEPREFIX=$wine_prefix, not $prefix_placeholder, the path every binding has and the user changes"
    fi
    [[ $wine_debug == -all ]] ||
        echo "$binding: no WINEDEBUG=-all before wine: Wine's diagnostics would fill the daemon's output and slow each press"
    [[ ${words[k]:-} == wine || ${words[k]:-} == */wine ]] ||
        echo "$binding: after the settings comes ${raw_words[k]:-nothing}, not wine"
    [[ ${raw_words[k + 1]:-} == "$flick_placeholder" ]] ||
        echo "$binding: flick's path is ${raw_words[k + 1]:-missing}, not $flick_placeholder, the path every binding has and the user changes"
    [[ ${raw_words[k + 2]:-} == "$command" && $((k + 3)) -eq ${#words[@]} ]] ||
        echo "$binding: flick's command is \"${raw_words[*]:k+2}\", not $command, unquoted and alone"
}

check_bound() {
    local file=$1 field=$2 row control problems=''
    # shellcheck disable=SC2034 # read_binding sets them all; FIELD names the one read
    local action key button nec hotkey command messages held
    for row in "${bindings[@]}"; do
        read_binding "$row"
        control=${!field}
        if [[ -z ${bound[$control]+set} ]]; then
            problems+="$action ($control): not bound"$'\n'
        else
            problems+=$(command_problems "$action ($control)" "${bound[$control]}" "$command")$'\n'
        fi
        unset "bound[$control]"
    done
    for control in "${!bound[@]}"; do
        problems+="$control: bound, but to none of the commands the test presses"$'\n'
    done
    problems=$(sed '/^$/d' <<<"$problems")
    [[ -z $problems ]] || fail "$file, binding by binding:"$'\n'"$problems"
}

# --- Running them ------------------------------------------------------------

PATH=$PATH:/usr/sbin   # where Debian puts lircd
need_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || skip "$tool is not installed"
    done
}

begin_run() {
    local program
    build=$(cd "$_build" && pwd)
    prefix=$(realpath -m -- "$_prefix")
    flick=$build/flick.exe
    player=$build/standin-player.exe
    launcher=$build/launcher.exe
    # The decoy's line: flick with the table's second command.
    local decoy_command
    IFS='|' read -r _ _ _ _ _ decoy_command _ <<<"${bindings[1]}"
    # shellcheck disable=SC2034 # the daemons' tests bind it
    decoy_line="WINEPREFIX=$prefix WINEDEBUG=-all wine $flick $decoy_command"
    for program in "$flick" "$player" "$launcher"; do
        [[ -f $program ]] || fail "$program is missing; scripts/test builds it"
    done

    make_work
    pids=()   # what this test started, ended in reverse order
    at_exit _end_run
    # Outside this test's process group, it ends what the test started
    # should the test be killed without a chance to clean up.
    # shellcheck disable=SC2016 # the watchdog's own script, expanded by its bash
    setsid -f bash -c 'while kill -0 "$1" 2>/dev/null; do sleep 1; done
        [[ -f "$2/pids" ]] || exit 0
        xargs kill -KILL <"$2/pids" 2>/dev/null; rm -rf "$2"' watchdog $$ "$work" </dev/null >/dev/null 2>&1

    # The prefix is the test's own, held (locked, and served by a
    # wineserver) through scripts/wine-prefix: under CTest by the suite's
    # first step, which says so with FLICK_WINEPREFIX_HELD, or else by this
    # test, for as long as it runs. A second run waits for the first.
    if [[ -z ${FLICK_WINEPREFIX_HELD:-} ]]; then
        FLICK_WINEPREFIX=$prefix "$bindings_dir/../../scripts/wine-prefix" --hold-for $$ >/dev/null
        _held_here=true
    fi
    # The daemons, and so the bindings, get no Wine settings but the
    # bindings' own, and a home of their own: a binding without WINEPREFIX
    # must not reach the user's ~/.wine, nor pass (start_daemon).
    unset WINEPREFIX WINEDEBUG
    mkdir "$work/home"
    export HOME=$work/home

    # The stand-in player, in the test's prefix, with a time limit above
    # the test's own, so it never outlives a test that died.
    start player env WINEPREFIX="$prefix" WINEDEBUG=-all wine "$player" \
        --log "$(windows_path "$work/player.log")" --state "$(windows_path "$work/player.state")" \
        --limit-ms 600000
    wait_for 30 test -f "$work/player.state" || fail "the stand-in player to open its window: not within 30 s"
    touch "$work/player.log"
}

start() {
    local name=$1
    shift
    "$@" </dev/null >"$work/$name.log" 2>&1 &
    pids+=($!)
    echo $! >>"$work/pids"
}

# Wine's diagnostics are on for the daemon, as in a session where they
# are: a binding must turn them off itself.
start_daemon() {
    daemon=$1 daemon_log=$work/$1.log
    shift
    start "$daemon" env WINEDEBUG=+loaddll "$@"
}

_end_run() {
    local k pid reversed=()
    for ((k = ${#pids[@]} - 1; k >= 0; --k)); do
        reversed+=("${pids[k]}")
    done
    for pid in $(running_jobs "${reversed[@]}"); do
        kill "$pid" 2>/dev/null || true
    done
    # What has not ended 10 s after its TERM is killed.
    for pid in $(running_jobs "${pids[@]}"); do
        wait_for 10 job_ended "$pid" || kill -KILL "$pid" 2>/dev/null || true
    done
    # A binding that lost its WINEPREFIX made Wine start a prefix in the
    # test's home; its server, and all it runs, end here.
    if [[ -d $work/home/.wine ]]; then
        WINEPREFIX=$work/home/.wine timeout 20 wineserver -k 2>/dev/null || true
        WINEPREFIX=$work/home/.wine timeout 20 wineserver -w 2>/dev/null || true
    fi
    if [[ -n ${_held_here:-} ]]; then
        FLICK_WINEPREFIX=$prefix "$bindings_dir/../../scripts/wine-prefix" --release $$ >/dev/null 2>&1 || true
    fi
}

show_on_failure() {
    local log
    [[ -n ${work:-} ]] || return 0   # a check before begin_run: nothing ran
    echo "--- what the player received:" >&2
    cat "$work/player.log" >&2 2>/dev/null || true
    for log in "$work"/*.log; do
        [[ $log == "$work/player.log" || ! -s $log ]] || { echo "--- $(basename "$log"):" >&2; cat "$log" >&2; }
    done
}

substituted() {
    local text
    text=$(<"$examples/$1")
    text=${text//"$prefix_placeholder "/"$prefix "}
    text=${text//"$flick_placeholder"/"$flick"}
    printf '%s\n' "$text"
}

line_count() {
    local count
    count=$(wc -l <"$work/player.log")
    echo "$count"
}
# True while a flick started by a binding still runs: its command line, in
# the shell the daemon started and in the Wine process, holds flick's path.
_flick_runs() {
    # shellcheck disable=SC2001 # every character of a class escaped: sed's &
    pgrep -f -- "$(sed 's/[][\.*^$+?(){}|]/\\&/g' <<<"$flick")" >/dev/null
}
flick_ended() {
    ! _flick_runs
}

# The messages the player must receive for "2 x WM_COMMAND 40058 4, ...",
# for the given number of runs.
expected_lines() {
    local group count message k run runs=${2:-1}
    local -a groups
    IFS=',' read -ra groups <<<"$1"
    for ((run = 0; run < runs; ++run)); do
        for group in "${groups[@]}"; do
            read -r count _ message <<<"$group"
            for ((k = 0; k < count; ++k)); do
                echo "$message send"
            done
        done
    done
}

# Compares what the player received since line BEFORE with the expected.
check_received() {
    local what=$1 before=$2 expected=$3 received
    received=$(tail -n +$((before + 1)) "$work/player.log")
    [[ $received == "$expected" ]] ||
        fail "$what: received, then expected:"$'\n'"$received"$'\n---\n'"$expected"
}

# --- A daemon's presses ------------------------------------------------------

probe_count() {
    local count=0
    [[ -f $work/probe ]] && count=$(wc -l <"$work/probe")
    echo "$count"
}

# Ready once a probe arrives; one is sent every quarter second until then.
_probe_arrived() {
    (($(probe_count) > 0)) && return 0
    probe
    sleep 0.25
    (($(probe_count) > 0))
}
wait_ready() {
    wait_for "$ready_bound" _probe_arrived || fail "$daemon to run its probe binding: not within $ready_bound s"
}

# Wine's diagnostics or a prefix of its own, from the binding just pressed:
# the daemon's output from byte OFFSET on.
check_binding_wine() {
    local what=$1 offset=$2 noise
    [[ ! -e $HOME/.wine ]] ||
        fail "$what: Wine made a prefix in the daemon's home ($HOME/.wine): the binding has no WINEPREFIX"
    noise=$(tail -c +$((offset + 1)) "$daemon_log" | grep -E '^[0-9a-f]+:(trace|fixme|err|warn):' | head -n 3 || true)
    [[ -z $noise ]] ||
        fail "$what: Wine's diagnostics in $daemon's output: the binding does not set WINEDEBUG=-all:"$'\n'"$noise"
}
log_size() {
    local size
    size=$(stat -c %s "$daemon_log")
    echo "$size"
}
# The messages of a press have all arrived, or the binding went wrong.
_press_done() {
    [[ ! -e $HOME/.wine ]] || check_binding_wine "$1" 0
    (($(line_count) >= $2))
}

# One press, checked: PRESS... (a command) presses, and the player must
# receive exactly MESSAGES (the table's column) within press_bound, and the
# flicks it started must end; WHAT names the press in a failure. Sets
# press_ms, from the press to its last message.
press_checked() {
    local what=$1 messages=$2 expected count before offset started arrived
    shift 2
    expected=$(expected_lines "$messages")
    count=$(wc -l <<<"$expected")
    before=$(line_count)
    offset=$(log_size)
    started=$EPOCHREALTIME
    "$@"
    wait_for "$press_bound" _press_done "$what" $((before + count)) ||
        fail "$what: $count messages: not within $press_bound s"
    arrived=$EPOCHREALTIME
    wait_for "$press_bound" flick_ended || fail "$what: its flick to end: not within $press_bound s"
    check_received "$what" "$before" "$expected"
    check_binding_wine "$what" "$offset"
    press_ms=$(((${arrived//[.,]/} - ${started//[.,]/}) / 1000))
}

# The check of a press itself: the decoy, the test's own binding (decoy,
# which the test defines) that runs flick with the table's second command,
# is pressed as if it were the first's, with as many messages (v-2 where
# v2 is due), and must fail; pressed as the second's, it must pass.
check_decoy() {
    local action key button nec hotkey command messages held due_command due_messages
    read_binding "${bindings[0]}"
    due_command=$command due_messages=$messages
    read_binding "${bindings[1]}"
    [[ $messages != "$due_messages" &&
        $(expected_lines "$messages" | wc -l) == $(expected_lines "$due_messages" | wc -l) ]] ||
        fail "bindings.table: the decoy needs its first two rows to send as many messages, not the same ones"
    if (press_checked "the decoy" "$due_messages" decoy) >"$work/decoy.out" 2>&1; then
        fail "the decoy, which sends $command's messages ($messages), passed as $due_command's ($due_messages):" \
            "the presses are not checked by their messages"
    fi
    wait_for "$press_bound" flick_ended || fail "the decoy: its flick to end: not within $press_bound s"
    press_checked "the decoy, as $command" "$messages" decoy
    echo "$test_name: a press that sends $command's messages fails as $due_command's, and passes as its own"
}

press_every_binding() {
    local field=$1 round row control sorted
    # shellcheck disable=SC2034 # read_binding sets them all; FIELD names the one read
    local action key button nec hotkey command messages held
    local -a times=()
    for ((round = 1; round <= rounds; ++round)); do
        for row in "${bindings[@]}"; do
            read_binding "$row"
            control=${!field}
            press_checked "$action ($control), round $round" "$messages" press "$control"
            times+=("$press_ms")
        done
    done
    sorted=$(printf '%s\n' "${times[@]}" | sort -n)
    echo "$test_name: ${#times[@]} presses, each exactly as its command sends;" \
        "press to last message: median $(sed -n "$(((${#times[@]} + 1) / 2))p" <<<"$sorted") ms," \
        "slowest $(tail -n 1 <<<"$sorted") ms"
    check_decoy
}
