# Sourced by the test scripts that need a real X server: start_xserver starts
# a private Xvfb with the tests' quendro_test.xvfb (on QUENDRO_TEST_DISPLAY
# when set, else on a free display) and exports DISPLAY; stop_xserver stops
# it. The test's private folders (XDG_*) and the Python package's path
# (PYTHONPATH) come from the test's environment (tests/AddTest.cmake).

start_xserver() {
    local started
    started=$(/usr/bin/python3 -m quendro_test.xvfb --size 1280x800 \
        ${QUENDRO_TEST_DISPLAY:+--display "${QUENDRO_TEST_DISPLAY#:}"}) || return 1
    read -r DISPLAY xserver_pid <<<"$started"
    export DISPLAY
}

stop_xserver() {
    if [ -n "${xserver_pid:-}" ]; then
        kill "$xserver_pid" 2>/dev/null || true
        # Not our child (the helper started it), so wait for it to go away.
        local i
        for ((i = 0; i < 200; i++)); do
            kill -0 "$xserver_pid" 2>/dev/null || break
            sleep 0.1
        done
        xserver_pid=
    fi
    return 0
}
