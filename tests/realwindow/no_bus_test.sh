#!/usr/bin/env bash
# The game keeps nothing after a run, not even a session bus. With none named
# in the environment it starts none: after a game played and ended, no process
# it started is left (no bus daemon, no launcher, nothing such a bus would
# start in turn), no window on the display names a bus, and nothing was
# written in the home folder. A bus that D-Bus started for the display earlier
# but that the environment does not name stays the only one: the game asks
# nothing of the display to find it, and starts no other.
# Run it inside tests/support/xserver-run without --bus; it ends every process
# it starts.
#   no_bus_test.sh path/to/gravlet
set -euo pipefail
game=$1
export QT_QPA_PLATFORM=xcb
# No bus from the environment, nor the user's bus in the runtime folder.
unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR

source "$(dirname "${BASH_SOURCE[0]}")/../support/xwindow.sh"
need_tools xdotool xprop xwininfo dbus-launch
[[ -n ${DISPLAY:-} ]] || fail "no display"

HOME=$(mktemp -d)
export HOME

# What the game starts carries a mark of this run in its environment, which
# every process it sets off inherits, a bus daemon double-forked away from
# it included. Only those count: a process of another test that happens to
# share this display's number is not the game's.
mark=GRAVLET_NO_BUS_TEST_RUN=$$.$RANDOM.$(date +%s%N)
game_processes() {
  local env pid
  for env in $(grep -lzxF "$mark" /proc/[0-9]*/environ 2>/dev/null); do
    pid=${env#/proc/}
    echo "${pid%/environ}"
  done
}
describe() { for pid in "$@"; do tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null; echo; done; }
end_game_processes() {
  local p tries
  for p in $(game_processes); do
    kill "$p" 2>/dev/null || true
    for ((tries = 0; tries < 40 && $(kill -0 "$p" 2>/dev/null && echo 1 || echo 0); tries++)); do
      sleep 0.05
    done
    kill -KILL "$p" 2>/dev/null || true
  done
}
pid=
cleanup() {
  [[ -z $pid ]] || kill "$pid" 2>/dev/null || true
  end_game_processes
  [[ -z ${bus_pid:-} ]] || kill "$bus_pid" 2>/dev/null || true
  rm -rf "$HOME"
}
trap cleanup EXIT

# The windows on the display that name a session bus, root included.
bus_windows() {
  local w
  for w in root $(xwininfo -root -children | awk '/^ +0x/ {print $1}'); do
    if [[ $w == root ]]; then
      xprop -root _DBUS_SESSION_BUS_ADDRESS
    else
      xprop -id "$w" _DBUS_SESSION_BUS_ADDRESS 2>/dev/null
    fi | grep -q '= "' && echo "$w"
  done
  return 0
}

# A game: a probe, the rules window and About, then Game > Exit.
start_game env "$mark" "$game"
trap cleanup EXIT  # start_game set a trap of its own
eval "$(xdotool getwindowgeometry --shell "$wid")"  # X Y WIDTH HEIGHT
xdotool mousemove "$((X + 58))" "$((Y + HEIGHT - 404 + 23))" click 1
open_menu alt+h
xdotool key r
xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid"
open_menu alt+h
xdotool key a
await_window '^ $' "the About window" >/dev/null
exit_by_menu
# Whatever the game set off was started while it ran; its exit is all there
# is to wait for.
wait "$pid" || true

left=$(game_processes)
[[ -z $left ]] || fail "left running after the game: $(describe $left)"
named=$(bus_windows)
[[ -z $named ]] || fail "windows still naming a session bus: $named"
[[ -z $(ls -A "$HOME") ]] || fail "written in the home folder: $(cd "$HOME" && find . -mindepth 1)"
echo "no bus: nothing left after the game"

# A bus that D-Bus started for the display earlier, for another program.
machine=$(cat /var/lib/dbus/machine-id 2>/dev/null || cat /etc/machine-id)
eval "$(dbus-launch --autolaunch="$machine" --sh-syntax)"
bus_pid=$DBUS_SESSION_BUS_PID
unset DBUS_SESSION_BUS_ADDRESS DBUS_SESSION_BUS_PID
[[ -n $(bus_windows) ]] || fail "dbus-launch named no bus on the display"
start_game env "$mark" "$game"
trap cleanup EXIT
# Its bus decisions are made before the window shows; a probe and the rules
# window build more controls.
eval "$(xdotool getwindowgeometry --shell "$wid")"
xdotool mousemove "$((X + 58))" "$((Y + HEIGHT - 404 + 23))" click 1
open_menu alt+h
xdotool key r
await_window '^Gravlet Rules$' "the rules window" >/dev/null
sleep 0.5  # time for anything it set off to settle
sessions=$(for p in $(game_processes); do describe "$p"; done | grep -c '^[^ ]*dbus-daemon .*--session' || true)
((sessions == 0)) || fail "the game started $sessions session buses of its own: $(describe $(game_processes))"
echo "a bus on the display alone: the game started no other"
echo "PASS"
