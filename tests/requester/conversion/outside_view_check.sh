#!/bin/sh
# Starts the real sendix under Xvfb with a list file on its command line and
# presses Ctrl+V (View All Tagged Images): the real raster2tlc imports the
# TIFF, and a recording stand-in viewer, started detached, must find
# ViewList.Dat naming the given TLC file and the quoted import.
# Usage: outside_view_check.sh SENDIX RASTER2TLC SAMPLE_TIFF. Exit status 77 means skipped.
set -u
. "$(dirname "$0")/../whole_pen_file.sh"
. "$(dirname "$0")/../../xvfb_session.sh"

sendix=$1
raster2tlc=$2
sample=$3
require_tools Xvfb xdotool
start_xvfb 1280x900x24

site=$work/site
mkdir -p "$site/Pens" "$site/Plots" "$site/Request" "$site/Status" "$site/Temp"
cp "$sendix" "$site/sendix"
whole_pen_file "$site/Pens/Default.Pen"
printf 'Ready\r\n' >"$site/Status/RollInfo.Dat"
cp "$sample" "$site/Plots/scan one.tif"
printf 'not read by anyone here' >"$site/Plots/given.tlc"
cat >"$site/viewer" <<VIEWER
#!/bin/sh
cp "\$2" "$site/viewer.list"
printf '%s\n' "\$@" >"$site/viewer.args"
VIEWER
chmod +x "$site/viewer"
{
    printf '[GENERAL]\r\nMultipleRequests=True\r\nSaveRequest=False\r\n'
    printf 'LastPen=Default\r\nLastDir=%s/Plots\r\n' "$site"
    printf 'MP=MHB("La,?]1010\r\n'
    printf 'ViewExe=%s/viewer\r\nRaster2Tlc=%s\r\nTempDir=%s/Temp\r\nMiniSize=64\r\n\r\n' "$site" "$raster2tlc" "$site"
    printf '[MultiplePrinters]\r\nRequestDir0=%s/Request\r\nStatusDir0=%s/Status\r\nMachineType0=4650\r\n\r\n' "$site" "$site"
    printf '[ConvertTypes]\r\nType0=TIFF TIF R\r\nType1=TLC TLC R\r\n\r\n'
    printf '[PaperTypes]\r\nPaper0=Bond\r\n\r\n'
} >"$site/Sendix.ini"
printf '%s\r\n%s\r\n' "$site/Plots/scan one.tif" "$site/Plots/given.tlc" >"$site/Plots/batch.lst"

"$site/sendix" "$site/Plots/batch.lst" >/dev/null 2>&1 &
app=$!
win=$(timeout 20 xdotool search --sync --onlyvisible --name '^Sendix$' 2>/dev/null | head -n 1)
if [ -z "$win" ]; then
    echo "FAIL: no main window"
    exit 1
fi
sleep 1
xdotool windowfocus --sync "$win" 2>/dev/null
xdotool key ctrl+v
tries=0
while [ ! -s "$site/viewer.args" ] && [ $tries -lt 150 ]; do
    tries=$((tries + 1))
    sleep 0.1
done

status=0
expected_args=$(printf -- '-m\n%s/Temp/ViewList.Dat' "$site")
[ "$(cat "$site/viewer.args" 2>/dev/null)" = "$expected_args" ] || { echo "FAIL: viewer arguments: $(cat "$site/viewer.args" 2>/dev/null)"; status=1; }
expected_list=$(printf '%s/Plots/given.tlc\r\n"%s/Temp/scan one.001"\r\n' "$site" "$site")
[ "$(cat "$site/viewer.list" 2>/dev/null)" = "$expected_list" ] || { echo "FAIL: ViewList.Dat: $(cat -A "$site/viewer.list" 2>/dev/null)"; status=1; }
[ -s "$site/Temp/scan one.001" ] || { echo "FAIL: no imported TLC file"; status=1; }

kill "$app" 2>/dev/null
wait "$app" 2>/dev/null
app=""
[ $status -eq 0 ] && echo "viewing from the real program passed"
exit $status
