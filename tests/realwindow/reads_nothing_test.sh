#!/usr/bin/env bash
# The game reads no file of its own and opens no connection beyond the
# toolkit's one to the X server. Run under strace with no session bus (no
# address, a runtime directory without the user's bus), through start-up, a
# probe, the rules window, About, an example screen and Game > Exit, every
# file the process tries to open must be one the toolkit reads for every
# program: shared libraries and plug-ins, locale data, fonts and their
# caches, the cursor theme, X resources and authority, Qt's own settings.
# Anything else (the machine's id, the user database, the name service
# switch) is the game's own doing.
# Run it inside tests/support/xserver-run without --bus.
#   reads_nothing_test.sh path/to/gravlet
set -euo pipefail
game=$1
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS

source "$(dirname "${BASH_SOURCE[0]}")/../support/xwindow.sh"
need_tools strace xdotool
[[ -n ${DISPLAY:-} ]] || fail "no display"

work=$(mktemp -d)
HOME=$work/home
XDG_RUNTIME_DIR=$work/runtime  # a desktop's, but no bus in it
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export HOME XDG_RUNTIME_DIR
trace=$work/trace

cleanup() {
  [[ -z ${game_pid:-} ]] || kill "$game_pid" 2>/dev/null || true
  [[ -z ${strace_pid:-} ]] || wait "$strace_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

start_game strace -f -qq -o "$trace" -e trace=open,openat,connect "$game"
trap cleanup EXIT  # start_game set a trap of its own
strace_pid=$pid
game_pid=$(ps -o pid= --ppid "$strace_pid" | tr -d ' ' | head -1)
[[ -n $game_pid ]] || fail "strace started no game"
pid=$game_pid  # the menu helpers find the game's windows by its process id

xdotool windowfocus --sync "$wid"
eval "$(xdotool getwindowgeometry --shell "$wid")"  # X Y WIDTH HEIGHT
xdotool mousemove "$((X + 58))" "$((Y + HEIGHT - 404 + 23))" click 1
# A menu of the game's on the screen: a window of its that the X server
# shows without a window manager's say.
menu_shown() {
  local w
  for w in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    xwininfo -id "$w" 2>/dev/null | grep -q 'Override Redirect State: yes' && return 0
  done
  return 1
}
# Waits until the last menu has closed, so that the one opened next is told
# apart from it.
menus_closed() {
  local deadline=$((SECONDS + 10))
  while menu_shown; do
    ((SECONDS < deadline)) || fail "a menu stayed open"
    sleep 0.05
  done
}
help_entry() {  # keys...
  menus_closed
  xdotool windowfocus --sync "$wid"
  for k in "${@:1:$# - 1}"; do open_menu "$k"; done
  xdotool key "${@: -1}"
}
help_entry alt+h r
await_window '^Gravlet Rules$' "the rules window" >/dev/null
help_entry alt+h a
await_window '^ $' "the About window" >/dev/null
# The example runs before the next menu opens: one event after another.
help_entry alt+h e d
menus_closed
exit_by_menu
game_pid=
wait "$strace_pid" || true
strace_pid=

# What the toolkit and the libraries under it read for any program.
allowed=(
  "/etc/ld.so.cache" "/lib/*" "/lib64/*" "/usr/lib/*"          # libraries, plug-ins, locale
  "/usr/share/locale/*" "/usr/share/X11/*"                      # messages, X locale, keyboard
  "/etc/fonts/*" "/usr/share/fonts/*" "/usr/share/fonts"       # fontconfig and the fonts
  "/usr/local/share/fonts*" "/usr/share/fontconfig/*" "/var/cache/fontconfig/*"
  "$HOME/.cache/fontconfig/*" "$HOME/.fontconfig/*" "$HOME/.fonts*"
  "$HOME/.local/share/fonts*" "$HOME/.config/fontconfig/*"
  "/usr/share/icons/*" "/usr/share/pixmaps/*" "$HOME/.icons/*"  # the cursor theme
  "$HOME/.local/share/icons/*"
  "$HOME/.Xdefaults*" "$HOME/.Xauthority" "${XAUTHORITY:-$HOME/.Xauthority}"
  "/etc/xdg/*" "$HOME/.config/QtProject*" "/usr/share/qt6/*"   # Qt's settings
  "/dev/null" "/dev/urandom" "/proc/self/*" "/sys/devices/system/cpu/*"  # the system, the sanitizer
)
# Qt looks for its plug-ins and qt.conf beside the program too.
bindir=$(dirname "$(readlink -f "$game")")
for folder in accessible accessiblebridge generic iconengines imageformats platforminputcontexts \
  platforms platformthemes styles xcbglintegrations qt.conf; do
  allowed+=("$bindir/$folder" "$bindir/$folder/*")
done
[[ -z ${LSAN_OPTIONS:-} ]] || allowed+=("$(sed -n 's/.*suppressions=\([^:]*\).*/\1/p' <<<"$LSAN_OPTIONS")")

opened=0
stray=()
while read -r path; do
  ((++opened))
  ok=
  for pattern in "${allowed[@]}"; do
    # shellcheck disable=SC2053  # a pattern on purpose
    [[ $path != $pattern ]] || { ok=1; break; }
  done
  [[ -n $ok ]] || stray+=("$path")
done < <(sed -nE 's/^[0-9]+ +open(at)?\((AT_FDCWD, )?"([^"]*)".*/\3/p' "$trace")
((opened > 0)) || fail "strace saw no file opened at all"

# The toolkit's one connection to the X server, and nothing else.
mapfile -t connects < <(grep -E '^[0-9]+ +connect\(' "$trace" || true)
x_connects=$(printf '%s\n' "${connects[@]}" | grep -c 'X11-unix' || true)

status=0
if ((${#stray[@]})); then
  printf 'opened by the game itself: %s\n' "${stray[@]}" | sort -u >&2
  status=1
fi
if ((${#connects[@]} != 1 || x_connects != 1)); then
  echo "connections (one to the X server expected):" >&2
  printf '  %s\n' "${connects[@]}" >&2
  status=1
fi
((status == 0)) || fail "the game reads or connects beyond the toolkit"
echo "PASS: $opened opens, all the toolkit's; one connection, to the X server"
