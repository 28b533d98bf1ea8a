# Shared by the real-window tests (sourced): the X tools they need, and a
# private Xvfb on the first free display.

# require_window_tools NAME: stops the test NAME when a tool is missing.
require_window_tools() {
    local tool
    for tool in Xvfb xdotool xwd; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "$1: $tool is not installed (tools/setup installs it)" >&2
            exit 1
        fi
    done
    convert=/usr/bin/convert
    [ -x "$convert" ] || convert=$(command -v convert)
}

# start_xvfb WORKDIR GEOMETRY: starts Xvfb, which names its display through fd 3;
# sets xvfb_pid and exports DISPLAY. Fails when the server did not come up.
start_xvfb() {
    Xvfb -displayfd 3 -screen 0 "$2" -nolisten tcp 3>"$1/display" >"$1/xvfb.log" 2>&1 &
    xvfb_pid=$!
    local _
    for _ in $(seq 100); do
        [ -s "$1/display" ] && break
        sleep 0.1
    done
    [ -s "$1/display" ] || return 1
    export DISPLAY=":$(head -1 "$1/display")"
}
