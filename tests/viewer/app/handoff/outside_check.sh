#!/bin/sh
# The hand-off from outside: the real corvina, on a drawing of a demo site
# laid out in a scratch folder, runs File, ZOR Requestor; the real sendix
# opens with the drawing tagged, Submit (pressed with xdotool) writes a job
# folder holding the job file, the drawing's copy and Done.Zor, and once
# sendix has ended no list file is left in the viewer's temporary folder.
# Usage: outside_check.sh PATH_TO_CORVINA BUILD_DIR. Exit status 77 means skipped.
set -u
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../../xvfb_session.sh"

corvina=$1
build=$2
status=0
fail() {
    echo "FAIL: $*"
    status=1
}

require_tools Xvfb xdotool
start_xvfb 1280x900x24
export XDG_STATE_HOME="$work/state"
export USER=tester

# The demo site as make run has it, and a drawing whose name holds a blank.
site="$work/site"
"$here/../../../../demo/run" --lay-out "$build" "$site" >/dev/null || { echo "FAIL: no demo site"; exit 1; }
mkdir -p "$work/drawings"
drawing="$work/drawings/floor plan.tlc"
cp "$build/demo/Drawings/floor_plan.tlc" "$drawing" || { echo "FAIL: no demo drawing"; exit 1; }
# The viewer's temporary folder, with a blank in its name too.
export TMP="$work/temp folder"
mkdir -p "$TMP"
mkdir -p "$XDG_CONFIG_HOME"
printf '[Corvina]\r\nRequestor=%s\r\n' "$site/sendix" >"$XDG_CONFIG_HOME/VORNELL.INI"

"$corvina" "$drawing" --script=handoff 2>"$work/corvina.err" &
app=$!
win=$(timeout 30 xdotool search --sync --onlyvisible --name "^Sendix$" 2>/dev/null | head -n 1)
if [ -z "$win" ]; then
    fail "no Sendix window appeared"
else
    lists=$(ls "$TMP" | grep -c '^@@CVname.*\.fnl$')
    [ "$lists" -eq 1 ] || fail "$lists list files while sendix runs, not 1"
    sleep 1
    xdotool windowfocus --sync "$win" 2>/dev/null
    xdotool key alt+f
    xdotool key s
    # The job folder is complete once Done.Zor is in it.
    done_file=""
    tries=0
    while [ -z "$done_file" ] && [ $tries -lt 200 ]; do
        done_file=$(find "$site/Printers" -path '*/Request/*' -name Done.Zor 2>/dev/null | head -n 1)
        tries=$((tries + 1))
        sleep 0.1
    done
    if [ -z "$done_file" ]; then
        fail "Submit wrote no job folder with Done.Zor"
    else
        job=$(dirname "$done_file")
        name=$(basename "$job")
        [ -f "$job/$name.ZOR" ] || fail "the job folder holds no job file"
        # "floor plan.tlc" is longer than the record's 12-byte FileName: the
        # copy takes the short name the record names.
        cmp -s "$job/FLOORP~1.TLC" "$drawing" || fail "the job folder holds no copy of the drawing"
        grep -q "FLOORP~1.TLC" "$job/$name.ZOR" || fail "the job file does not name the drawing's copy"
    fi
    # MultipleRequests is on at the demo site: "Submit Completed
    # Successfully" is shown, and sendix stays open until ended.
    box=""
    tries=0
    while [ -z "$box" ] && [ $tries -lt 100 ]; do
        box=$(xdotool search --onlyvisible --name "^Sendix$" 2>/dev/null | grep -v "^$win\$" | head -n 1)
        tries=$((tries + 1))
        sleep 0.1
    done
    if [ -n "$box" ]; then
        xdotool windowfocus --sync "$box" 2>/dev/null
        xdotool key Return
        sleep 0.5
    fi
    xdotool windowfocus --sync "$win" 2>/dev/null
    xdotool key alt+f
    xdotool key x
fi

# The viewer's script goes on once sendix has ended, then the viewer ends.
tries=0
while kill -0 "$app" 2>/dev/null && [ $tries -lt 300 ]; do
    tries=$((tries + 1))
    sleep 0.1
done
if kill -0 "$app" 2>/dev/null; then
    # The session's end stops it and, with the X server, sendix.
    fail "corvina did not end after sendix ended"
else
    wait "$app" || fail "corvina ended with status $?"
fi
app=""
left=$(ls "$TMP" | grep -c '^@@CVname')
[ "$left" -eq 0 ] || fail "$left list files left in the temporary folder"

[ $status -eq 0 ] || cat "$work/corvina.err"
[ $status -eq 0 ] && echo "the hand-off check passed"
exit $status
