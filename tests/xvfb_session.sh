# Sourced by the outside checks that start a real program under its own X
# server. require_tools ends the check with $SKIP_STATUS (77, "skipped", unless
# the caller says otherwise) when a tool is missing; start_xvfb makes $work,
# starts Xvfb on a display it picks itself (parallel runs never collide),
# exports DISPLAY and a configuration folder of the check's own, and removes
# both, with any $app still running, when the check ends.

require_tools() {
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "skipped: $tool is not installed"
            exit "${SKIP_STATUS:-77}"
        fi
    done
}

start_xvfb() {
    work=$(mktemp -d)
    xvfb=""
    app=""
    trap xvfb_session_cleanup EXIT
    Xvfb -displayfd 3 -screen 0 "$1" -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
    xvfb=$!
    tries=0
    while [ ! -s "$work/display" ]; do
        tries=$((tries + 1))
        if [ $tries -gt 100 ] || ! kill -0 "$xvfb" 2>/dev/null; then
            echo "skipped: Xvfb did not start"
            exit 77
        fi
        sleep 0.1
    done
    DISPLAY=:$(cat "$work/display")
    export DISPLAY
    export QT_QPA_PLATFORM=xcb
    # Window placement and settings come from a store of the check's own.
    export XDG_CONFIG_HOME="$work/config"
}

xvfb_session_cleanup() {
    [ -n "$app" ] && kill "$app" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    rm -rf "$work"
}
