# shellcheck shell=bash
# The few helpers every shell test shares, sourced at its top, after
# `set -euo pipefail`:
#
#   source "$(dirname "$0")/../lib.sh"
#
# Each line a test prints starts with test_name (the script's file name
# until the test sets it), so a failure names the test and the check. The
# library traps EXIT, INT, TERM and HUP (a test adds to at_exit instead of
# setting a trap of its own), and ERR with set -E, so that a command that
# fails outside any check is named when the test stops.
#
#   fail MESSAGE...         says what broke, on stderr, and exits 1; a test
#                           that has logs to show defines show_on_failure,
#                           which fail calls first (as does a command that
#                           fails outside any check)
#   indented ITEM...        the items as the list that ends a fail message,
#                           each on a line of its own, two blanks in
#   skip REASON...          says why the test cannot run here and exits 77,
#                           the SKIP_RETURN_CODE its CTest case sets
#   at_exit COMMAND         runs the shell command COMMAND when the test
#                           ends, however it ends (exit, fail, INT, TERM),
#                           the last one added first
#   make_work               sets work to a new temporary folder, removed at
#                           the end
#   wait_for SECONDS COMMAND [ARG...]
#                           runs the command until it succeeds, every 10 ms,
#                           for at most SECONDS (a decimal number): returns
#                           0 once it has, 1 when the time ran out
#   ends_within SECONDS PID the status of background job PID once it has
#                           ended, or 124 (the job then killed) when it
#                           still runs after SECONDS
#   running_jobs PID...     those of the PIDs that are this shell's
#                           background jobs and still run, one a line. Bash
#                           reaps a job once it ends, and its PID may be
#                           another process's a moment later (runs side by
#                           side start thousands): a test signals only
#                           these, never a PID it merely recorded. Not in a
#                           pipeline, whose commands bash gives no jobs
#   job_ended PID           whether background job PID no longer runs, as
#                           running_jobs tells it
#   running PID             whether process PID runs (a zombie does not)
#   windows_path PATH       PATH as a Windows program under Wine names it,
#                           on drive Z:, a relative PATH taken from the
#                           current folder
#                           (these two are the scripts' own, from
#                           scripts/lib.sh)
#   copy_sources SOURCE_DIR DEST
#                           copies the source tree into DEST (made if need
#                           be), without build/, dist/ and .git, keeping
#                           the modes and times the files have here
#   lock_free PATH          whether no process holds the flock of PATH
#   shell_scripts SOURCE_DIR
#                           the shell scripts of the sources, one a line,
#                           relative and sorted: found by the first line (a
#                           shebang naming sh or bash, or a "# shellcheck
#                           shell=" directive), build/, dist/ and .git left out
#   u16|u32 OFFSET FILE     the little-endian number in the 2 or 4 bytes at
#                           byte OFFSET of FILE
#   line_ends FILE          how FILE's lines end: crlf (every line in CR LF,
#                           no other CR), lf (no CR at all), or a count of
#                           each (tests/release/check-line-ends: its rows)
#   release_zip SOURCE_DIR  the zip scripts/release left in SOURCE_DIR/dist:
#                           flick-<VERSION>-windows.zip or its -dev one,
#                           the one made last when both are there; nothing
#                           when neither is

source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib.sh"

test_name=$(basename "$0")

fail() {
    _show_logs
    echo "$test_name: $*" >&2
    _said=true
    exit 1
}

_show_logs() {
    if declare -F show_on_failure >/dev/null; then
        show_on_failure || true
    fi
}

indented() {
    printf '\n  %s' "$@"
}

skip() {
    echo "$test_name: skipped: $*"
    exit 77
}

