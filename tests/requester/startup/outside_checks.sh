#!/bin/sh
# Starts the real sendix program under Xvfb and checks, from outside, how it
# ends: --version and --help without any display, the usage box for /S alone, the message for a missing Sendix.ini, and
# what exit does to Sendix.ini with SaveRequest off and on, and a submission.
# Usage: outside_checks.sh PATH_TO_SENDIX. Exit status 77 means skipped.
set -u
. "$(dirname "$0")/../whole_pen_file.sh"
. "$(dirname "$0")/../../xvfb_session.sh"

sendix=$1
require_tools Xvfb xdotool
start_xvfb 1280x900x24

status=0
fail() {
    echo "FAIL: $*"
    status=1
}

# Waits for a visible window with this exact title; prints its id.
window() {
    timeout 20 xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1
}

# Waits for the program to end; sets code to its exit status.
finish() {
    tries=0
    while kill -0 "$app" 2>/dev/null; do
        tries=$((tries + 1))
        if [ $tries -gt 200 ]; then
            kill "$app" 2>/dev/null
            fail "$1: the program did not end"
            break
        fi
        sleep 0.1
    done
    wait "$app"
    code=$?
    app=""
}

press() {
    xdotool windowfocus --sync "$1" 2>/dev/null
    shift
    xdotool key "$@"
}

# A site: the program beside its Sendix.ini, a pen folder and one printer.
site() {
    mkdir -p "$1/Pens" "$1/Plots" "$1/Request" "$1/Status"
    cp "$sendix" "$1/sendix"
    whole_pen_file "$1/Pens/Default.Pen"
    printf 'HPGL\n' >"$1/Plots/a.plt"
    printf 'Ready\r\n' >"$1/Status/RollInfo.Dat"
    {
        printf '[GENERAL]\r\nMultipleRequests=True\r\nSaveRequest=%s\r\n\r\n' "$2"
        printf 'LastPen=Default\r\nLastDir=%s/Plots\r\n\r\n' "$1"
        # Ten blanks as the master password: set, so nothing asks for one.
        printf 'MP=MHB("La,?]1010\r\n\r\n'
        printf '[MultiplePrinters]\r\nRequestDir0=%s/Request\r\nStatusDir0=%s/Status\r\nMachineType0=4650\r\n\r\n' "$1" "$1"
        printf '[ConvertTypes]\r\nType0=HPGL PLT V\r\n\r\n'
        printf '[PaperTypes]\r\nPaper0=Bond\r\nPaper1=Vellum\r\n\r\n'
        printf '[OPAQUEPENS]\r\nOPAQUE1=5\r\nOPAQUE2=9\r\n'
    } >"$1/Sendix.ini"
}

# Ends the main window through File, Exit Request.
exit_through_menu() {
    win=$(window Sendix)
    if [ -z "$win" ]; then
        fail "$1: no main window"
        kill "$app" 2>/dev/null
    else
        press "$win" alt+f
        xdotool key x
    fi
    finish "$1"
}

# 0. --version and --help answer on standard output and need no display.
out=$(env -u DISPLAY QT_QPA_PLATFORM=xcb "$sendix" --version 2>/dev/null)
code=$?
[ "$code" -eq 0 ] || fail "--version: exit status $code"
echo "$out" | grep -Eq '^sendix [0-9]+\.[0-9]+\.[0-9]+$' || fail "--version: printed '$out'"
out=$(env -u DISPLAY QT_QPA_PLATFORM=xcb "$sendix" --help 2>/dev/null)
code=$?
[ "$code" -eq 0 ] || fail "--help: exit status $code"
echo "$out" | grep -q '/S <scan.zor>' || fail "--help: no usage lines"
echo "$out" | grep -q '^  sendix \[Options\] \[<file>\]$' || fail "--help: does not name the installed program"
echo "$out" | grep -q 'Sendix.exe' && fail "--help: names Sendix.exe"

# --make-site's statuses, as the README and the man page give them: 2 for a
# wrong command line, 1 for a missing group or Sendix.ini, 0 when made.
made=$work/made
mkdir -p "$made"
printf '[GENERAL]\r\nRecallDir=%s/srv/Recall\r\nTempDir=%%TMPDIR\r\n\r\n[MultiplePrinters]\r\nRequestDir0=%s/srv/P/Request\r\nStatusDir0=%s/srv/P/Status\r\nMachineType0=4650\r\n' \
    "$made" "$made" "$made" >"$made/Sendix.ini"
group=$(id -gn)
while read -r expected args; do
    # shellcheck disable=SC2086 # the table's arguments split at blanks
    env -u DISPLAY "$sendix" --make-site $args >/dev/null 2>&1
    code=$?
    [ "$code" -eq "$expected" ] || fail "--make-site $args: exit status $code, not $expected"
