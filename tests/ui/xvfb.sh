#!/usr/bin/env bash
# A private X server for the window tests.
#   xvfb.sh start DIR [WM]  starts Xvfb on a free display, and the window
#                           manager WM on it if given; DIR keeps its state
#   xvfb.sh run DIR CMD...  runs CMD against it (on Qt's xcb platform)
#   xvfb.sh stop DIR        stops it
# The screen is 1280 x 1024 unless POLYGCD_SCREEN gives another (1024x768).
set -euo pipefail
. "$(dirname "$0")/processes.sh"
action=$1
dir=$2
shift 2

case "$action" in
  start)
    command -v Xvfb >/dev/null || { echo "Xvfb is not installed (package xvfb)" >&2; exit 1; }
    mkdir -p "$dir"
    rm -f "$dir/display" "$dir/pid"
    # -displayfd: Xvfb picks a free display number itself and writes it to
    # fd 3 once it accepts connections. Its output goes to a file so that
    # CTest does not wait on it. -noreset: an X server starts itself again
    # when its last client leaves, closing whoever is connecting meanwhile
    # (a window manager that then "cannot open the display" was seen with
    # the server busy compiling its keymap again); a test server keeps going.
    setsid Xvfb -displayfd 3 -screen 0 "${POLYGCD_SCREEN:-1280x1024}x24" -nolisten tcp -noreset \
      3>"$dir/display" </dev/null >"$dir/log" 2>&1 &
    echo $! >"$dir/pid"
    for _ in $(seq 200); do
      [ -s "$dir/display" ] && break
      kill -0 "$(cat "$dir/pid")" 2>/dev/null || break
      sleep 0.05
    done
    if [ ! -s "$dir/display" ]; then
      cat "$dir/log" >&2
      kill "$(cat "$dir/pid")" 2>/dev/null || true
      echo "Xvfb did not start" >&2
      exit 1
    fi
    display=":$(head -n1 "$dir/display")"
    echo "Xvfb on $display"
    wm=${1:-}
    [ -n "$wm" ] || exit 0
    command -v "$wm" >/dev/null || { echo "$wm is not installed" >&2; "$0" stop "$dir"; exit 1; }
    DISPLAY=$display setsid "$wm" </dev/null >"$dir/wm.log" 2>&1 &
    echo $! >"$dir/wm.pid"
    # A window manager announces itself on the root window once it manages.
    for _ in $(seq 200); do
      DISPLAY=$display xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' &&
        { echo "$wm on $display"; exit 0; }
      kill -0 "$(cat "$dir/wm.pid")" 2>/dev/null || break
      sleep 0.05
    done
    cat "$dir/wm.log" >&2
    # Whether the server it was to run on is still there, and what it said.
    if alive "$(cat "$dir/pid")"; then echo "Xvfb on $display runs" >&2; else echo "Xvfb on $display has ended" >&2; fi
    tail -n 20 "$dir/log" >&2
    # Who listens on the display's sockets, and whether a client gets in now.
    number=${display#:}
    ls -l "/tmp/.X11-unix/X$number" >&2 || true
    command -v ss >/dev/null && ss -xlp 2>/dev/null | grep -F "X11-unix/X$number" >&2
    DISPLAY=$display xprop -root _NET_SUPPORTING_WM_CHECK >&2 || echo "no client gets into $display now" >&2
    "$0" stop "$dir"
    echo "$wm did not start" >&2
    exit 1
    ;;
  run)
    [ -s "$dir/display" ] || { echo "no Xvfb running for $dir" >&2; exit 1; }
    export DISPLAY=":$(head -n1 "$dir/display")"
    export QT_QPA_PLATFORM=xcb
    exec "$@"
    ;;
  stop)
    stop_process "$dir/wm.pid"
    stop_process "$dir/pid"
    rm -f "$dir/display"
    ;;
  *)
    echo "usage: $0 start|run|stop DIR [CMD...]" >&2
    exit 2
    ;;
esac
