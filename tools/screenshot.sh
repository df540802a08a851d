#!/usr/bin/env bash
# Photographs the built window under a private X server (Xvfb) with
# ImageMagick's import. Builds nothing.
#   tools/screenshot.sh [BUILD_DIR] [OUT.png] [PROGRAM [ARG...]]
# (defaults: build, polygcd.png, the program itself). PROGRAM may be another
# that opens the window, e.g. build/tests/ui/display_scene showcase. The
# environment reaches the program: QT_STYLE_OVERRIDE=windows, or
# QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark. SCREENSHOT_CROP sets the
# part of the screen taken (default 490x490+262+120: the window).
set -euo pipefail
build=${1:-build}
out=${2:-polygcd.png}
program="$build/ui/polygcd"
args=()
if [ $# -gt 2 ]; then
  program=$3
  args=("${@:4}")
fi
[ -x "$program" ] || { echo "no program at $program: build it first" >&2; exit 1; }
for tool in Xvfb import; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (packages xvfb, imagemagick)" >&2; exit 1; }
done

work=$(mktemp -d)
xvfb_pid="" program_pid=""
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb picks a free display number and writes it to the file.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { cat "$work/xvfb.log" >&2; echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"

QT_QPA_PLATFORM=xcb "$program" "${args[@]}" &
program_pid=$!
# With no window manager the window sits where the form puts it (262, 120)
# with its client area of 490 x 490 and no frame. The import of the root
# window waits for nothing, so wait for the window to be mapped and painted.
sleep "${SCREENSHOT_WAIT:-2}"
kill -0 "$program_pid" 2>/dev/null || { echo "the program ended early" >&2; exit 1; }
import -window root -crop "${SCREENSHOT_CROP:-490x490+262+120}" +repage "$out"
echo "$out"
