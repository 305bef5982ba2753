#!/usr/bin/env bash
# Checks tests/support/xserver-run, which every X-server test runs under: a
# display of its own even when started together with another, the screen size
# asked for, the window manager, session bus and accessibility bus ready
# before the command (and no session bus unless asked for), the command's
# status passed on, a missing tool failing the run, and nothing left running
# afterwards.
#   xserver_run_test.sh path/to/xserver-run work-folder
set -euo pipefail
run=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }

# Inside a run: writes the pids of everything xserver-run started (its
# children, and theirs) to the file given. The command's parent is timeout,
# whose parent is xserver-run.
record='runner=$(ps -o ppid= -p $PPID | tr -d " ")
  for p in $(ps -o pid= --ppid $runner); do echo $p; ps -o pid= --ppid $p; done >'
# Fails when a recorded process is still running.
all_gone() {  # pid-file what
  local pid
  [[ -s $1 ]] || fail "$2: no processes recorded"
  for pid in $(cat "$1"); do
    [[ ! -e /proc/$pid ]] || fail "$2: $(cat /proc/"$pid"/comm) ($pid) outlived its run"
  done
}

# Two at once, each keeping its server busy while the other starts.
report='echo "$DISPLAY $(xdpyinfo | sed -n "s/ *dimensions: *\([0-9x]*\) .*/\1/p")"; sleep 2'
"$run" --screen 640x480 -- sh -c "$record '$work/a.pids'; $report" >"$work/a" &
first=$!
"$run" --screen 800x600 -- sh -c "$record '$work/b.pids'; $report" >"$work/b" ||
  fail "the second run failed"
wait "$first" || fail "the first run failed"
read -r display_a size_a <"$work/a"
read -r display_b size_b <"$work/b"
[[ $size_a == 640x480 && $size_b == 800x600 ]] || fail "screens $size_a and $size_b"
[[ $display_a != "$display_b" ]] || fail "both runs got display $display_a"
all_gone "$work/a.pids" "the first run"
all_gone "$work/b.pids" "the second run"

# What each option has ready when the command starts, and the status it ends with.
wm_check='xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'
bus_check='[ -z "$AT_SPI_BUS_ADDRESS" ] && dbus-send --bus="$DBUS_SESSION_BUS_ADDRESS"'
bus_check+=' --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.GetId >/dev/null'
registry_check='[ "$QT_LINUX_ACCESSIBILITY_ALWAYS_ON" = 1 ] && dbus-send --print-reply'
registry_check+=' --bus="$AT_SPI_BUS_ADDRESS" --dest=org.a11y.atspi.Registry'
registry_check+=' /org/a11y/atspi/accessible/root org.freedesktop.DBus.Peer.Ping >/dev/null'
cases=(
  # status  options          command
  "0|--wm|$wm_check"
  "1||$wm_check"
  "0|--bus|$bus_check"
  "1||$bus_check"
  "0|--a11y|$registry_check"
  "3||exit 3"
  "124|--timeout 1|sleep 30"
)
for case in "${cases[@]}"; do
  IFS='|' read -r want options command <<<"$case"
  status=0
  rm -f "$work/pids"
  # shellcheck disable=SC2086
  "$run" $options -- sh -c "$record '$work/pids'; $command" 2>"$work/log" || status=$?
  ((status == want)) || { cat "$work/log"; fail "[$options] $command: status $status, not $want"; }
  all_gone "$work/pids" "[$options] $command"
done

# A missing tool fails the run and names the tool; the command never runs.
mkdir -p "$work/bin"
for tool in Xvfb xprop timeout ps; do ln -sf "$(command -v "$tool")" "$work/bin/$tool"; done
status=0
PATH=$work/bin "$BASH" "$run" --wm -- "$BASH" -c "echo ran >'$work/ran'" 2>"$work/log" || status=$?
((status == 1)) && grep -q "openbox is missing" "$work/log" && [[ ! -e $work/ran ]] ||
  fail "a missing openbox gave status $status: $(cat "$work/log")"
echo "xserver-run: own displays, options ready, status passed on, nothing left running"
