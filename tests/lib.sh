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
#
# The reproducibility checks build the same sources on two machines, as far
# as one machine can play two:
#   here     the sources' modes and times as this checkout has them;
#            umask 022, a time zone 10 hours west of UTC, LC_ALL=C, this
#            user
#   another  a fresh clone's: modes under umask 077 (files 600, executables
#            700), every time now, README.md and examples/ with CRLF line
#            ends (as git's autocrlf checks text out); umask 077, a time
#            zone 14 hours east of UTC, a UTF-8 locale, another HOME, and
#            user nobody when the test runs as root
# The time zones lie on either side of UTC since a zip's times cannot be
# earlier than 1980-01-01 00:00, where a release dates its entries: a time
# that depends on the zone falls before that, and is clamped to it, on one
# side only.
#   copy_for_machine here|another SOURCE_DIR DEST
#                           copies the sources as that machine has them;
#                           DEST lies in $work (make_work)
#   run_on_machine here|another DEST COMMAND [ARG...]
#                           runs the command in DEST as that machine would;
#                           for another, only once DEST and the command's
#                           environment are seen to differ from here's as
#                           said (CRLF in README.md and examples/, no file
#                           mode for group or others, umask 077, the time
#                           zone east of UTC and here's west, the user when
#                           run as root), and otherwise fails naming what
#                           does not differ
#   describe_machine here|another
#                           one line: what the machine differs in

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
    if ! wait_for "$1" _job_ended "$pid"; then
        kill "$pid" 2>/dev/null
        wait "$pid" 2>/dev/null
        return 124
    fi
    wait "$pid"
}
_job_ended() {
    ! kill -0 "$1" 2>/dev/null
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

# The user, locale and time zone of the machine "another".
_other_user() {
    if ((EUID == 0)) && id nobody >/dev/null 2>&1; then
        echo nobody
    fi
}
_other_locale() {
    local name
    for name in ja_JP.utf8 tr_TR.utf8 de_DE.utf8 C.utf8; do
        if grep -qx "$name" <<<"$(locale -a 2>/dev/null)"; then
            echo "$name"
            return
        fi
    done
    echo C
}
_here_tz='<-10>+10' _other_tz='<+14>-14'

copy_for_machine() {
    local machine=$1 dest=$3 user dir file
    copy_sources "$2" "$dest"
    [[ "$machine" == here ]] && return 0
    [[ "$dest" == "$work"/* ]] || fail "copy_for_machine: $dest is not in \$work"
    for file in "$dest/README.md" "$dest"/examples/*; do
        sed -i 's/\r$//; s/$/\r/' "$file"
    done
    find "$dest" -type d -exec chmod 700 {} +
    find "$dest" -type f -perm -u+x -exec chmod 700 {} +
    find "$dest" -type f ! -perm -u+x -exec chmod 600 {} +
    find "$dest" -exec touch -h {} +
    mkdir "$dest.home"
    user=$(_other_user)
    if [[ -n "$user" ]]; then
        chown -R "$user:$(id -g "$user")" "$dest" "$dest.home"
        # The folders above the copy, up to $work, let that user through.
        dir=$(dirname "$dest")
        while [[ "$dir" == "$work"* ]]; do
            chmod o+x "$dir"
            dir=$(dirname "$dir")
        done
    fi
}

run_on_machine() {
    [[ "$1" == another ]] && _check_another "$2"
    _on_machine "$@"
}

# What a command sees of its machine: the umask, the time zone's offset now,
# the user.
_probe_machine() {
    _on_machine "$1" "$2" sh -c 'umask; date +%z; id -un'
}

_check_another() {
    local dest=$1 file same=() here other user
    for file in "$dest/README.md" "$dest"/examples/*; do
        if [[ ! -s "$file" ]] || grep -q -v $'\r$' "$file"; then
            same+=("the line ends of ${file#"$dest"/}, not CRLF on every line")
        fi
    done
    if [[ -n "$(find "$dest" -perm /077 -print -quit)" ]]; then
        same+=("the modes: $(find "$dest" -perm /077 -print -quit) lets group or others in")
    fi
    here=$(_probe_machine here "$dest") || fail "run_on_machine: the probe of here failed: $here"
    other=$(_probe_machine another "$dest") || fail "run_on_machine: the probe of another failed: $other"
    mapfile -t here <<<"$here"
    mapfile -t other <<<"$other"
    [[ "${other[0]}" == 0077 && "${here[0]}" == 0022 ]] ||
        same+=("the umask: ${other[0]}, here ${here[0]}")
    # The offsets lie on either side of UTC, other's east.
    [[ "${other[1]}" == +* && "${other[1]}" != +0000 && "${here[1]}" == -* ]] ||
        same+=("the time zone's offset: ${other[1]}, here ${here[1]}")
    user=$(_other_user)
    if [[ -n "$user" && "${other[2]}" == "${here[2]}" ]]; then
        same+=("the user, ${other[2]}")
    fi
    ((${#same[@]} == 0)) ||
        fail "the copy in $dest, as another machine has it, does not differ from here in:$(indented "${same[@]}")"
}

_on_machine() {
    local machine=$1 dest=$2 user
    shift 2
    if [[ "$machine" == here ]]; then
        (cd "$dest" && umask 022 && TZ=$_here_tz LC_ALL=C "$@")
        return
    fi
    user=$(_other_user)
    local as_user=()
    if [[ -n "$user" ]]; then
        as_user=(setpriv "--reuid=$user" "--regid=$(id -g "$user")" --clear-groups
                 env "USER=$user" "LOGNAME=$user")
    fi
    (cd "$dest" && umask 077 &&
        TZ=$_other_tz LC_ALL=$(_other_locale) HOME=$dest.home "${as_user[@]}" "$@")
}

describe_machine() {
    local user
    user=$(_other_user)
    if [[ "$1" == here ]]; then
        echo "this checkout's modes and times, umask 022, TZ=$_here_tz, LC_ALL=C, user $(id -un)"
    else
        echo "a fresh clone's modes under umask 077 and times of now, CRLF text," \
            "umask 077, TZ=$_other_tz, LC_ALL=$(_other_locale), user ${user:-$(id -un)}"
    fi
}
