#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts a PulseAudio of its own with a null sink, records the sink while tst_sound finishes a
# line in the main window, and checks the recording: the bell is heard with "Звук" ticked,
# nothing with it cleared, and lines finished faster than a bell lasts never sound their bells
# over one another. Exits with 77 (skipped) where PulseAudio or the tools are missing or
# the server cannot start here, saying why.
#
# Usage: run_sound_test.sh <tst_sound executable>
set -uo pipefail

SKIPPED=77
# A bell from the sound theme peaks far above this; the null sink's silence is exactly zero.
HEARD_ABOVE=0.05
SILENT_BELOW=0.001
RATE=44100

test_program=${1:?usage: run_sound_test.sh <tst_sound executable>}

skip() {
    echo "SKIPPED: $*"
    exit $SKIPPED
}
fail() {
    echo "FAILED: $*" >&2
    exit 1
}

for tool in pulseaudio pactl parec sox; do
    command -v "$tool" >/dev/null || skip "$tool is not installed (Debian packages pulseaudio, pulseaudio-utils, sox)"
done

work=$(mktemp -d)
pulse_pid=
recorder_pid=

# Ends a process of ours: politely first, then for certain, never waiting unbounded.
stop() {
    local pid=$1 signal=$2
    [ -n "$pid" ] || return 0
    kill "-$signal" "$pid" 2>/dev/null
    for _ in $(seq 50); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    return 0
}
cleanup() {
    stop "$recorder_pid" INT
    stop "$pulse_pid" TERM
    rm -rf "$work"
}
trap cleanup EXIT

# Runs a check every tenth of a second until it succeeds, for at most the given seconds.
wait_for() {
    local tries=$(($1 * 10))
    shift
    until "$@"; do
        tries=$((tries - 1))
        [ "$tries" -gt 0 ] || return 1
        sleep 0.1
    done
}

# Everything the server and its clients keep goes into the work folder, never into the user's
# own: runtime folder, cookie, cache.
mkdir -m 700 "$work/runtime" "$work/home"
export XDG_RUNTIME_DIR=$work/runtime HOME=$work/home
# The desktop's sound settings at their defaults (sounds on), whatever the user chose.
export GSETTINGS_BACKEND=memory
socket=$work/runtime/native
export PULSE_SERVER=unix:$socket

# -n loads no default script, so nothing but the null sink and the socket exist. As root,
# PulseAudio runs per user as well and only warns; it needs no D-Bus.
pulseaudio -n --daemonize=no --use-pid-file=no --exit-idle-time=-1 --log-target=stderr \
    -L "module-null-sink sink_name=rec" \
    -L "module-native-protocol-unix socket=$socket auth-anonymous=1" >"$work/pulse.log" 2>&1 &
pulse_pid=$!
why_not_started() { grep -v '^W:' "$work/pulse.log" | tail -n 3 | tr '\n' ' '; }
# Ready when it answers; a server that exits gives up at once.
server_ready() {
    kill -0 "$pulse_pid" 2>/dev/null || skip "PulseAudio could not be started here: $(why_not_started)"
    timeout 5 pactl info >/dev/null 2>&1
}
wait_for 10 server_ready || skip "PulseAudio did not answer within 10 s: $(why_not_started)"

BYTES_PER_SECOND=$((RATE * 2 * 2))
# The size of a file in bytes, 0 when it is not there yet.
size_of() { stat -c %s "$1" 2>/dev/null || echo 0; }
grown_to() { [ "$(size_of "$1")" -ge "$2" ]; }

# Records while tst_sound runs one row; sets peak to the largest amplitude heard.
record_row() {
    local row=$1 raw=$work/$1.raw
    parec --latency-msec=20 -d rec.monitor --raw --format=s16le --rate=$RATE --channels=2 >"$raw" &
    recorder_pid=$!
    # A fresh server takes a second or so to deliver the first recorded sound; from then on it
    # comes as it plays.
    wait_for 10 grown_to "$raw" 1 || fail "parec recorded nothing within 10 s"
    QT_QPA_PLATFORM=offscreen CANBERRA_DRIVER=pulse timeout 60 "$test_program" "finishedLine:$row" >&2 ||
        fail "tst_sound failed in the row \"$row\""
    # Half a second more of recording, so that all the program played has reached the file.
    wait_for 10 grown_to "$raw" $(($(size_of "$raw") + BYTES_PER_SECOND / 2)) ||
        fail "parec stopped recording"
    stop "$recorder_pid" INT
    recorder_pid=
    local stats
    stats=$(sox -t raw -r $RATE -e signed -b 16 -c 2 "$raw" -n stat 2>&1) || fail "sox could not read the recording: $stats"
    echo "$row: $(grep -E '^(Length|Maximum amplitude|RMS +amplitude)' <<<"$stats" | tr -s ' ' | tr '\n' ';')" >&2
    peak=$(awk '/^Maximum amplitude/ { print $3 }' <<<"$stats")
}

# The bell as the theme has it: one bell alone peaks at this, bells piled on one another above it.
bell_file=
IFS=: read -ra data_dirs <<<"${XDG_DATA_DIRS:-/usr/local/share:/usr/share}"
for dir in "${data_dirs[@]}"; do
    [ -f "$dir/sounds/freedesktop/stereo/bell.oga" ] && { bell_file=$dir/sounds/freedesktop/stereo/bell.oga; break; }
done
[ -n "$bell_file" ] || fail "the freedesktop sound theme has no bell here (Debian package sound-theme-freedesktop)"
bell_peak=$(sox "$bell_file" -n stat 2>&1 | awk '/^Maximum amplitude/ { print $3 }')
at_most_one_bell=$(awk -v peak="$bell_peak" 'BEGIN { print peak * 1.01 }')

above() { awk -v value="$1" -v limit="$2" 'BEGIN { exit !(value > limit) }'; }

record_row ticked
above "$peak" $HEARD_ABOVE ||
    fail "\"Звук\" ticked: the finished line played nothing (peak $peak, expected above $HEARD_ABOVE)"
ticked=$peak

record_row cleared
above $SILENT_BELOW "$peak" ||
    fail "\"Звук\" cleared: the finished line made a sound (peak $peak, expected below $SILENT_BELOW)"
cleared=$peak

record_row ticked-fast-lines
above "$peak" $HEARD_ABOVE ||
    fail "\"Звук\" ticked, eight lines finished at once: nothing was played (peak $peak)"
above "$peak" "$at_most_one_bell" &&
    fail "eight lines finished at once: bells sounded over one another (peak $peak, one bell peaks at $bell_peak)"
fast=$peak

echo "PASSED: peak $ticked with \"Звук\" ticked, $cleared with it cleared, $fast for eight lines finished at once (one bell: $bell_peak)"
