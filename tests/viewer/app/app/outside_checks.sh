#!/bin/sh
# Starts the real corvina under Xvfb and checks it from outside: --version,
# --help and the print hooks without a display; a drawing opened, fitted,
# zoomed and panned shows ink on screen (a screenshot that is not blank);
# the process's peak memory stays small; a file that is not TLC ends the
# program with status 1.
# Usage: outside_checks.sh PATH_TO_CORVINA PATH_TO_DRAWING. Exit status 77 means skipped.
set -u
. "$(dirname "$0")/../../../xvfb_session.sh"

corvina=$1
drawing=$2
status=0
fail() {
    echo "FAIL: $*"
    status=1
}

# Without any display: --version, --help, the print hooks, and a plain start
# that says there is no display instead of aborting.
version=$(DISPLAY= "$corvina" --version) || fail "--version failed"
case $version in "corvina "[0-9]*) ;; *) fail "--version printed '$version'" ;; esac
DISPLAY= "$corvina" --help | grep -q "Usage: corvina" || fail "--help printed no usage"
# Printing with no display and no print system to reach: a message, status 1.
CUPS_SERVER=/nonexistent/cups.sock DISPLAY= "$corvina" -p "$drawing" 2>/dev/null
[ $? -eq 1 ] || fail "-p without a printer did not end with status 1"
err=$(mktemp)
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$corvina" "$drawing" 2>"$err"
code=$?
grep -q "no display" "$err" || fail "no message without a display"
rm -f "$err"
[ $code -eq 1 ] || fail "without a display the status was $code, not 1"

SKIP_STATUS=$([ $status -eq 0 ] && echo 77 || echo 1)
require_tools Xvfb xdotool xwd
start_xvfb 1024x768x24
export XDG_STATE_HOME="$work/state"
export TMP="$work"

# Fitted and zoomed in once, then held for the screenshot: the screen holds
# the drawing's lines, made from reduced tiles.
"$corvina" "$drawing" --script=fit,in,hold:8000 &
app=$!
win=$(timeout 20 xdotool search --sync --onlyvisible --name "^Corvina - " 2>/dev/null | head -n 1)
if [ -z "$win" ]; then
    fail "no Corvina window appeared"
else
    sleep 1
    xwd -root -silent >"$work/shot.xwd" || fail "xwd failed"
    # Black, white and the grey around the picture at least.
    colours=$(tail -c 2000000 "$work/shot.xwd" | od -An -v -tx4 -w4 | sort -u | wc -l)
    [ "$colours" -ge 3 ] || fail "the screenshot is blank ($colours colours)"
    black=$(tail -c 2000000 "$work/shot.xwd" | od -An -v -tx4 -w4 | grep -c ' 00000000$\| ff000000$')
    [ "$black" -ge 500 ] || fail "the screenshot shows no ink ($black black pixels)"
fi
kill "$app" 2>/dev/null
wait "$app" 2>/dev/null
app=""

# Peak resident memory of open, fit, zoom in twice, pan and the idle steps.
rss=$("$corvina" "$drawing" --script=fit,in,in,pan:400:300,idle,out,one 2>&1 >/dev/null |
      sed -n 's/^corvina: peak resident memory \([0-9]*\) kB$/\1/p')
case $rss in
    ''|*[!0-9]*) fail "no peak memory measured ('$rss')" ;;
    *) [ "$rss" -le 120000 ] || fail "peak memory $rss kB is above 120 MB" ;;
esac

# A file that is not TLC: the message, then status 1 (the box is closed by hand).
printf 'not a drawing\n' >"$work/text.tlc"
"$corvina" "$work/text.tlc" &
app=$!
box=$(timeout 20 xdotool search --sync --onlyvisible --name "^Error$" 2>/dev/null | head -n 1)
if [ -z "$box" ]; then
    fail "no message for a file that is not TLC"
else
    xdotool windowfocus --sync "$box" key Return 2>/dev/null
fi
tries=0
while kill -0 "$app" 2>/dev/null && [ $tries -lt 100 ]; do
    tries=$((tries + 1))
    sleep 0.1
done
if kill -0 "$app" 2>/dev/null; then
    fail "the program did not end after refusing its only file"
else
    wait "$app"
    [ $? -eq 1 ] || fail "refusing the only file did not end with status 1"
fi
app=""

exit $status
