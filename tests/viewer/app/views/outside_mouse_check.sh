#!/bin/sh
# The real corvina under Xvfb, driven with xdotool: Variable from the Zoom
# menu puts the magenta frame up, the frame is dragged and double-clicked,
# and the screenshot's client area is compared with the engine's own reduced
# image (tlc shrink) at the zoom the view reports, placed by its centre and
# anchor: every client pixel is ink, paper or the outside gray, and at most
# 1 % may differ. Then Variable again and Esc: the frame comes and goes.
# Usage: outside_mouse_check.sh PATH_TO_CORVINA PATH_TO_TLC_TOOL PATH_TO_DRAWING.
# Exit status 77 means skipped.
set -u
. "$(dirname "$0")/../../../xvfb_session.sh"

corvina=$1
tlc=$2
drawing=$3
status=0
fail() {
    echo "FAIL: $*"
    status=1
}

require_tools Xvfb xdotool xwd python3
start_xvfb 1024x768x24
export XDG_STATE_HOME="$work/state"
export TMP="$work"

# Pixels of an xwd screenshot: "magenta COUNT" for the whole screen, or with
# a reference PBM and the view's numbers, the share of client pixels that
# differ from it.
cat >"$work/shot.py" <<'PY'
import struct, sys

def xwd(path):
    data = open(path, 'rb').read()
    h = struct.unpack('>25I', data[:100])
    size, width, height, bpp, line, ncolors = h[0], h[4], h[5], h[11], h[12], h[19]
    order = '<' if h[7] == 0 else '>'
    pixels = data[size + 12 * ncolors:]
    def pixel(x, y):
        return struct.unpack_from(order + 'I', pixels, y * line + x * (bpp // 8))[0] & 0xffffff
    return width, height, pixel

def pbm(path):
    data = open(path, 'rb').read()
    fields, at = [], 0
    while len(fields) < 3:
        while data[at:at + 1].isspace():
            at += 1
        start = at
        while not data[at:at + 1].isspace():
            at += 1
        fields.append(data[start:at])
    at += 1
    width, height = int(fields[1]), int(fields[2])
    row = (width + 7) // 8
    bits = data[at:]
    return width, height, lambda x, y: (bits[y * row + x // 8] >> (7 - x % 8)) & 1

width, height, pixel = xwd(sys.argv[1])
if len(sys.argv) == 2:
    step = 2
    print('magenta', sum(pixel(x, y) == 0xff00ff for y in range(0, height) for x in range(0, width, step)))
    sys.exit(0)
rw, rh, ink = pbm(sys.argv[2])
cx, cy, ax, ay, cw, ch, sx, sy = map(int, sys.argv[3:11])
differ = total = inked = 0
for y in range(0, ch, 2):
    for x in range(0, cw, 2):
        u, v = x - ax + cx, y - ay + cy
        if 0 <= u < rw and 0 <= v < rh:
            want = 0x000000 if ink(u, v) else 0xffffff
            inked += want == 0
        else:
            want = 0x808080
        total += 1
        differ += pixel(sx + x, sy + y) != want
print('differ %d of %d, ink %d' % (differ, total, inked))
sys.exit(0 if differ * 100 <= total and inked > 100 else 1)
PY
shot() { xwd -root -silent >"$work/$1.xwd" || fail "xwd failed"; }
magenta() { python3 "$work/shot.py" "$work/$1.xwd" | sed -n 's/^magenta //p'; }

"$corvina" "$drawing" --script=fit,hold:12000,report,hold:12000 2>"$work/err" &
app=$!
win=$(timeout 20 xdotool search --sync --onlyvisible --name "^Corvina - " 2>/dev/null | head -n 1)
if [ -z "$win" ]; then
    fail "no Corvina window appeared"
    exit $status
fi
sleep 1
xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key alt+z v
sleep 1
shot frame
[ "$(magenta frame)" -ge 100 ] || fail "Variable showed no frame"
# The frame is the middle third of the client: drag it by its inside, then
# double-click it.
geometry=$(xdotool getwindowgeometry --shell "$win")
eval "$geometry"
mx=$((X + WIDTH / 2))
my=$((Y + HEIGHT / 2))
xdotool mousemove --sync $mx $my mousedown 1
for step in 1 2 3 4 5 6 7 8; do
    xdotool mousemove --sync $((mx + 5 * step)) $((my + 3 * step))
done
xdotool mouseup 1
sleep 0.5
xdotool click --repeat 2 --delay 80 1
# The report comes when the first hold ends.
tries=0
while ! grep -q "^corvina: view " "$work/err" && [ $tries -lt 200 ]; do
    tries=$((tries + 1))
    sleep 0.1
done
line=$(grep "^corvina: view " "$work/err")
[ -n "$line" ] || fail "the view never reported"
set -- $line
# corvina: view per-tile A B centre X Y anchor X Y client W H at X Y frame F
per_tile=$4
[ "${19}" = 0 ] || fail "the frame is still up after its double click"
sleep 1
shot zoomed
"$tlc" shrink "$drawing" "$work/reference.pbm" --per-tile "$per_tile" >/dev/null || fail "tlc shrink failed"
echo "view: $line"
python3 "$work/shot.py" "$work/zoomed.xwd" "$work/reference.pbm" $7 $8 ${10} ${11} ${13} ${14} ${16} ${17} ||
    fail "the zoomed view is not the drawing at per-tile $per_tile"
[ "$(magenta zoomed)" -eq 0 ] || fail "magenta left on the zoomed view"
# Esc takes a new frame down at once.
xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key alt+z v
sleep 1
shot again
[ "$(magenta again)" -ge 100 ] || fail "the second Variable showed no frame"
xdotool key Escape
sleep 1
shot cancelled
[ "$(magenta cancelled)" -eq 0 ] || fail "Esc left the frame up"
kill "$app" 2>/dev/null
wait "$app" 2>/dev/null
app=""
exit $status
