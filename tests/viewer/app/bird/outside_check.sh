#!/bin/sh
# The bird's-eye window of the real corvina under Xvfb, checked from outside:
# a drawing opened and zoomed in, "&Bird Window" chosen from the Window menu
# with the keyboard; the bird window appears at the screen's top-left corner,
# above the main window, showing ink; dragging its frame with the mouse pans
# the main view (its screenshot changes) and moves the frame.
# Usage: outside_check.sh PATH_TO_CORVINA PATH_TO_DRAWING. Exit status 77 means skipped.
set -u
. "$(dirname "$0")/../../../xvfb_session.sh"

corvina=$1
drawing=$2
status=0
fail() {
    echo "FAIL: $*"
    status=1
}

require_tools Xvfb xdotool xwd xwininfo
start_xvfb 1024x768x24
export XDG_STATE_HOME="$work/state"
export TMP="$work"

# A big-endian 32-bit field of a file at a byte offset.
be32() { od -An -tu1 -j "$2" -N4 "$1" | awk '{ print $1 * 16777216 + $2 * 65536 + $3 * 256 + $4 }'; }
# Black pixels of one window's own dump: 32-bit pixels after the header and
# its colour entries (12 bytes each, their count at byte 76). A dump of the
# root would not do: X leaves the part of a child with a visual other than
# the root's undefined there, and Qt may give the tool window one.
ink_of() {
    xwd -silent -id "$1" >"$work/ink.xwd" || return 1
    start=$(($(be32 "$work/ink.xwd" 0) + 12 * $(be32 "$work/ink.xwd" 76)))
    tail -c +$((start + 1)) "$work/ink.xwd" | od -An -v -tx4 -w4 | grep -c ' 00000000$\| ff000000$'
}

"$corvina" "$drawing" --script=fit,in,in,hold:30000 &
app=$!
main=$(timeout 20 xdotool search --sync --onlyvisible --name "^Corvina - " 2>/dev/null | head -n 1)
[ -n "$main" ] || { echo "FAIL: no Corvina window appeared"; exit 1; }
sleep 1
xdotool windowfocus --sync "$main" 2>/dev/null
xdotool key --clearmodifiers alt+w 2>/dev/null
sleep 0.5
xdotool key b 2>/dev/null
name=$(basename "$drawing")
bird=$(timeout 10 xdotool search --sync --onlyvisible --name "^$name\$" 2>/dev/null | head -n 1)
[ -n "$bird" ] || { echo "FAIL: no bird window appeared after Window > Bird Window"; exit 1; }
sleep 1

position=$(xdotool getwindowgeometry "$bird" | sed -n 's/^ *Position: \([0-9]*,[0-9]*\).*/\1/p')
[ "$position" = "0,0" ] || fail "the bird window is at '$position', not at the top-left corner"
# xwininfo lists the root's children from the top of the stack down.
order=$(xwininfo -root -children | sed -n 's/^ *\(0x[0-9a-f]*\) .*/\1/p')
main_hex=$(printf '0x%x' "$main")
bird_hex=$(printf '0x%x' "$bird")
main_at=$(echo "$order" | grep -n "^$main_hex\$" | cut -d: -f1)
bird_at=$(echo "$order" | grep -n "^$bird_hex\$" | cut -d: -f1)
if [ -z "$main_at" ] || [ -z "$bird_at" ] || [ "$bird_at" -ge "$main_at" ]; then
    fail "the bird window is not above the main window (main at ${main_at:-?}, bird at ${bird_at:-?})"
fi
ink=$(ink_of "$bird")
[ "${ink:-0}" -ge 200 ] || fail "the bird window shows no ink (${ink:-0} black pixels)"

# Drag the frame (zoomed in twice it lies round the middle) right and down.
eval "$(xdotool getwindowgeometry --shell "$bird")"
xwd -silent -id "$main" >"$work/main_before.xwd"
xwd -silent -id "$bird" >"$work/bird_before.xwd"
x=$((WIDTH / 2))
y=$((HEIGHT / 2))
xdotool mousemove --window "$bird" $x $y mousedown 1
for step in 1 2 3 4 5 6; do
    xdotool mousemove --window "$bird" $((x + step * 5)) $((y + step * 3))
    sleep 0.1
done
xdotool mouseup 1
sleep 1
xwd -silent -id "$main" >"$work/main_after.xwd"
xwd -silent -id "$bird" >"$work/bird_after.xwd"
cmp -s "$work/main_before.xwd" "$work/main_after.xwd" && fail "dragging the frame did not move the main view"
cmp -s "$work/bird_before.xwd" "$work/bird_after.xwd" && fail "dragging the frame did not move it"
ink=$(ink_of "$main")
[ "${ink:-0}" -ge 200 ] || fail "the main view shows no ink after the drag"

kill "$app" 2>/dev/null
wait "$app" 2>/dev/null
app=""
exit $status
