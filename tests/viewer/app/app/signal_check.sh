#!/bin/sh
# Starts the real corvina (offscreen) on a drawing shown reduced, so that it
# holds "@@v" scaled files, and checks from outside: every catchable signal
# that ends it removes them; a signal inherited as ignored stays ignored (the
# viewer goes on, its files kept); the files of a run killed outright are
# removed at the next start, and only those (a live owner's file, another
# name, a link stay).
# Usage: signal_check.sh PATH_TO_CORVINA PATH_TO_DRAWING
set -u
corvina=$1
drawing=$2
work=$(mktemp -d)
app=""
trap '[ -n "$app" ] && kill -9 "$app" 2>/dev/null; rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$work/config" XDG_STATE_HOME="$work/state"
status=0
fail() {
    echo "FAIL: $*"
    status=1
}
scaled_files() { ls "$1" 2>/dev/null | grep '^@@v' ; }

# Starts the viewer with TMP=$1 (its scaled files go there) and waits until
# one exists; $app is its process id. A background job of a script inherits
# SIGINT and SIGQUIT ignored: env gives it every signal's default back.
start_viewer() {
    mkdir -p "$1"
    TMP=$1 env --default-signal "$corvina" "$drawing" --script=fit,hold:600000 2>/dev/null &
    app=$!
    tries=0
    while [ -z "$(scaled_files "$1")" ]; do
        tries=$((tries + 1))
        if [ $tries -gt 600 ] || ! kill -0 "$app" 2>/dev/null; then
            fail "no scaled file appeared in $1"
            return 1
        fi
        sleep 0.1
    done
}

# Each signal that ends the viewer: it ends by that signal, its files gone.
for pair in HUP:1 INT:2 QUIT:3 ABRT:6 USR1:10 USR2:12 PIPE:13 ALRM:14 TERM:15 XCPU:24 PROF:27 SYS:31; do
    signal=${pair%:*}
    dir="$work/$signal"
    start_viewer "$dir" || continue
    kill -s "$signal" "$app"
    wait "$app"
    code=$?
    app=""
    expected=$((128 + ${pair#*:}))
    [ $code -eq $expected ] || fail "SIG$signal: status $code, not $expected"
    left=$(scaled_files "$dir")
    [ -z "$left" ] || fail "SIG$signal left $left"
done

# SIGINT inherited as ignored (a background job of a non-interactive shell,
# nohup): the viewer goes on, its files still there; SIGTERM then ends it.
dir="$work/ignored"
mkdir -p "$dir"
(trap '' INT; TMP=$dir exec "$corvina" "$drawing" --script=fit,hold:600000 2>/dev/null) &
app=$!
tries=0
while [ -z "$(scaled_files "$dir")" ] && [ $tries -lt 600 ]; do
    tries=$((tries + 1))
    sleep 0.1
done
# The files settle once the window has its size and the idle work is done
# (a refit replaces the first ones): the same list a second apart.
before=$(scaled_files "$dir")
tries=0
while [ $tries -lt 60 ]; do
    sleep 1
    now=$(scaled_files "$dir")
    [ "$now" = "$before" ] && break
    before=$now
    tries=$((tries + 1))
done
[ -n "$before" ] || fail "no scaled file with SIGINT ignored"
kill -s INT "$app"
sleep 1
kill -0 "$app" 2>/dev/null || fail "an ignored SIGINT ended the viewer"
for file in $before; do
    [ -e "$dir/$file" ] || fail "an ignored SIGINT removed $file"
done
kill -s TERM "$app"
wait "$app"
app=""
[ -z "$(scaled_files "$dir")" ] || fail "SIGTERM after an ignored SIGINT left files"

# Killed outright: the files stay, and the next start removes them. A file
# whose owner lives (this shell), a name of another form and a link named as
# a dead run's file are left alone.
dir="$work/killed"
start_viewer "$dir" && {
    kill -s KILL "$app"
    wait "$app" 2>/dev/null
    app=""
    orphans=$(scaled_files "$dir")
    [ -n "$orphans" ] || fail "SIGKILL left no file to find"
    : >"$dir/@@v$$-abcdef"
    : >"$dir/@@vnotmine"
    : >"$work/target"
    dead=$(sh -c 'echo $$')
    ln -s "$work/target" "$dir/@@v$dead-ghijkl"
    TMP=$dir "$corvina" "$drawing" --script=report 2>/dev/null
    for orphan in $orphans; do
        [ ! -e "$dir/$orphan" ] || fail "the killed run's $orphan was not removed at the next start"
    done
    [ -e "$dir/@@v$$-abcdef" ] || fail "a live owner's file was removed"
    [ -e "$dir/@@vnotmine" ] || fail "a file of another name was removed"
    [ -L "$dir/@@v$dead-ghijkl" ] && [ -e "$work/target" ] || fail "a link was removed or followed"
}
exit $status
