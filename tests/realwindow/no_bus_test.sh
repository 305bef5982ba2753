#!/usr/bin/env bash
# The game keeps nothing after a run, not even a session bus. With none named
# in the environment or on the display it starts none: after a game played and
# ended, no process it started is left (no bus daemon, no launcher, nothing
# such a bus would start in turn), no window on the display names a bus, and
# nothing was written in the home folder. Where the display does name a bus,
# the game uses that one and starts no other.
# Run it inside tests/support/xserver-run without --bus; it ends every process
# it starts.
#   no_bus_test.sh path/to/gravlet
set -euo pipefail
game=$1
export QT_QPA_PLATFORM=xcb
# No bus from the environment, nor the user's bus in the runtime folder.
unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS XDG_RUNTIME_DIR

source "$(dirname "${BASH_SOURCE[0]}")/../support/xwindow.sh"
need_tools xdotool xprop xwininfo dbus-launch dbus-send
[[ -n ${DISPLAY:-} ]] || fail "no display"

HOME=$(mktemp -d)
export HOME

# The processes of this display that are not this test's: every process
# whose environment names the display and that neither runs this script nor
# descends from it.
# A process gone meanwhile counts as the test's: those it leaves stay.
ours() {  # pid
  local p=$1
  while ((p > 1)); do
    ((p != $$)) || return 0
    p=$(awk '{print $4}' "/proc/$p/stat" 2>/dev/null) || return 0
  done
  return 1
}
strangers() {
  local env pid ancestor
  local -A mine=()
  ancestor=$$
  while ((ancestor > 1)); do
    mine[$ancestor]=1
    ancestor=$(awk '{print $4}' "/proc/$ancestor/stat")
  done
  for env in $(grep -lzx "DISPLAY=$DISPLAY" /proc/[0-9]*/environ 2>/dev/null); do
    pid=${env#/proc/}
    pid=${pid%/environ}
    [[ -z ${mine[$pid]:-} ]] || continue
    ours "$pid" && continue
    echo "$pid"
  done
}
describe() { for pid in "$@"; do tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null; echo; done; }
end_strangers() {
  local p tries
  for p in $(strangers); do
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
  end_strangers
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

[[ -z $(strangers) ]] || fail "processes of this display before the game: $(describe $(strangers))"

# A game: a probe, the rules window and About, then Game > Exit.
start_game "$game"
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

left=$(strangers)
[[ -z $left ]] || fail "left running after the game: $(describe $left)"
named=$(bus_windows)
[[ -z $named ]] || fail "windows still naming a session bus: $named"
[[ -z $(ls -A "$HOME") ]] || fail "written in the home folder: $(cd "$HOME" && find . -mindepth 1)"
echo "no bus: nothing left after the game"

# A bus that D-Bus started for the display earlier, for another program.
machine=$(cat /var/lib/dbus/machine-id 2>/dev/null || cat /etc/machine-id)
eval "$(dbus-launch --autolaunch="$machine" --sh-syntax)"
bus=$DBUS_SESSION_BUS_ADDRESS
unset DBUS_SESSION_BUS_ADDRESS DBUS_SESSION_BUS_PID
[[ -n $(bus_windows) ]] || fail "dbus-launch named no bus on the display"
start_game "$game"
trap cleanup EXIT
# The game connects to that bus as its first control is built.
connected=
deadline=$((SECONDS + 5))
while [[ -z $connected ]] && ((SECONDS < deadline)); do
  for name in $(dbus-send --bus="$bus" --print-reply=literal --dest=org.freedesktop.DBus / \
    org.freedesktop.DBus.ListNames | tr ' ' '\n' | grep '^:'); do
    owner=$(dbus-send --bus="$bus" --print-reply=literal --dest=org.freedesktop.DBus / \
      org.freedesktop.DBus.GetConnectionUnixProcessID "string:$name" 2>/dev/null |
      awk '{print $NF}' || true)  # a name gone meanwhile
    [[ $owner != "$pid" ]] || connected=$name
  done
  [[ -n $connected ]] || sleep 0.05
done
[[ -n $connected ]] || fail "the game did not connect to the bus that the display names"
sessions=$(for p in $(strangers); do describe "$p"; done | grep -c '^[^ ]*dbus-daemon .*--session' || true)
((sessions == 1)) || fail "$sessions session buses run for the display: $(describe $(strangers))"
echo "a bus on the display: the game connected to it ($connected) and started no other"
echo "PASS"