done <<TABLE
2
2 $made
1 $made no-such-group-here
1 $work/nowhere $group
0 $made $group
TABLE
[ "$(stat -c %a "$made/srv/P/Request")" = 2770 ] || fail "--make-site: request folder mode $(stat -c %a "$made/srv/P/Request")"

# 1. /S alone: the usage box, then the end.
"$sendix" /S >/dev/null 2>&1 &
app=$!
win=$(window "ZOR Trevalon Usage Error")
[ -n "$win" ] || fail "/S: no usage box"
[ -n "$win" ] && press "$win" Return
finish "/S"
[ "$code" -eq 2 ] || fail "/S: exit status $code, not 2"

# 2. No Sendix.ini beside the program: its message, then the end.
mkdir -p "$work/empty"
cp "$sendix" "$work/empty/sendix"
"$work/empty/sendix" >/dev/null 2>&1 &
app=$!
win=$(window Sendix)
[ -n "$win" ] || fail "missing Sendix.ini: no message box"
[ -n "$win" ] && press "$win" Return
finish "missing Sendix.ini"
[ "$code" -eq 1 ] || fail "missing Sendix.ini: exit status $code, not 1"

# 3. SaveRequest=no: the file is left byte for byte.
site "$work/off" no
cp "$work/off/Sendix.ini" "$work/off.before"
"$work/off/sendix" >/dev/null 2>&1 &
app=$!
exit_through_menu "SaveRequest=no"
cmp -s "$work/off.before" "$work/off/Sendix.ini" || fail "SaveRequest=no: Sendix.ini changed"

# 4. SaveRequest=yes: rewritten in the writer's order, opaque pens kept, and
# a second run rewrites it to the very same bytes.
site "$work/on" yes
"$work/on/sendix" >/dev/null 2>&1 &
app=$!
exit_through_menu "SaveRequest=yes"
ini="$work/on/Sendix.ini"
headers=$(tr -d '\r' <"$ini" | grep '^\[' | tr '\n' ' ')
expected="[GENERAL] [MultiplePrinters] [ConvertTypes] [PaperTypes] [PullDownDistribution] [PullDownRequester] [OutputTypes] [OPAQUEPENS] "
[ "$headers" = "$expected" ] || fail "SaveRequest=yes: sections in the order: $headers"
tr -d '\r' <"$ini" | grep -q '^OPAQUE2=9$' || fail "SaveRequest=yes: opaque pens lost"
tr -d '\r' <"$ini" | grep -q '^MP=MHB("La,?\]1010$' || fail "SaveRequest=yes: master password line changed"
tr -d '\r' <"$ini" | grep -q "^RequestDir0=$work/on/Request *\$" || fail "SaveRequest=yes: printer lost"
cp "$ini" "$work/on.first"
"$work/on/sendix" >/dev/null 2>&1 &
app=$!
exit_through_menu "SaveRequest=yes, second run"
cmp -s "$work/on.first" "$ini" || fail "SaveRequest=yes: a second rewrite differs"

# 5. A file on the command line submitted through File, Submit Job with
# MultipleRequests off: a complete job folder with Done.Zor, and the end.
site "$work/submit" no
# The master password line makes the requester required: give one.
sed -i -e 's/^MultipleRequests=True/MultipleRequests=False/' \
    -e "s|^LastPen=Default|DefaultRequester=Tester\r\nRecallDir=$work/submit/Recall\r\nLastPen=Default|" \
    "$work/submit/Sendix.ini"
"$work/submit/sendix" "$work/submit/Plots/a.plt" >/dev/null 2>&1 &
app=$!
win=$(window Sendix)
if [ -z "$win" ]; then
    fail "submit: no main window"
    kill "$app" 2>/dev/null
else
    press "$win" alt+f
    xdotool key s
fi
finish "submit"
[ "$code" -eq 0 ] || fail "submit: exit status $code"
job=$(find "$work/submit/Request" -mindepth 1 -maxdepth 1 -type d | head -n 1)
if [ -z "$job" ]; then
    fail "submit: no job folder"
else
    name=$(basename "$job")
    [ "$(cat "$job/Done.Zor")" = "$(printf 'Done!\r')" ] || fail "submit: no Done.Zor"
    cmp -s "$job/a.plt" "$work/submit/Plots/a.plt" || fail "submit: the plot file was not copied"
    [ "$(wc -c <"$job/$name.ZOR")" -eq 323 ] || fail "submit: the job file is not one record"
    [ -f "$job/$name.PEN" ] || fail "submit: no pen file"
    cmp -s "$job/$name.ZOR" "$work/submit/Recall/Recall01.Job" || fail "submit: no Recall01.Job"
fi

[ $status -eq 0 ] && echo "all outside checks passed"
exit $status
