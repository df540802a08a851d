#!/usr/bin/env bash
# Runs CMD... on an accessibility bus of its own, as if a screen reader were
# listening: in a private D-Bus session, with accessibility switched on there.
#   atspi-run.sh CMD...
set -euo pipefail
if [ -z "${POLYGCD_ATSPI_SESSION:-}" ]; then
  command -v dbus-run-session >/dev/null || { echo "dbus-run-session is missing (package dbus)" >&2; exit 1; }
  export POLYGCD_ATSPI_SESSION=1
  exec dbus-run-session -- "$0" "$@" \
    2> >(grep -Ev 'Failed to set fd limit|Activating service|Successfully activated' >&2)
fi
[ -x /usr/libexec/at-spi-bus-launcher ] || { echo "at-spi2-core is not installed" >&2; exit 1; }
# Switching accessibility on starts the accessibility bus, as a screen reader does.
dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
  org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:IsEnabled variant:boolean:true >/dev/null
exec "$@"
