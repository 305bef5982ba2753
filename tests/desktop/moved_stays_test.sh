#!/usr/bin/env bash
# A window the player has moved stays where the player put it when the
# window manager frames it anew: under openbox the main window, the rules
# window and About are each moved, then undecorated and decorated again from
# the window menu (Alt+Space, Un/Decorate); after each step the client area
# must stand where the move put it, and stay there.
# Run it inside tests/support/xserver-run --wm; it ends every process it starts.
#   moved_stays_test.sh path/to/gravlet
set -euo pipefail
game=$1
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY

source "$(dirname "${BASH_SOURCE[0]}")/../support/xwindow.sh"
need_tools xdotool xprop xwininfo awk
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fail "no window manager is running"

# The client area's top-left corner on the screen.
client_at() {  # wid
  xwininfo -id "$1" | awk '/Absolute upper-left X:/ {x = $4} /Absolute upper-left Y:/ {y = $4}
                           END {print x, y}'
}
extents() {  # wid
  xprop -id "$1" _NET_FRAME_EXTENTS | sed -n 's/.*= //p'
}

# Waits up to 10 s for a check to hold.
await() {  # what check...
  local what=$1 deadline=$((SECONDS + 10))
  shift
  until "$@"; do
    ((SECONDS < deadline)) || fail "$what"
    sleep 0.05
  done
}
at() { [[ $(client_at "$1") == "$2" ]]; }
framed_as() { [[ $(extents "$1") == "$2" ]]; }
framed_other_than() { local e; e=$(extents "$1"); [[ -n $e && $e != "$2" ]]; }

# The client must reach `want` and then stand there at every look for 1 s.
expect_at() {  # wid what want
  local until=$((SECONDS + 1))
  await "$2: the client stands at $(client_at "$1"), not $3" at "$1" "$3"
  while ((SECONDS <= until)); do
    at "$1" "$3" || fail "$2: the client moved on to $(client_at "$1") from $3"
    sleep 0.05
  done
  echo "$2: client at $3"
}

# openbox's window menu is on the screen.
menu_shown() {
  local w
  for w in $(xwininfo -root -children | awk '/^ +0x/ {print $1}'); do
    xprop -id "$w" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q _NET_WM_WINDOW_TYPE_POPUP_MENU &&
      xwininfo -id "$w" | grep -q 'IsViewable' && return 0
  done
  return 1
}

# Un/Decorate from the window menu; waits for the frame to change.
toggle_decorations() {  # wid what
  local before
  before=$(extents "$1")
  xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"
  xdotool key alt+space
  await "$2: the window menu did not open" menu_shown
  xdotool key d
  await "$2: the frame stayed $before after Un/Decorate" framed_other_than "$1" "$before"
  echo "$2: frame $before -> $(extents "$1")"
}

# Moves the window, reframes it twice and checks the client after each.
check_window() {  # wid what x y
  local wid=$1 what=$2 want="$3 $4" framed
  await "$what: never framed" framed_other_than "$wid" ""
  framed=$(extents "$wid")
  xdotool windowmove "$wid" "$3" "$4"
  expect_at "$wid" "$what, moved" "$want"
  toggle_decorations "$wid" "$what"
  expect_at "$wid" "$what, undecorated" "$want"
  toggle_decorations "$wid" "$what"
  await "$what: not decorated as before" framed_as "$wid" "$framed"
  expect_at "$wid" "$what, decorated again" "$want"
}

start_game "$game"
check_window "$wid" "the main window" 40 60

xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid"
open_menu alt+h
xdotool key r
rules=$(await_window '^Gravlet Rules$' "the rules window")
check_window "$rules" "the rules window" 300 200

xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid"
open_menu alt+h
xdotool key a
about=$(await_window '^ $' "the About window")
check_window "$about" "About" 500 100

echo "PASS: every window stays where it was moved through frame changes"
