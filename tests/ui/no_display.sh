#!/usr/bin/env bash
# The program started where there is no display, or where the display it is
# given does not answer (nothing there, or a server that never replies): one
# line of its own on stderr, in English or, under a Russian locale, in
# Russian, and exit status 1, not Qt's abort or a wait for good.
#   no_display.sh PROGRAM
set -uo pipefail
program=$1
runtime=$(mktemp -d)

# X display numbers that nothing listens on, as a file or as an abstract socket.
free_display() {
  local n=$1
  while [ -e "/tmp/.X11-unix/X$n" ] || grep -q "@/tmp/.X11-unix/X$n\$" /proc/net/unix 2>/dev/null; do
    n=$((n + 1))
  done
  echo "$n"
}
n=$(free_display 99)
# A server that takes every connection and never answers, on a display
# number it finds free itself; it says which, then each connection it takes.
python3 -c '
import socket
s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
for n in range(200, 300):
    try:
        s.bind("\0/tmp/.X11-unix/X%d" % n)
        break
    except OSError:
        pass
s.listen(8)
print(n, flush=True)
taken = []
while True:
    taken.append(s.accept())
    print("taken", flush=True)
' >"$runtime/silent" &
silent=$!
trap 'kill "$silent" 2>/dev/null; rm -rf "$runtime"' EXIT
for _ in $(seq 100); do
  [ -s "$runtime/silent" ] && break
  sleep 0.05
done
m=$(head -n1 "$runtime/silent")
[ -n "$m" ] || { echo "FAIL: the silent server did not start"; exit 1; }

# locale | environment | the line expected
cases=(
  "C|-|polygcd: cannot open a display: neither DISPLAY nor WAYLAND_DISPLAY is set"
  "ru_RU.UTF-8|-|polygcd: не удаётся открыть дисплей: не заданы ни DISPLAY, ни WAYLAND_DISPLAY"
  "C|DISPLAY=:$n|polygcd: cannot open a display: no answer from DISPLAY=:$n"
  "ru_RU.UTF-8|DISPLAY=:$n|polygcd: не удаётся открыть дисплей: нет ответа от DISPLAY=:$n"
  "C|DISPLAY=:$m|polygcd: cannot open a display: no answer from DISPLAY=:$m"
  "ru_RU.UTF-8|QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=polygcd-none|polygcd: не удаётся открыть дисплей: нет ответа от WAYLAND_DISPLAY=polygcd-none, QT_QPA_PLATFORM=wayland"
)
failed=0
for c in "${cases[@]}"; do
  IFS='|' read -r locale settings expected <<<"$c"
  [ "$settings" = - ] && settings=
  # shellcheck disable=SC2086 # the settings are words for env
  err=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u LANGUAGE -u LC_MESSAGES \
    LC_ALL="$locale" XDG_RUNTIME_DIR="$runtime" $settings "$program" 2>&1 >/dev/null)
  status=$?
  what="${settings:-no display} under $locale"
  if [ "$status" -ne 1 ]; then
    echo "FAIL ($what): exit status $status, not 1; it said: $err"
    failed=1
  elif [ "$err" != "$expected" ]; then
    echo "FAIL ($what): it said \"$err\", not \"$expected\""
    failed=1
  else
    echo "$what: exit status 1 and \"$err\""
  fi
done
grep -q taken "$runtime/silent" || { echo "FAIL: the program did not reach the silent server"; failed=1; }
exit "$failed"
