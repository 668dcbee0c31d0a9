# Sourced by the tests that need a real X server: start_xserver starts Xvfb
# on a free display (or on QUENDRO_TEST_DISPLAY when set) and exports DISPLAY,
# a private XDG_RUNTIME_DIR and an XDG_CONFIG_HOME inside it (for what Qt's
# file dialog remembers); stop_xserver stops it and removes both.
# -noreset: without it the server resets when its last client leaves (the
# readiness probe below), and a program connecting meanwhile is dropped.

start_xserver() {
    XDG_RUNTIME_DIR=$(mktemp -d)
    export XDG_RUNTIME_DIR
    export XDG_CONFIG_HOME=$XDG_RUNTIME_DIR/config
    local numberfile=$XDG_RUNTIME_DIR/display
    if [ -n "${QUENDRO_TEST_DISPLAY:-}" ]; then
        Xvfb "$QUENDRO_TEST_DISPLAY" -screen 0 1280x800x24 -nolisten tcp -noreset >/dev/null 2>&1 &
        xserver_pid=$!
        echo "${QUENDRO_TEST_DISPLAY#:}" >"$numberfile"
    else
        # Xvfb picks a free display and writes its number to the file.
        Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$numberfile" >/dev/null 2>&1 &
        xserver_pid=$!
    fi
    local i
    for ((i = 0; i < 100; i++)); do
        if [ -s "$numberfile" ]; then
            export DISPLAY=:$(head -1 "$numberfile")
            xdpyinfo >/dev/null 2>&1 && return 0
        fi
        kill -0 "$xserver_pid" 2>/dev/null || break
        sleep 0.1
    done
    echo "FAIL: Xvfb did not start"
    return 1
}

stop_xserver() {
    if [ -n "${xserver_pid:-}" ]; then
        kill "$xserver_pid" 2>/dev/null || true
        wait "$xserver_pid" 2>/dev/null || true
        xserver_pid=
    fi
    [ -n "${XDG_RUNTIME_DIR:-}" ] && rm -rf "$XDG_RUNTIME_DIR"
    return 0
}
