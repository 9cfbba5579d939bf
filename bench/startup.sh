#!/usr/bin/env bash
# Start-up benchmark of the whole program (not a test): how long `tarvelo` takes until its main window is shown,
# against a plain Qt window (`minimal_window`) and against the main window's form alone (`main_form`: the Designer
# form with the program's font and nothing else), and how much memory it holds once started. The form's ratio is
# the cost of the window's controls; what tarvelo takes beyond the form is the program's own start-up work. Most of
# the form's share is the font database (fontconfig), which a window without text, like minimal_window, does not
# load before it is shown.
#
# Usage: bench/startup.sh [-n RUNS] [BUILD_DIR]
#   RUNS       timed runs of each program (default 10), after one untimed warm-up run
#   BUILD_DIR  the CMake build folder (default $TARVELO_BUILD_DIR, else build/)
# Environment: TARVELO_BIN, FORM_BIN, MINIMAL_BIN override the programs; STARTUP_TIMEOUT (seconds, default 30)
# bounds each run; STARTUP_SETTLE (seconds, default 1) is how long the held program runs before its memory is read.
#
# Each run gets QT_QPA_PLATFORM=offscreen, a fresh empty TARVELO_DIR and TARVELO_STARTUP_MARKER=1, with which the
# program prints "shown" at the first show of its main window and quits; the time is taken from the start until
# that line arrives. For the memory reading the marker is "hold": the program prints "shown" and keeps running, its
# VmRSS is read from /proc and it is then killed.
# Goals: median start-up at most 1.5 times that of minimal_window; resident memory under 80 MiB.
# Exit status: 0 all measured and goals met, 1 a goal missed, 2 something could not be measured.
set -uo pipefail
cd "$(dirname "$0")/.." || exit 2

runs=10
while getopts "n:h" opt; do
    case $opt in
    n) runs=$OPTARG ;;
    *)
        sed -n '2,13p' "$0" | sed 's/^# \{0,1\}//'
        [ "$opt" = h ] && exit 0
        exit 2
        ;;
    esac
done
shift $((OPTIND - 1))
if ! [[ $runs =~ ^[1-9][0-9]*$ ]]; then
    echo "RUNS must be a positive number, not '$runs'" >&2
    exit 2
fi
BUILD=${1:-${TARVELO_BUILD_DIR:-build}}
TARVELO_BIN=${TARVELO_BIN:-$BUILD/src/tarvelo}
MINIMAL_BIN=${MINIMAL_BIN:-$BUILD/bench/minimal_window}
FORM_BIN=${FORM_BIN:-$BUILD/bench/main_form}
TIMEOUT=${STARTUP_TIMEOUT:-30}
SETTLE=${STARTUP_SETTLE:-1}

WORK=$(mktemp -d "${TMPDIR:-/tmp}/tarvelo-startup.XXXXXX")
held=
# shellcheck disable=SC2317 # called by the trap
cleanup() {
    [ -n "$held" ] && kill "$held" 2>/dev/null
    rm -rf "$WORK"
}
trap cleanup EXIT

# Microseconds since the epoch in STAMP; bash's own clock avoids a fork that would blur short start-ups.
stamp() {
    if [ -n "${EPOCHREALTIME:-}" ]; then
        STAMP=${EPOCHREALTIME/[.,]/}
    else
        STAMP=$(($(date +%s%N) / 1000))
    fi
}

# One timed start of $1 in a fresh data folder; prints the microseconds until "shown", or fails.
time_one() {
    local bin=$1 data line shown="" pid fd
    data=$(mktemp -d "$WORK/data.XXXXXX")
    stamp
    local start=$STAMP
    exec {fd}< <(exec env QT_QPA_PLATFORM=offscreen TARVELO_DIR="$data" TARVELO_STARTUP_MARKER=1 \
        timeout "$TIMEOUT" "$bin" 2>"$data.stderr")
    pid=$!
    while IFS= read -r -u "$fd" line; do
        if [ "$line" = shown ]; then
            stamp
            shown=$STAMP
            break
        fi
    done
    # Let the program finish on its own before the next run starts.
    cat <&"$fd" >/dev/null
    exec {fd}<&-
    wait "$pid" 2>/dev/null
    rm -rf "$data"
    [ -n "$shown" ] || return 1
    echo $((shown - start))
}

