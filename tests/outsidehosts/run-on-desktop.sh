#!/usr/bin/env bash
# Runs a command on a desktop of its own, as musicians have one: a private X server with a click-to-focus window
# manager (openbox), and a JACK server on a dummy sound card for hosts that play through JACK. Everything it
# starts ends with it. Usage: run-on-desktop.sh <command> [args...]
set -euo pipefail

cleanup() {
    local pids="${jack_pid:-} ${wm_pid:-} ${x_pid:-}" pid alive
    for pid in $pids; do kill "$pid" 2>/dev/null || true; done
    # A server that will not end within five seconds (a JACK server waiting on a client a host left behind) is
    # killed: the desktop never outlives its command by more than that.
    for _ in $(seq 50); do
        alive=0
        for pid in $pids; do kill -0 "$pid" 2>/dev/null && alive=1; done
        [ "$alive" = 0 ] && break
        sleep 0.1
    done
    for pid in $pids; do kill -9 "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "${work:-}"
}
trap cleanup EXIT

work=$(mktemp -d)

# The server picks a free display and says which.
mkfifo "$work/display"
exec {display_fd}<> "$work/display"
Xvfb -displayfd "$display_fd" -screen 0 1600x1000x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
x_pid=$!
read -r -t 20 -u "$display_fd" display_number
export DISPLAY=":$display_number"

openbox --sm-disable > "$work/openbox.log" 2>&1 &
wm_pid=$!
for _ in $(seq 50); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q window && break; sleep 0.1; done

# A generous client timeout and period: a loaded machine must not make the server drop the host.
export JACK_DEFAULT_SERVER="vantaro-test-$$"
jackd -n "$JACK_DEFAULT_SERVER" -t 20000 -d dummy -r 48000 -p 1024 > "$work/jackd.log" 2>&1 &
jack_pid=$!
sleep 1

"$@"
