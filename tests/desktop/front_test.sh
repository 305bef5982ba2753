#!/usr/bin/env bash
# Asking for the rules window or About while it is open brings that window to
# the front: the rules window over the game that was put above it, About over
# the rules window that was put above it. Read back from the X server's
# stacking order of the root's children (each window's frame). Under openbox
# (xserver-run --wm), or, with `late`, under the window manager that frames
# windows only once they are mapped (tests/side/late_frame_wm.py), which this
# script starts. The game gets the keyboard by a plain focus change, which
# raises nothing.
#   front_test.sh path/to/gravlet openbox|late
set -euo pipefail
game=$1
manager=$2
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY

source "$here/../support/xwindow.sh"
need_tools xdotool xprop xwininfo awk

wm=
case $manager in
  openbox) xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fail "no window manager is running" ;;
  late)
    /usr/bin/python3 -c 'import Xlib' 2>/dev/null || fail "python3-xlib is missing (make test installs it)"
    /usr/bin/python3 "$here/../side/late_frame_wm.py" 5 7 23 9 &
    wm=$!
    deadline=$((SECONDS + 10))
    until xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; do
      ((SECONDS < deadline)) || fail "the late-framing window manager did not start"
      kill -0 "$wm" 2>/dev/null || fail "the late-framing window manager exited"
      sleep 0.05
    done
    ;;
  *) fail "usage: front_test.sh GRAVLET openbox|late" ;;
esac

start_game "$game"
trap 'kill "$pid" $wm 2>/dev/null || true; wait 2>/dev/null || true' EXIT

# The root's child that holds a window: its frame, or itself where unframed.
top_level() {  # wid
  local w=$1 info parent root
  while :; do
    info=$(xwininfo -tree -id "$w")
    root=$(awk '/Root window id:/ {print $4}' <<<"$info")
    parent=$(awk '/Parent window id:/ {print $4}' <<<"$info")
    [[ $parent != "$root" ]] || break
    w=$parent
  done
  printf '0x%x\n' "$w"
}
# Whether window a stands above window b: xwininfo lists the root's children
# from the top of the stack down.
above() {  # a b
  local a b
  a=$(top_level "$1") b=$(top_level "$2")
  xwininfo -root -children | awk -v a="$a" -v b="$b" '
    /^ +0x/ { if ($1 == a) { print "above"; exit } if ($1 == b) { print "below"; exit } }' |
    grep -q '^above$'
}
# Polls a condition for up to 5 s.
within() {  # what command...
  local what=$1 deadline=$((SECONDS + 5))
  shift
  until "$@"; do
    ((SECONDS < deadline)) || fail "$what"
    sleep 0.05
  done
}
# Help > entry by its mnemonics, the game given the keyboard without a raise.
help_entry() {  # key
  xdotool windowfocus --sync "$wid"
  open_menu alt+h
  xdotool key "$1"
}
# Raises a window as a click on it would under a window manager: the client
# asks, the window manager restacks its frame.
raise() { xdotool windowraise "$1"; }

help_entry r
rules=$(await_window '^Gravlet Rules$' "the rules window")
within "the new rules window is not above the game" above "$rules" "$wid"
raise "$wid"
within "the game did not come over the rules window" above "$wid" "$rules"
help_entry r
within "Help > Rules left the open rules window behind the game" above "$rules" "$wid"
[[ $(xdotool search --onlyvisible --name '^Gravlet Rules$' | wc -l) == 1 ]] || fail "a second rules window"
echo "$manager: the open rules window came to the front"

help_entry a
about=$(await_window '^ $' "the About window")
within "the new About window is not above the rules window" above "$about" "$rules"
raise "$rules"
within "the rules window did not come over About" above "$rules" "$about"
help_entry a
within "Help > About left the open About window behind the rules window" above "$about" "$rules"
[[ $(xdotool search --onlyvisible --name '^ $' | wc -l) == 1 ]] || fail "a second About window"
echo "$manager: the open About window came to the front"
echo PASS
