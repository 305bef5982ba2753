#!/usr/bin/env bash
# The game's own work runs on the one thread of its event loop: through
# start-up, the side windows, an example screen and Game > Exit, every thread
# of the process is asked for by the toolkit's libraries (its X event reader,
# its bus connection, the pool it converts images on), none by the program
# itself, directly, through the standard library or through the toolkit's
# threads and thread pool.
# Run it inside tests/support/xserver-run; it ends every process it starts.
#   one_thread_test.sh path/to/gravlet path/to/thread_log.so
set -euo pipefail
game=$1
shim=$2
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY

source "$(dirname "${BASH_SOURCE[0]}")/../support/xwindow.sh"
need_tools xdotool xwininfo import convert
[[ -f $shim ]] || fail "no $shim"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# Under AddressSanitizer the shim comes before the sanitizer's runtime in the
# preload order, which the runtime would refuse; the shim only passes each
# call on to the next pthread_create, the sanitizer's own. (grep reads all
# of ldd's output: with pipefail, grep -q stopping early can fail the pipe.)
if ldd "$game" | grep libasan >/dev/null; then
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
fi

THREAD_LOG=$log LD_PRELOAD=$shim start_game "$game"
# Each entry, and then what it opens: the rules window, About, and the
# Direct Hit screen in the game's window (its red path seen through an empty
# sector of row 4).
hit_drawn() {
  eval "$(xdotool getwindowgeometry --shell "$wid")"  # X Y WIDTH HEIGHT
  [[ $(convert "$shot" -format "%[hex:p{$((X + 100)),$((Y + HEIGHT - 404 + 162))}]" info: |
    cut -c1-6) == FF0000 ]]
}
shot=$(mktemp --suffix=.png)
trap 'rm -f "$log" "$shot"; kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true' EXIT
for keys in "alt+h r" "alt+h a" "alt+h e d"; do
  xdotool windowfocus --sync "$wid"
  read -r -a key <<<"$keys"
  for k in "${key[@]:0:${#key[@]}-1}"; do open_menu "$k"; done
  xdotool key "${key[-1]}"
  case ${key[-1]} in
    r) await_window '^Gravlet Rules$' "the rules window" >/dev/null ;;
    a) await_window '^ $' "the About window" >/dev/null ;;
    d)  # in front of the side windows, which may stand over it
      xdotool windowraise "$wid"
      await_still "$shot" "$(window_box "$wid")" "the Direct Hit screen" hit_drawn
      ;;
  esac
done
exit_by_menu

sort "$log" | uniq -c
grep -q '^pthread_create ' "$log" || fail "no thread logged at all: the preload did not take"
program=$(readlink -f "$game")
while read -r call caller; do
  [[ $(readlink -f "$caller") != "$program" ]] || fail "the program asks for a thread: $call"
  [[ $caller != */libstdc++* ]] || fail "a thread asked for through the standard library"
done <"$log"
echo "PASS: $(grep -c '^pthread_create ' "$log") threads, all the toolkit's"
