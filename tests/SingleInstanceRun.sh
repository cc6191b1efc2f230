#!/bin/sh
# Two starts of the game in a window on one data folder. ctest runs it under xvfb-run,
# with a private session bus (dbus-run-session) or with none:
#   SingleInstanceRun.sh TILIORA WORK bus|nobus
# The first start runs; the second exits 0 at once, having asked the first to come
# forward (bus) or having been turned away by the folder's lock (no bus); a third start
# from a notification does the same with the note's id. The folder is written by the
# first only, and once the first has ended the next start runs.
set -u
tiliora=$1
work=$2
mode=$3

fail() {
    echo "SingleInstanceRun ($mode): $*" >&2
    for f in first second third last; do
        [ -f "$work/$f.err" ] && { echo "---- $f:" >&2; tail -n 30 "$work/$f.err" >&2; }
    done
    [ -n "${first:-}" ] && kill "$first" 2>/dev/null
    exit 1
}

rm -rf "$work"
mkdir -p "$work/home" "$work/cache" "$work/run"
cd "$work" || exit 1
data=$work/data
# Nothing of the developer's: not their folders, not their session bus.
export XDG_DATA_HOME="$work/home" XDG_CACHE_HOME="$work/cache"
if [ "$mode" = nobus ]; then
    unset DBUS_SESSION_BUS_ADDRESS
    export XDG_RUNTIME_DIR="$work/run"
elif [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
    fail "no private session bus (run under dbus-run-session)"
fi

# The folder's files with their sizes and times, to see who wrote.
snapshot() { find "$data" -printf '%P %s %T@\n' | sort; }
# Waits until the folder has not changed for half a second (the first start settles).
settle() {
    previous=$(snapshot)
    for _ in $(seq 40); do
        sleep 0.5
        now=$(snapshot)
        [ "$now" = "$previous" ] && return 0
        previous=$now
    done
    fail "the first start's folder never settled"
}

"$tiliora" --data-dir "$data" --no-statistics 2>first.err &
first=$!
# It holds the folder once its process id is in the lock file (on a bus it owns the
# name before that).
for _ in $(seq 200); do
    [ "$(cat "$data/tiliora.lock" 2>/dev/null)" = "$first" ] && break
    kill -0 "$first" 2>/dev/null || fail "the first start ended"
    sleep 0.1
done
[ "$(cat "$data/tiliora.lock" 2>/dev/null)" = "$first" ] || fail "the first start did not take the folder"
settle
before=$(snapshot)

# (Counted frames, so a start that wrongly runs ends by itself and is caught below.)
"$tiliora" --data-dir "$data" --no-statistics --frames 120 2>second.err
code=$?
[ "$code" -eq 0 ] || fail "the second start exited with $code"
"$tiliora" --data-dir "$data" --opened-from-notification 1000 --frames 120 2>third.err
code=$?
[ "$code" -eq 0 ] || fail "the start from a notification exited with $code"
[ "$(snapshot)" = "$before" ] || fail "the folder changed while only the second starts ran:
$before
----
$(snapshot)"

if [ "$mode" = bus ]; then
    grep -q "it was asked to come forward" second.err || fail "the second start did not hand over"
    grep -q "it was asked to come forward" third.err || fail "the start from a notification did not hand over"
    # The first hears both (its frame loop takes the calls).
    for _ in $(seq 100); do
        grep -q "opened from notification 1000" first.err && break
        sleep 0.1
    done
    grep -q "another start asked for the game; its window comes forward" first.err || fail "the first was not activated"
    grep -q "NotificationController: opened from notification 1000" first.err ||
        fail "the first did not report the note it was opened from"
else
    grep -q "Tiliora is already running on $data (process $first); this start leaves it alone" second.err ||
        fail "the second start was not turned away by the lock"
    grep -q "this start leaves it alone" third.err || fail "the start from a notification was not turned away"
    grep -q "comes forward" first.err && fail "without a bus nothing can reach the first"
fi
kill -0 "$first" 2>/dev/null || fail "the first start ended"

# The first ends as when its window is closed; the folder is free for the next start.
kill -TERM "$first"
wait "$first"
code=$?
first=
[ "$code" -eq 0 ] || fail "the first start exited with $code"
"$tiliora" --data-dir "$data" --no-statistics --frames 3 2>last.err || fail "the start after the first did not run"
grep -q "already running" last.err && fail "the folder was still held"
[ -z "$(find "$work/home" -mindepth 1)" ] || fail "a start wrote into the player's own folder"
exit 0
