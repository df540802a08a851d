# Sourced by the display fixtures (xvfb.sh, weston.sh).

# stop_process PIDFILE: ends the process whose id PIDFILE holds, waits up to
# five seconds for it to go, and removes PIDFILE. Nothing when there is none.
stop_process() {
  [ -f "$1" ] || return 0
  local pid
  pid=$(cat "$1")
  kill "$pid" 2>/dev/null || true
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  rm -f "$1"
}
