#!/usr/bin/env bash
# The rules window, minimised by the window manager, comes back when Help >
# Rules is chosen again: the same window, restored, shown and in front, whether
# the entry is chosen by its mnemonics or with the mouse. openbox offers to
# minimise windows whatever they ask for; xdotool asks it to. (About cannot be
# minimised alone: openbox minimises a tool window together with the game it
# belongs to, and brings both back together.)
# Run it inside tests/support/xserver-run --wm; it ends every process it starts.
#   minimised_test.sh path/to/gravlet [folder for screenshots]
set -euo pipefail
game=$1
work=${2:-$(mktemp -d)}
mkdir -p "$work"
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY

source "$(dirname "${BASH_SOURCE[0]}")/../support/xwindow.sh"
need_tools xdotool xprop xwininfo import convert awk
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fail "no window manager is running"

hex() { printf '0x%x' "$1"; }
# Where a window is on the screen, as the X server has it (xdotool counts a
# reparenting window manager's frame in): left top width height.
geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X:/ {x = $4} /Absolute upper-left Y:/ {y = $4}
    /  Width:/ {w = $2} /  Height:/ {h = $2} END {print x, y, w, h}'
}
map_state() { xwininfo -id "$1" | awk '/Map State:/ {print $3}'; }
net_state() { xprop -id "$1" _NET_WM_STATE | sed 's/^[^=]*= *//'; }
# Whether the window stands above every other window the manager keeps.
on_top() {
  xprop -root _NET_CLIENT_LIST_STACKING | awk -v w="$(hex "$1")" '
    { n = split($0, s, /[ ,#]+/); last = s[n] } END { exit !(last == w) }'
}
active() { xprop -root _NET_ACTIVE_WINDOW | grep -q "$(hex "$1")\$"; }
# Polls a condition for up to 5 s.
within() {  # what command...
  local what=$1 deadline=$((SECONDS + 5))
  shift
  until "$@"; do
    ((SECONDS < deadline)) || {
      import -window root "$work/failed.png"
      fail "$what (screenshot $work/failed.png)"
    }
    sleep 0.05
  done
}
minimised() { [[ $(map_state "$1") != IsViewable && $(net_state "$1") == *HIDDEN* ]]; }
restored() {
  [[ $(map_state "$1") == IsViewable && $(net_state "$1") != *HIDDEN* ]] && on_top "$1" && active "$1"
}

# Help > Rules by mnemonics: Alt+H, R.
by_keys() {
  xdotool windowactivate --sync "$wid"
  open_menu alt+h
  xdotool key r
}

# Help > Rules with the mouse: a click on Help in the menu bar, whose title
# is the third run of dark pixels there, then on Rules, the first of the
# three entries in the menu.
by_mouse() {
  xdotool windowactivate --sync "$wid"
  local X Y WIDTH HEIGHT
  read -r X Y WIDTH HEIGHT <<<"$(geometry "$wid")"
  local bar=$((HEIGHT - 404)) help_x
  import -window root "$work/bar.png"
  help_x=$(convert "$work/bar.png" -crop "${WIDTH}x$bar+$X+$Y" +repage -colorspace gray \
    -threshold 40% -negate -scale "${WIDTH}x1!" -depth 8 txt:- | awk -F'[,:]' '
      NR > 1 { dark = ($0 !~ /gray\(0\)/ && $0 !~ /#000000/) }
      NR > 1 && dark && !inside { runs++; first[runs] = $1; inside = 1 }
      NR > 1 && dark { last[runs] = $1; gap = 0 }
      NR > 1 && !dark && inside && ++gap > 5 { inside = 0 }
      END { if (runs >= 3) print int((first[3] + last[3]) / 2) }')
  [[ -n $help_x ]] || fail "no Help title found in the menu bar ($work/bar.png)"
  local before menu
  before=$(xdotool search --onlyvisible --pid "$pid" | sort)
  xdotool mousemove "$((X + help_x))" "$((Y + bar / 2))" click 1
  local deadline=$((SECONDS + 5))
  until menu=$(comm -13 <(echo "$before") <(xdotool search --onlyvisible --pid "$pid" | sort) |
    head -1) && [[ -n $menu ]]; do
    ((SECONDS < deadline)) || fail "no menu opened on a click on Help"
    sleep 0.02
  done
  # Where the menu stands once it has stopped moving into place.
  local mX mY mWIDTH mHEIGHT at= last=
  deadline=$((SECONDS + 5))
  until at=$(geometry "$menu") && [[ $at == "$last" ]]; do
    ((SECONDS < deadline)) || fail "the Help menu did not settle"
    last=$at
    sleep 0.02
  done
  read -r mX mY mWIDTH mHEIGHT <<<"$at"
  xdotool mousemove "$((mX + 20))" "$((mY + mHEIGHT / 6))" click 1
}

start_game "$game"
by_keys
rules=$(await_window '^Gravlet Rules$' "the rules window")
within "the rules window did not come to the front" restored "$rules"
for choose in by_keys by_mouse; do
  xdotool windowminimize --sync "$rules"
  within "the rules window was not minimised" minimised "$rules"
  xdotool windowactivate --sync "$wid"
  "$choose"
  within "after Help > Rules ($choose) the rules window is $(map_state "$rules"), \
state $(net_state "$rules")" restored "$rules"
  [[ $(xdotool search --name '^Gravlet Rules$' | wc -l) == 1 ]] || fail "a second rules window"
  echo "rules window: minimised, then restored and in front ($choose)"
done
echo "PASS: a minimised rules window comes back to the front"
