#!/bin/sh
# Runs a test program on a private X server with a session bus and the
# accessibility bus on it, Qt's accessibility always on: there Qt hands
# accessibility events to update handlers. Without the tools, runs it plain
# (it then says it skipped).
if command -v xvfb-run > /dev/null && command -v xauth > /dev/null \
   && command -v dbus-run-session > /dev/null \
   && command -v dbus-send > /dev/null; then
  exec xvfb-run -a -s "-screen 0 1600x1000x24" dbus-run-session -- sh -c '
    # Asking for its address starts the accessibility bus.
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
      org.a11y.Bus.GetAddress > /dev/null 2>&1
    QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 exec "$@"' sh "$@"
fi
exec "$@"
