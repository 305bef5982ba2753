#!/usr/bin/env bash
# The built game on a desktop with a real window manager (openbox), started
# several times: the main window, the rules window and About each stand
# centred by their frames from the moment they appear, the rules window is an
# ordinary window that does not stay above the game and keeps out of the task
# bar, and under the dark themes that KDE (a colour scheme) and GNOME (the GTK
# platform theme) give Qt, About's captions and the rules text stay readable
# while the game keeps its own colours.
# Run it inside tests/support/xserver-run --wm; it ends every process it starts.
#   desktop_test.sh path/to/gravlet [starts] [folder for screenshots]
set -euo pipefail
game=$1
starts=${2:-4}
work=${3:-$(mktemp -d)}
mkdir -p "$work"
export QT_QPA_PLATFORM=xcb
unset WAYLAND_DISPLAY

source "$(dirname "${BASH_SOURCE[0]}")/../support/xwindow.sh"
need_tools xdotool xprop xwininfo xev stdbuf import convert awk
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fail "no window manager is running"

eval "$(xwininfo -root | awk '/Width:/ {print "screen_w=" $2} /Height:/ {print "screen_h=" $2}')"

now_ms() { date +%s%3N; }

# The outer rectangle of a framed window as "left top width height": where
# the X server has its client area, grown by the frame the window manager
# announced for it.
outer() {  # wid
  local extents
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS)
  [[ $extents == *=* ]] || { echo "unframed"; return; }
  xwininfo -id "$1" | awk -v e="${extents#*= }" '
    BEGIN { split(e, f, ", ") }
    /Absolute upper-left X:/ { x = $4 } /Absolute upper-left Y:/ { y = $4 }
    /  Width:/ { w = $2 } /  Height:/ { h = $2 }
    END { print x - f[1], y - f[3], w + f[1] + f[2], h + f[3] + f[4] }'
}

# The window manager's frame round a client window: its ancestor just below
# the root.
frame_of() {  # wid
  local w=$1 info parent root
  while :; do
    info=$(xwininfo -tree -id "$w")
    root=$(awk '/Root window id:/ {print $4}' <<<"$info")
    parent=$(awk '/Parent window id:/ {print $4}' <<<"$info")
    [[ $parent != "$root" ]] || { echo "$w"; return; }
    w=$parent
  done
}

# Where a frame stood on the screen from the moment it was mapped, one
# "x,y" a line, as the X server reported each move to the root's watcher.
frame_places() {  # frame
  awk -v f="$1" '
    /^(MapNotify|ConfigureNotify) event/ {
      kind = $1
      getline
      if (index($0, "window " f ",") == 0) next
      if (kind == "MapNotify") { mapped = 1; print at; next }
      match($0, /\(-?[0-9]+,-?[0-9]+\)/)
      at = substr($0, RSTART + 1, RLENGTH - 2)
      if (mapped) print at
    }' "$xev_log"
}

