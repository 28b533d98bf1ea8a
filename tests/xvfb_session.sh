# Shared by the real-window tests (sourced): the X tools they need, a private
# Xvfb on the first free display, and reading colours and differences of
# window captures.

# require_window_tools NAME: stops the test NAME when a tool is missing.
require_window_tools() {
    local tool
    for tool in Xvfb xdotool xwd xprop setxkbmap; do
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
    # A display file left by an earlier server would be read before the new
    # server truncates it.
    rm -f "$1/display"
    Xvfb -displayfd 3 -screen 0 "$2" -nolisten tcp 3>"$1/display" >"$1/xvfb.log" 2>&1 &
    xvfb_pid=$!
    local _
    for _ in $(seq 200); do
        [ -s "$1/display" ] && break
        sleep 0.1
    done
    [ -s "$1/display" ] || return 1
    export DISPLAY=":$(head -1 "$1/display")"
}

# colour_near IMAGE X Y R G B: true when the pixel at (X, Y) has that colour,
# each component within 12 (smooth scaling blends a little).
colour_near() {
    local rgb r g b
    rgb=$("$convert" "$1" -format '%[fx:int(255*p{'"$2,$3"'}.r)] %[fx:int(255*p{'"$2,$3"'}.g)] %[fx:int(255*p{'"$2,$3"'}.b)]' info:)
    read -r r g b <<<"$rgb"
    [ $((r > $4 ? r - $4 : $4 - r)) -le 12 ] && [ $((g > $5 ? g - $5 : $5 - g)) -le 12 ] &&
        [ $((b > $6 ? b - $6 : $6 - b)) -le 12 ]
}

# difference_percent A B: the root mean square difference of two pictures of
# one size, in whole percent of the full range.
difference_percent() {
    "$convert" "$1" "$2" -compose difference -composite -colorspace gray \
        -format '%[fx:int(100*sqrt(mean*mean+standard_deviation*standard_deviation)+0.5)]' info:
}