# Median of the numbers on stdin.
median() {
    sort -n | awk '{ v[NR] = $1 } END { if (NR == 0) exit 1; if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# First and third quartile of the numbers on stdin, interpolated, as "Q1 Q3".
quartiles() {
    sort -n | awk '
        function q(p,   at, lo) { at = 1 + p * (NR - 1); lo = int(at); return v[lo] + (at - lo) * (v[lo + 1 <= NR ? lo + 1 : lo] - v[lo]) }
        { v[NR] = $1 }
        END { if (NR == 0) exit 1; print q(0.25), q(0.75) }'
}

# Whether $1 can be timed: it exists and reports its first show. This untimed run also fills the file cache.
usable() {
    local bin=$1 name
    name=$(basename "$bin")
    if [ ! -x "$bin" ]; then
        echo "$name: not found at $bin (build it first)" >&2
        return 1
    fi
    if ! time_one "$bin" >/dev/null; then
        echo "$name: never printed \"shown\" (it ended, or ran past ${TIMEOUT} s); does it honour" \
            "TARVELO_STARTUP_MARKER?" >&2
        return 1
    fi
}

# Resident memory of $1 in kB, once started and settled, into RSS_KB; fails when not measured. Runs in this shell
# (not in a command substitution) so that the exit trap can still end the held program.
resident_kb() {
    local bin=$1 data out rss=""
    RSS_KB=""
    [ -x "$bin" ] || return 1
    data=$(mktemp -d "$WORK/data.XXXXXX")
    out=$data.stdout
    : >"$out" # before the program starts, so that the first look finds the file
    QT_QPA_PLATFORM=offscreen TARVELO_DIR="$data" TARVELO_STARTUP_MARKER=hold "$bin" >"$out" 2>"$data.stderr" &
    held=$!
    for ((i = 0; i < TIMEOUT * 10; i++)); do
        grep -qx shown "$out" && break
        kill -0 "$held" 2>/dev/null || break
        sleep 0.1
    done
    if grep -qx shown "$out"; then
        sleep "$SETTLE"
        rss=$(awk '/^VmRSS:/ { print $2 }' "/proc/$held/status" 2>/dev/null)
    fi
    kill "$held" 2>/dev/null
    wait "$held" 2>/dev/null
    held=
    [ -n "$rss" ] || return 1
    RSS_KB=$rss
}

ms() { awk -v us="$1" 'BEGIN { printf "%.1f ms", us / 1000 }'; }
mib() { awk -v kb="$1" 'BEGIN { printf "%.1f MiB", kb / 1024 }'; }

status=0
echo "Start-up until the main window is shown (median and quartiles of $runs runs, offscreen):"
# The programs take turns, so that a change in the machine's load between runs falls on all of them alike.
names=(minimal_window main_form tarvelo)
bins=("$MINIMAL_BIN" "$FORM_BIN" "$TARVELO_BIN")
ok=() times=()
for k in 0 1 2; do
    ok[k]=0
    times[k]=""
    usable "${bins[k]}" && ok[k]=1
done
for ((i = 1; i <= runs; i++)); do
    for k in 0 1 2; do
        [ "${ok[k]}" = 1 ] || continue
        if t=$(time_one "${bins[k]}"); then
            times[k]+="$t "
        else
            echo "$(basename "${bins[k]}"): run $i did not print \"shown\"" >&2
            ok[k]=0
        fi
    done
done
# The timed runs of program $1, one a line.
samples() { tr ' ' '\n' <<<"${times[$1]}" | sed '/^$/d'; }
medians=()
for k in 0 1 2; do
    medians[k]=""
    if [ "${ok[k]}" = 1 ]; then
        medians[k]=$(samples "$k" | median)
        read -r q1 q3 < <(samples "$k" | quartiles)
        printf '  %-18s %s (%s - %s)\n' "${names[k]}" "$(ms "${medians[k]}")" "$(ms "$q1")" "$(ms "$q3")"
    else
        printf '  %-18s not measured\n' "${names[k]}"
        status=2
    fi
done
minimal_us=${medians[0]} form_us=${medians[1]} tarvelo_us=${medians[2]}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
if [ -n "$minimal_us" ] && [ -n "$form_us" ]; then
    printf '  %-18s %s (the form with its font, no goal)\n' "form / minimal" "$(ratio "$form_us" "$minimal_us")"
fi
if [ -n "$minimal_us" ] && [ -n "$tarvelo_us" ]; then
    if awk -v a="$tarvelo_us" -v b="$minimal_us" 'BEGIN { exit !(a <= 1.5 * b) }'; then verdict=met; else verdict=missed; fi
    printf '  %-18s %s (goal at most 1.5: %s)\n' "tarvelo / minimal" "$(ratio "$tarvelo_us" "$minimal_us")" "$verdict"
    [ "$verdict" = met ] || { [ $status -eq 0 ] && status=1; }
fi

echo "Resident memory after start (VmRSS, ${SETTLE} s after the first show):"
if resident_kb "$MINIMAL_BIN"; then
    printf '  %-18s %s\n' minimal_window "$(mib "$RSS_KB")"
fi
if resident_kb "$FORM_BIN"; then
    printf '  %-18s %s\n' main_form "$(mib "$RSS_KB")"
fi
if resident_kb "$TARVELO_BIN"; then
    tarvelo_kb=$RSS_KB
    if [ "$tarvelo_kb" -lt $((80 * 1024)) ]; then verdict=met; else verdict=missed; fi
    printf '  %-18s %s (goal under 80 MiB: %s)\n' tarvelo "$(mib "$tarvelo_kb")" "$verdict"
    [ "$verdict" = met ] || { [ $status -eq 0 ] && status=1; }
else
    printf '  %-18s not measured (no "shown" with TARVELO_STARTUP_MARKER=hold)\n' tarvelo
    status=2
fi
exit $status
