#!/usr/bin/env bash
# Under openbox the game and the rules window stay as they are when the window
# manager is asked to make them full screen or maximised (_NET_WM_STATE, as a
# pager or a key binding would ask): each state is taken back, and the window
# keeps its place and size.
# Run it inside tests/support/xserver-run --wm; it ends every process it starts.
#   unmaximised_test.sh path/to/gravlet
set -euo pipefail
game=$1
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY

source "$(dirname "${BASH_SOURCE[0]}")/../support/xwindow.sh"
need_tools xdotool xprop xwininfo awk
/usr/bin/python3 -c 'import Xlib' 2>/dev/null || fail "python3-xlib is missing (make test installs it)"
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fail "no window manager is running"

# Asks the window manager to add states to a window, as EWMH has it.
ask_state() {  # wid atom [atom]
  /usr/bin/python3 - "$@" <<'PY'
import sys
from Xlib import X, display
from Xlib.protocol import event
d = display.Display()
root = d.screen().root
window = d.create_resource_object("window", int(sys.argv[1], 0))
atoms = [d.intern_atom(name) for name in sys.argv[2:]] + [0]
message = event.ClientMessage(window=window, client_type=d.intern_atom("_NET_WM_STATE"),
                              data=(32, [1, atoms[0], atoms[1], 1, 0]))
root.send_event(message, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
d.flush()
PY
}
geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X:/ {x = $4} /Absolute upper-left Y:/ {y = $4}
    /  Width:/ {w = $2} /  Height:/ {h = $2} END {print x, y, w, h}'
}
states() { xprop -id "$1" _NET_WM_STATE | sed 's/^[^=]*= *//'; }

# Asks for the state, then for a harmless one (skip the pager) as a marker:
# once the marker shows, the window manager has dealt with the first request.
# Then waits for the window back as it was.
check_taken_back() {  # what wid atoms...
  local what=$1 wid=$2 before deadline
  shift 2
  before=$(geometry "$wid")
  ask_state "$wid" "$@"
  ask_state "$wid" _NET_WM_STATE_SKIP_PAGER
  deadline=$((SECONDS + 5))
  until [[ $(states "$wid") == *SKIP_PAGER* ]]; do
    ((SECONDS < deadline)) || fail "$what: the window manager did not answer ($(states "$wid"))"
    sleep 0.02
  done
  until [[ $(states "$wid") != *FULLSCREEN* && $(states "$wid") != *MAXIMIZED* &&
    $(geometry "$wid") == "$before" ]]; do
    ((SECONDS < deadline)) ||
      fail "$what: still $(states "$wid") at $(geometry "$wid"), not as before at $before"
    sleep 0.05
  done
  echo "$what: taken back, at $before"
}

start_game "$game"
xdotool windowactivate --sync "$wid"
check_taken_back "the game made full screen" "$wid" _NET_WM_STATE_FULLSCREEN
check_taken_back "the game maximised" "$wid" _NET_WM_STATE_MAXIMIZED_VERT _NET_WM_STATE_MAXIMIZED_HORZ

open_menu alt+h
xdotool key r
rules=$(await_window '^Gravlet Rules$' "the rules window")
check_taken_back "the rules window made full screen" "$rules" _NET_WM_STATE_FULLSCREEN
check_taken_back "the rules window maximised" "$rules" _NET_WM_STATE_MAXIMIZED_VERT _NET_WM_STATE_MAXIMIZED_HORZ
echo PASS