_at_exit=()
at_exit() {
    _at_exit+=("$1")
}
_run_at_exit() {
    local status=$? k
    set +e
    # A command that failed outside a check (set -e) is named.
    if ((status != 0 && status != 77)) && [[ -z "$_said" && -n "$_last_error" ]]; then
        _show_logs
        echo "$test_name: stopped by a failed command, at $_last_error" >&2
    fi
    for ((k = ${#_at_exit[@]} - 1; k >= 0; --k)); do
        eval "${_at_exit[k]}"
    done
    exit "$status"
}
_said="" _last_error=""
set -E
trap '_last_error="line $LINENO: $BASH_COMMAND"' ERR
trap _run_at_exit EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP

make_work() {
    # work is the test's (and tests/release/machines.sh's) to use.
    # shellcheck disable=SC2034
    work=$(mktemp -d -t "flick-$(basename "$0").XXXXXX")
    # $work is read when the test ends.
    # shellcheck disable=SC2016
    at_exit 'rm -rf "$work"'
}

# Milliseconds since the epoch.
_now_ms() {
    local now=${EPOCHREALTIME/,/.}
    echo $((${now%.*} * 1000 + 10#${now#*.} / 1000))
}
# Decimal seconds ("2", "0.5") in milliseconds.
_ms_of() {
    local whole=${1%.*} fraction=000
    [[ "$1" == *.* ]] && fraction=${1#*.}000
    echo $((10#${whole:-0} * 1000 + 10#${fraction:0:3}))
}

wait_for() {
    local deadline
    deadline=$(($(_now_ms) + $(_ms_of "$1")))
    shift
    until "$@"; do
        (($(_now_ms) < deadline)) || return 1
        sleep 0.01
    done
}

ends_within() {
    local pid=$2
    if ! wait_for "$1" job_ended "$pid"; then
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
        return 124
    fi
    wait "$pid"
}
job_ended() {
    [[ -z $(running_jobs "$1") ]]
}

running_jobs() {
    local pid running
    running=$(jobs -rp)
    running=" ${running//$'\n'/ } "
    for pid in "$@"; do
        if [[ $running == *" $pid "* ]]; then
            echo "$pid"
        fi
    done
}

copy_sources() {
    local source_dir=$1 dest=$2
    mkdir -p "$dest"
    tar -C "$source_dir" --exclude=./build --exclude=./dist --exclude=./.git -cf - . | tar -C "$dest" -xf -
}

lock_free() {
    flock -n "$1" true
}

shell_scripts() {
    local file first
    while IFS= read -r -d '' file; do
        first=$(head -n 1 "$1/$file" 2>/dev/null | tr -d '\0') || continue
        if [[ "$first" =~ ^#!.*[/[:space:]](ba)?sh([[:space:]]|$) || "$first" =~ ^#[[:space:]]*shellcheck[[:space:]]+shell= ]]; then
            echo "${file#./}"
        fi
    done < <(cd "$1" && find . \( -path ./build -o -path ./dist -o -path ./.git \) -prune -o -type f -print0 | sort -z)
}

u16() { od -An -tu2 -j "$1" -N 2 "$2" | tr -d ' '; }
u32() { od -An -tu4 -j "$1" -N 4 "$2" | tr -d ' '; }

line_ends() {
    local lines crlf cr
    lines=$(wc -l <"$1")
    crlf=$(grep -c $'\r$' "$1" || true)
    cr=$(tr -cd '\r' <"$1" | wc -c)
    if ((lines > 0 && crlf == lines && cr == lines)) && [[ -z "$(tail -c 1 "$1")" ]]; then
        echo crlf
    elif ((lines > 0 && cr == 0)) && [[ -z "$(tail -c 1 "$1")" ]]; then
        echo lf
    else
        echo "$lines lines, $crlf ending in CR LF, $cr CRs in all"
    fi
}

release_zip() {
    local version candidate file zip=""
    version=$(<"$1/VERSION")
    for candidate in "$version" "$version-dev"; do
        file=$1/dist/flick-$candidate-windows.zip
        if [[ -f "$file" ]] && [[ -z "$zip" || "$file" -nt "$zip" ]]; then
            zip=$file
        fi
    done
    echo "$zip"
}