# A window must stand centred by its outer size (left at the half of the
# free width, top at the half of the free height, remainders dropped) at
# every look for 0.6 s from when it is seen, and, where a size is given, be
# that large; and its frame must have stood there from the moment it was
# mapped: a window that first appears elsewhere and jumps into place fails.
expect_centred_throughout() {  # wid what [width height]
  local wid=$1 what=$2 until=$(($(now_ms) + 600)) rect left top w h looks=0
  while :; do
    rect=$(outer "$wid")
    [[ $rect != unframed ]] || fail "$what: no frame extents announced"
    read -r left top w h <<<"$rect"
    ((left == (screen_w - w) / 2 && top == (screen_h - h) / 2)) ||
      fail "$what: outer ${w}x$h at $left, $top is not centred (look $looks)"
    if (($# > 2)); then
      ((w == $3 && h == $4)) || fail "$what: outer size ${w}x$h, not $3x$4"
    fi
    looks=$((looks + 1))
    (($(now_ms) < until)) || break
  done
  local frame places
  frame=$(frame_of "$(printf '0x%x' "$wid")")
  places=$(frame_places "$frame" | sort -u | tr '\n' ' ')
  [[ $places == "$left,$top " ]] || fail "$what: its frame stood at $places since it was mapped"
  echo "$what: ${w}x$h at $left, $top over $looks looks, frame mapped there"
}

# Chooses Help > entry by its mnemonics, with the game's window active.
help_entry() {  # key
  xdotool windowactivate --sync "$wid"
  open_menu alt+h
  xdotool key "$1"
}

atom_list() { xprop -id "$1" "$2" | sed 's/^[^=]*= *//'; }

run_once() {  # start number
  start_game "$game"
  expect_centred_throughout "$wid" "main window (start $1)"

  help_entry r
  local rules
  rules=$(await_window '^Gravlet Rules$' "the rules window")
  expect_centred_throughout "$rules" "rules window (start $1)" $((screen_w / 2)) $((screen_h / 2))
  [[ $(atom_list "$rules" _NET_WM_WINDOW_TYPE) == _NET_WM_WINDOW_TYPE_NORMAL ]] ||
    fail "the rules window is a $(atom_list "$rules" _NET_WM_WINDOW_TYPE) window"
  xprop -id "$rules" WM_TRANSIENT_FOR | grep -q 'not found' ||
    fail "the rules window is transient for another: $(xprop -id "$rules" WM_TRANSIENT_FOR)"
  [[ $(atom_list "$rules" _NET_WM_STATE) != *ABOVE* ]] || fail "the rules window stays above others"
  [[ $(atom_list "$rules" _NET_WM_STATE) == *SKIP_TASKBAR* ]] ||
    fail "the rules window shows in the task bar: $(xprop -id "$rules" _NET_WM_STATE)"
  local hints
  hints=$(xprop -id "$rules" WM_NORMAL_HINTS)
  [[ $(grep -o 'minimum size: .*' <<<"$hints" | cut -d: -f2) == \
    $(grep -o 'maximum size: .*' <<<"$hints" | cut -d: -f2) ]] || fail "the rules window can be resized: $hints"
  [[ $(xprop -id "$rules" _NET_WM_ICON | md5sum) == $(xprop -id "$wid" _NET_WM_ICON | md5sum) ]] ||
    fail "the rules window does not carry the game's icon"
  # Brought forward, the game must come to stand above the rules window.
  xdotool windowactivate --sync "$wid"
  local deadline=$((SECONDS + 5)) stacking
  while stacking=$(xprop -root _NET_CLIENT_LIST_STACKING); ! awk -v g="$(printf '0x%x' "$wid")" -v r="$(printf '0x%x' "$rules")" '
      { n = split($0, s, /[ ,#]+/); for (i = 1; i <= n; i++) { if (s[i] == g) gi = i; if (s[i] == r) ri = i } }
      END { exit !(gi > ri && ri > 0) }' <<<"$stacking"; do
    ((SECONDS < deadline)) || fail "the rules window stays above the game: $stacking"
    sleep 0.05
  done

  help_entry a
  local about
  about=$(await_window '^ $' "the About window")
  expect_centred_throughout "$about" "About (start $1)" 318 267

  kill "$pid"
  wait "$pid" 2>/dev/null || true
}

# Every move of every window on the screen, as the X server reports it.
xev_log=$work/xev.log
stdbuf -oL xev -root -event substructure >"$xev_log" 2>&1 &
for ((i = 1; i <= starts; i++)); do run_once "$i"; done

# A dark colour scheme, as a KDE session gives it.
theme=$work/theme
mkdir -p "$theme"
cat >"$theme/kdeglobals" <<'COLOURS'
[Colors:Window]
BackgroundNormal=35,38,41
ForegroundNormal=239,240,241
[Colors:View]
BackgroundNormal=27,30,32
ForegroundNormal=239,240,241
[Colors:Button]
BackgroundNormal=49,54,59
ForegroundNormal=239,240,241
[Colors:Selection]
BackgroundNormal=61,174,233
ForegroundNormal=239,240,241
COLOURS

# The contrast of the text in a rectangle of the screenshot: its most common
# colour is the background, the colour farthest from it the core of the
# glyphs; the ratio of relative luminances, from 1 (none) to 21 (black on
# white).
contrast() {  # w h x y
  convert "$shot" -crop "$1x$2+$3+$4" +repage -depth 8 -format %c histogram:info: | awk '
    function lin(v) { v /= 255; return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ^ 2.4 }
    function lum(r, g, b) { return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b) }
    {
      n = $1 + 0
      match($0, /\( *[0-9]+, *[0-9]+, *[0-9]+/)
      split(substr($0, RSTART + 1, RLENGTH - 1), c, ",")
      l[NR] = lum(c[1] + 0, c[2] + 0, c[3] + 0)
      if (n > most) { most = n; bg = l[NR] }
    }
    END {
      best = 1
      for (i in l) {
        r = l[i] > bg ? (l[i] + 0.05) / (bg + 0.05) : (bg + 0.05) / (l[i] + 0.05)
        if (r > best) best = r
      }
      printf "%.1f\n", best
    }'
}
readable() {  # what w h x y
  local ratio
  ratio=$(contrast "$2" "$3" "$4" "$5")
  awk -v r="$ratio" 'BEGIN { exit !(r >= 4.5) }' ||
    fail "$route: $1 has a contrast of $ratio (screenshot $shot)"
  echo "$route: $1, contrast $ratio"
}
origin() {  # wid: prints "x y" of its client area
  xwininfo -id "$1" | awk '/Absolute upper-left X:/ {x = $4} /Absolute upper-left Y:/ {y = $4}
    END {print x, y}'
}

# Under a dark desktop theme the side windows stay readable: About's four
# transparent captions and the rules text; the game keeps its own colours.
dark_route() {  # route env...
  route=$1
  shift
  start_game env "$@" "$game"
  help_entry a
  local about rules
  about=$(await_window '^ $' "the About window")
  shot=$work/dark-$route.png
  await_still "$shot" "$(window_box "$about")" "$route: the About window"
  local ax ay gx gy gh bar
  read -r ax ay <<<"$(origin "$about")"
  read -r gx gy <<<"$(origin "$wid")"
  gh=$(xwininfo -id "$wid" | awk '/  Height:/ {print $2}')
  # The theme took: the game's menu bar is dark.
  bar=$(convert "$shot" -format "%[hex:p{$((gx + 300)),$((gy + 5))}]" info: | cut -c1-6)
  ((0x${bar:0:2} < 0x60 && 0x${bar:2:2} < 0x60 && 0x${bar:4:2} < 0x60)) ||
    fail "$route: the dark theme did not take: the menu bar is $bar"
  # The four transparent captions, each in the box it has at its position.
  for caption in "lblTitle 112 7 80 25" "lblVer 112 35 120 16" "lblDate 112 56 100 16" \
    "lblAuthor 14 84 170 16"; do
    read -r name x y w h <<<"$caption"
    readable "About's $name" "$w" "$h" $((ax + x)) $((ay + y))
  done
  # The game's own colours stay: its painted panel and a launch button.
  local cy=$((gy + gh - 404)) spot got want
  for spot in "20 20 C0C0C0" "380 16 606060" "58 23 C0C0C0"; do
    read -r x y want <<<"$spot"
    got=$(convert "$shot" -format "%[hex:p{$((gx + x)),$((cy + y))}]" info: | cut -c1-6)
    [[ $got == "$want" ]] || fail "$route: the game's pixel ($x, $y) is $got, not $want"
  done
  help_entry r
  rules=$(await_window '^Gravlet Rules$' "the rules window")
  await_still "$shot" "$(window_box "$rules")" "$route: the rules window"
  read -r rx ry <<<"$(origin "$rules")"
  readable "the rules text" 280 100 $((rx + 20)) $((ry + 4))  # right of the text cursor
  kill "$pid"
  wait "$pid" 2>/dev/null || true
}

dark_route KDE QT_QPA_PLATFORMTHEME=kde KDE_SESSION_VERSION=5 KDE_FULL_SESSION=true \
  XDG_CONFIG_HOME="$theme"
# GNOME gives Qt its dark theme through the GTK platform theme.
dark_route GNOME QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME=Adwaita:dark
echo "PASS: $starts starts centred; rules window ordinary; About and the rules readable under \
the dark themes of KDE and GNOME"
