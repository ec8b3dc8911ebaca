#!/bin/sh
# Runs a program under wine on a private X server, then waits for the wine prefix's server to finish while that
# display still exists, so that the next run in the prefix starts a fresh one on its own display. Wine's own X11
# driver needs no window manager (the framework's Linux windowing does, which is not involved here).
#   run-with-display.sh <xvfb-run> <wineserver> <wine> <program> [arguments...]
set -eu
xvfb_run=$1 wineserver=$2
shift 2
exec "$xvfb_run" -a -s "-screen 0 1024x768x24" \
    sh -c '"$@"; status=$?; "$0" -w; exit $status' "$wineserver" "$@"
