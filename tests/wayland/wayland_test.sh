#!/usr/bin/env bash
# The game and the coach on Wayland: weston runs with its X11 back end inside
# the test's X server, so that xdotool can click and type into it, and both
# programs start with QT_QPA_PLATFORM=wayland. Checks each window's app_id
# (from WAYLAND_DEBUG); the title bar the fixed windows draw themselves,
# weston drawing none: minimise and close on the game, close alone on the
# rules window, the message box and About (whose bar is a tool window's,
# narrower), no maximise; every button lit under the pointer, pressed while
# held, and doing nothing when released off itself; the game's title dimmed
# while another window is active; dragging the bar moves the window, a double
# click on it leaves the game running with its board; full screen and
# maximise, imposed by weston's own keys, taken back; the message box of DONE
# without markers; a probe and DONE by mouse, the beep of a refused click
# through the desktop bell (a recording stand-in for libcanberra on the
# library path), the minimise and close buttons, and the coach played by
# keys. Sizes come from what the game tells the compositor where they follow
# the desktop (the menu bar's height follows its default font).
#   wayland_test.sh path/to/gravlet path/to/gravlet-coach fake-canberra-folder work-folder
set -euo pipefail
game=$1
coach=$2
fake_canberra=$3
work=$4
rm -rf "$work"
# Under the sanitizer build: whole stacks for the leak check, so that the one
# suppression for Qt's Wayland display can match (ignored by other builds).
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}fast_unwind_on_malloc=0"
mkdir -p "$work"

source "$(dirname "${BASH_SOURCE[0]}")/../support/xwindow.sh"
need_tools weston xdotool xwd convert

runtime=$(mktemp -d "$work/runtime.XXXXXX")
chmod 700 "$runtime"
export XDG_RUNTIME_DIR=$runtime
socket=gravlet-test
# A plain background, no panel and no animations: the one window on the
# output is whatever differs from the background.
background=204060
cat >"$work/weston.ini" <<INI
[core]
idle-time=0
[shell]
panel-position=none
background-color=0xff$background
animation=none
close-animation=none
startup-animation=none
focus-animation=none
INI
# The output fills the top left of the X screen, one output pixel per screen pixel.
out_w=1000
out_h=760
weston --backend=x11-backend.so --use-pixman --width=$out_w --height=$out_h --socket=$socket \
  --config="$work/weston.ini" --log="$work/weston.log" &
weston_pid=$!
pids=("$weston_pid")
cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
}
trap cleanup EXIT

shot() { xwd -root -silent | convert xwd:- -crop ${out_w}x${out_h}+0+0 +repage "png:$work/$1"; }
# The bounding box of everything but the background, as "W H X Y".
box() { convert "$work/$1" -format '%@\n' info: | sed 's/[x+]/ /g'; }
# The box round what changed from one screenshot to the next, but for the
# rectangles from corner $3 to corner $4 (and $5 to $6, ...): width, height,
# x, y.
changed_box() {
  local first=$1 second=$2 blanks=()
  shift 2
  while (($# >= 2)); do
    blanks+=(-draw "rectangle $1 $2")
    shift 2
  done
  convert "$work/$first" "$work/$second" -compose difference -composite -threshold 0 -fill black \
    "${blanks[@]}" -format '%@\n' info: | sed 's/[x+]/ /g'
}
colour() { convert "$work/$1" -format "%[hex:p{$2,$3}]" info: | cut -c1-6; }

deadline=$((SECONDS + 20))
until [[ -S $runtime/$socket ]] && shot desktop.png && [[ $(colour desktop.png 500 380) == "$background" ]]; do
  ((SECONDS < deadline)) || fail "weston did not show its desktop within 20 s (see $work/weston.log)"
  kill -0 "$weston_pid" 2>/dev/null || fail "weston ended at start-up (see $work/weston.log)"
  sleep 0.2
done

export WAYLAND_DISPLAY=$socket QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=1
unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS

# Waits until a window of the expected outer size is drawn and sets W H X Y.
wait_window() {  # name pid width height screenshot
  local until=$((SECONDS + 20))
  while :; do
    kill -0 "$2" 2>/dev/null || fail "$1 ended at start-up"
    shot "$5"
    read -r W H X Y < <(box "$5")
    ((W == $3 && H == $4)) && break
    ((SECONDS < until)) || fail "$1: no ${3}x$4 window within 20 s (seen ${W}x$H)"
    sleep 0.2
  done
}

# Without title bars from the compositor each fixed window draws its own,
# bar rows high across its top, and a one-pixel outline round it: the title
# at the left, the buttons at the right, each a glyph on the plain bar.
# Prints how many glyphs stand in the right-hand 95 pixels of the bar of the
# window at X Y W, inside the outline: runs of columns with a pixel unlike
# the bar at the left end of that stretch.
bar=26
title_buttons() {  # screenshot
  local plain
  plain=$(colour "$1" $((X + W - 95)) $((Y + bar / 2)))
  convert "$work/$1" -crop "95x$((bar - 2))+$((X + W - 96))+$((Y + 1))" +repage \
    -fuzz 10% -fill magenta -opaque "#$plain" -fuzz 0 -fill white +opaque magenta \
    -fill black -opaque magenta -scale 95x1! -threshold 0 -depth 8 txt:- |
    awk 'NR > 1 { glyph = /#FFFFFF/; if (glyph && !before) n++; before = glyph } END { print n + 0 }'
}

# The bar's buttons, counted from the right: the box of button k (1 = close)
# on the window at X Y W, for a bar of $bar rows with buttons $2 wide.
button_spot() {  # k width: a pixel of the box clear of its glyph, as "x y"
  echo "$((X + W - 1 - $1 * $2 + 2)) $((Y + 3))"
}
# Waits up to 5 s until pixel x y of a fresh screenshot is (or, with !, is
# not) the colour given.
await_colour() {  # what x y colour [!]
  local until=$((SECONDS + 5)) got
  while :; do
    shot state.png
    got=$(colour state.png "$2" "$3")
    if [[ ${5:-} == ! ]]; then [[ $got != "$4" ]] && break; else [[ $got == "$4" ]] && break; fi
    ((SECONDS < until)) || fail "$1 (pixel $2,$3 is $got)"
    sleep 0.1
  done
  echo "$got"
}
# Each button of the bar lights up under the pointer and shows pressed while
# held; pressed, moved off and released it does nothing, and lights up again
# under the pointer afterwards (so its window has handled the release).
# `nothing` names the log line the button's action would leave, if any.
check_buttons() {  # name pid log button-width count
  local k plain lit pressed spot x y
  for ((k = 1; k <= $5; k++)); do
    read -r x y <<<"$(button_spot "$k" "$4")"
    xdotool mousemove $((X + 40)) $((Y + bar / 2))
    shot plain.png
    plain=$(colour plain.png "$x" "$y")
    # A window just mapped may miss the first motion over it: the pointer
    # moves by a pixel at each look until the button answers.
    local until=$((SECONDS + 5)) nudge=0
    while :; do
      xdotool mousemove $((x + 3 + nudge)) $((y + 3))
      shot state.png
      lit=$(colour state.png "$x" "$y")
      [[ $lit != "$plain" ]] && break
      ((SECONDS < until)) || fail "$1: button $k shows no change under the pointer (pixel $x,$y is $lit)"
      nudge=$((1 - nudge))
      sleep 0.1
    done
    xdotool mousedown 1
    pressed=$(await_colour "$1: button $k does not show pressed while held" "$x" "$y" "$lit" !)
    [[ $pressed != "$plain" ]] || fail "$1: button $k held looks plain"
    xdotool mousemove $((X + 40)) $((Y + bar / 2))
    await_colour "$1: button $k still looks pressed with the pointer moved off" "$x" "$y" "$plain" >/dev/null
    xdotool mouseup 1
    xdotool mousemove $((x + 3)) $((y + 3))
    await_colour "$1: button $k did not light up again after a release elsewhere" "$x" "$y" "$lit" >/dev/null
    kill -0 "$2" 2>/dev/null || fail "$1: a press on button $k released off it ended the program"
    ! grep -q 'set_minimized()' "$3" || fail "$1: a press on button $k released off it minimised the window"
    echo "$1: button $k lit $lit, pressed $pressed, plain $plain; released off it, nothing"
  done
  xdotool mousemove $((X + 40)) $((Y + bar / 2))
}
# The darkest grey of the title: black-ish while the window is active,
# dimmed while another is.
title_ink() {  # screenshot
  convert "$work/$1" -crop "60x$((bar - 4))+$((X + 8))+$((Y + 2))" +repage -colorspace gray \
    -format '%[fx:int(255 * minima)]' info:
}

# Drags the window at X Y by its title bar by dx dy and checks it lands there;
# sets X Y to where it went.
drag_bar() {  # name pid screenshot dx dy
  xdotool mousemove $((X + 60)) $((Y + bar / 2)) mousedown 1 sleep 0.3 \
    mousemove $((X + 60 + $4)) $((Y + bar / 2 + $5)) sleep 0.3 mouseup 1
  local until=$((SECONDS + 5)) x y
  while :; do
    kill -0 "$2" 2>/dev/null || fail "$1 ended while dragged"
    shot "$3"
    read -r _ _ x y < <(box "$3")
    ((x == X + $4 && y == Y + $5)) && break
    ((SECONDS < until)) || fail "$1: dragging the title bar by $4,$5 moved the window from $X,$Y to $x,$y"
    sleep 0.2
  done
  X=$x Y=$y
}

# == The game
xdotool mousemove $((out_w / 2)) $((out_h / 2))  # where the window will be
LD_LIBRARY_PATH=$fake_canberra FAKE_CANBERRA_LOG=$work/bell.log "$game" 2>"$work/game.log" &
game_pid=$!
pids+=("$game_pid")
# Any window first, so that a title bar of the wrong kind is told as such.
wait_any_window() {  # name pid screenshot
  local until=$((SECONDS + 20))
  while :; do
    kill -0 "$2" 2>/dev/null || fail "$1 ended at start-up"
    shot "$3"
    read -r W H X Y < <(box "$3")
    ((W > 300 && H > 300)) && break
    ((SECONDS < until)) || fail "$1: no window within 20 s"
    sleep 0.2
  done
  sleep 0.5
}
wait_any_window "the game" "$game_pid" game.png
shot game.png
n=$(title_buttons game.png)
((n == 2)) || fail "the game's title bar shows $n buttons, not minimise and close alone"
# The size the game gives the compositor as its window's geometry: the bar
# above the menu bar and the 619 x 404 client area, the outline round them.
# The menu bar's height follows the desktop's default font (which fonts are
# installed), so it is read from there; everything else is fixed. The
# window on the screen must be that size.
game_size() {  # log: width height, as the game last set its window geometry
  grep -o 'set_window_geometry(0, 0, [0-9]*, [0-9]*)' "$1" | tail -1 |
    sed -E 's/.*\(0, 0, ([0-9]+), ([0-9]+)\)/\1 \2/'
}
read -r game_w game_h <<<"$(game_size "$work/game.log")"
menu=$((game_h - bar - 404 - 1))
((game_w == 621 && menu >= 15 && menu <= 40)) ||
  fail "the game's window is ${game_w}x$game_h: not 621 wide, or no room for a menu bar ($menu rows)"
wait_window "the game" "$game_pid" 621 "$game_h" game.png
echo "game window at $X,$Y (${W}x$H, a menu bar $menu rows high): minimise and close"
grep -q 'set_app_id("org.example.gravlet")' "$work/game.log" ||
  fail "the game's app_id is not org.example.gravlet: $(grep -o 'set_app_id([^)]*)' "$work/game.log")"
grep -q "set_max_size(621, $game_h)" "$work/game.log" &&
  grep -q "set_min_size(621, $game_h)" "$work/game.log" ||
  fail "the game's window does not tell the compositor its fixed size"

# Active, its title in full ink; every button lights up, presses, and does
# nothing when released off itself.
active_ink=$(title_ink game.png)
((active_ink < 40)) || fail "the active game's title is not dark (grey $active_ink)"
check_buttons "the game" "$game_pid" "$work/game.log" 30 2

drag_bar "the game" "$game_pid" dragged.png 40 30
echo "dragging the title bar moved the game to $X,$Y"

# Board pixel (x, y) on the screen.
bx() { echo $((X + 1 + $1)); }
by() { echo $((Y + bar + menu + $1)); }
[[ $(colour dragged.png "$(bx 58)" "$(by 23)") == C0C0C0 ]] || fail "no launch button where the board should be"

# A double click on a title bar asks to maximise elsewhere: here nothing may
# be asked, the window keeps its size, and the next repaint, by a probe, must
# not end the game.
xdotool mousemove $((X + 60)) $((Y + bar / 2)) click --repeat 2 --delay 80 1
sleep 1
launch() {  # board x y of a launch button
  xdotool mousemove "$(bx "$1")" "$(by "$2")" click 1
}
launch 58 23  # position 0, top left
until=$((SECONDS + 5))
while shot probe.png; [[ $(colour probe.png "$(bx 58)" "$(by 23)") == C0C0C0 ]]; do
  kill -0 "$game_pid" 2>/dev/null || fail "the game ended after a maximise request: $(tail -2 "$work/game.log")"
  ((SECONDS < until)) || fail "the launch button did not change after a click"
  sleep 0.2
done
kill -0 "$game_pid" 2>/dev/null || fail "the game ended after a maximise request: $(tail -2 "$work/game.log")"
! grep -q '[.]set_maximized()' "$work/game.log" || fail "a double click on the title bar asked to maximise"
read -r W2 H2 X2 Y2 < <(box probe.png)
[[ "$W2 $H2 $X2 $Y2" == "$W $H $X $Y" ]] || fail "the window changed to ${W2}x$H2 at $X2,$Y2 after a double click"
# The rest of the board as it was: every launch button but the probe's way
# in and out still raised.
raised=0
for i in 0 1 2 3 4 5 6 7; do
  for p in "$((58 + 35 * i)) 23" "$((58 + 35 * i)) 338" "23 $((58 + 35 * i))" "338 $((58 + 35 * i))"; do
    set -- $p
    [[ $(colour probe.png "$(bx "$1")" "$(by "$2")") == C0C0C0 ]] && ((++raised))
  done
done
((raised >= 30)) || fail "only $raised of the 32 launch buttons left on the board after one probe"
echo "maximise request survived, probe launched"

# A used position is refused with the desktop's bell.
launch 58 23
until=$((SECONDS + 5))
until grep -q '^org.example.gravlet bell$' "$work/bell.log" 2>/dev/null; do
  ((SECONDS < until)) || fail "a refused launch rang no bell"
  sleep 0.1
done
echo "refused launch rang the bell"

# DONE with no marker: the message box says so, with close alone on its
# bar; its close button takes it away and the game goes on.
game_w=$W game_h=$H game_x=$X game_y=$Y
xdotool mousemove "$(bx 571)" "$(by 361)"
sleep 0.3
shot no-box.png
xdotool click 1
until=$((SECONDS + 10))
while :; do
  kill -0 "$game_pid" 2>/dev/null || fail "the game ended at DONE without markers"
  shot box.png
  # What changed, but for DONE under the pointer and the game's bar, which
  # dims.
  read -r W H X Y < <(changed_box no-box.png box.png "$(bx 539),$(by 329)" "$(bx 603),$(by 393)" \
    "$game_x,$game_y" "$((game_x + game_w - 1)),$((game_y + bar - 1))")
  ((W > 200 && H > 80)) && break
  ((SECONDS < until)) || fail "no message box after DONE without markers"
  sleep 0.2
done
n=$(title_buttons box.png)
((n == 1)) || fail "the message box's title bar shows $n buttons, not close alone"
# The game behind it is inactive: its title dims.
box_x=$X box_y=$Y
X=$game_x Y=$game_y
inactive_ink=$(title_ink box.png)
((inactive_ink > active_ink + 60)) ||
  fail "the game's title does not dim behind the message box (grey $inactive_ink, active $active_ink)"
echo "the game's title dims while the message box is active (grey $active_ink to $inactive_ink)"
X=$box_x Y=$box_y
check_buttons "the message box" "$game_pid" "$work/game.log" 30 1
xdotool mousemove $((X + W - 15)) $((Y + bar / 2)) click 1
until=$((SECONDS + 5))
while shot box-closed.png; [[ $(colour box-closed.png $((X + W / 2)) $((Y + H / 2))) != $(colour no-box.png $((X + W / 2)) $((Y + H / 2))) ]]; do
  ((SECONDS < until)) || fail "the close button left the message box open"
  sleep 0.2
done
kill -0 "$game_pid" 2>/dev/null || fail "closing the message box ended the game"
echo "message box at $X,$Y: close alone, and it closes"
W=$game_w H=$game_h X=$game_x Y=$game_y

# Five sectors marked (cells (0,0) to (4,0)), then DONE: the game is graded
# and DONE goes away.
for col in 0 1 2 3 4; do
  xdotool mousemove "$(bx $((58 + 35 * col)))" "$(by 58)" click 1
  sleep 0.2
done
# DONE's 64 x 64 picture: its face and lettering, or, once hidden, the plain
# panel under it.
done_colours() { convert "$work/$1" -crop "64x64+$(bx 539)+$(by 329)" -format '%k' info:; }
(($(done_colours probe.png) > 2)) || fail "no DONE picture on the board"
xdotool mousemove "$(bx 571)" "$(by 361)" click 1 mousemove 5 $((out_h - 5))  # the cursor out of the way
until=$((SECONDS + 5))
while shot done.png; (($(done_colours done.png) > 2)); do
  kill -0 "$game_pid" 2>/dev/null || fail "the game ended after DONE"
  ((SECONDS < until)) || fail "DONE by mouse did not end the game"
  sleep 0.2
done
echo "DONE pressed by mouse: the game is graded"

# The compositor's own way to go full screen (weston's Super+Shift+F): the
# game takes it back, and once it has drawn again (its close button lit under
# the pointer) it stands where it stood at its own size, not full screen on
# black.
for way in "fullscreen super+shift+f"; do
  set -- $way
  taken=$(grep -c "unset_$1()" "$work/game.log" || true)
  xdotool mousemove $((X + 40)) $((Y + bar / 2)) key "$2"
  until=$((SECONDS + 5))
  until (($(grep -c "unset_$1()" "$work/game.log" || true) > taken)); do
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended when the compositor made it $1: $(tail -2 "$work/game.log")"
    ((SECONDS < until)) || fail "the game did not take back the $1 state the compositor gave it"
    sleep 0.1
  done
  read -r x y <<<"$(button_spot 1 30)"
  xdotool mousemove $((x + 3)) $((y + 3))
  until=$((SECONDS + 5))
  while shot unstate.png; [[ $(colour unstate.png "$x" "$y") != CACACA ]]; do
    kill -0 "$game_pid" 2>/dev/null || fail "the game ended when the compositor made it $1: $(tail -2 "$work/game.log")"
    ((SECONDS < until)) || break  # drawn elsewhere: the box below tells where
    sleep 0.2
  done
  read -r W2 H2 X2 Y2 < <(box unstate.png)
  [[ "$W2 $H2 $X2 $Y2" == "$W $H $X $Y" ]] ||
    fail "$1 taken back, yet the game is drawn ${W2}x$H2 at $X2,$Y2, not ${W}x$H at $X,$Y"
  kill -0 "$game_pid" 2>/dev/null || fail "the game ended when the compositor made it $1: $(tail -2 "$work/game.log")"
  xdotool mousemove $((X + 40)) $((Y + bar / 2))
  echo "the compositor made the game $1: taken back, the window as it was"
done
xdotool mousemove 5 $((out_h - 5))

# The minimise button: the window goes from the screen, the game runs on.
xdotool mousemove $((X + W - 45)) $((Y + bar / 2)) click 1 mousemove 5 $((out_h - 5))
until=$((SECONDS + 5))
# Where the window was, only the background.
gone() {  # screenshot
  [[ $(convert "$work/$1" -crop "${W}x$H+$X+$Y" +repage -unique-colors -depth 8 txt:- |
    tail -n +2 | grep -c .) == 1 && $(colour "$1" $((X + W / 2)) $((Y + H / 2))) == "$background" ]]
}
until grep -q 'set_minimized()' "$work/game.log" && shot minimised.png && gone minimised.png; do
  kill -0 "$game_pid" 2>/dev/null || fail "the game ended when minimised"
  ((SECONDS < until)) || fail "the minimise button did not take the window from the screen"
  sleep 0.2
done
kill -0 "$game_pid" 2>/dev/null || fail "the game ended when minimised"
echo "the minimise button minimised the game"
kill "$game_pid"
wait "$game_pid" 2>/dev/null || true

# == Maximised by the compositor (weston's Super+Shift+M), in a game of its
# own: the game asks at once to be unmaximised and keeps its size and place.
xdotool mousemove $((out_w / 2)) $((out_h / 2))
"$game" 2>"$work/game3.log" &
game_pid=$!
pids+=("$game_pid")
wait_window "the game" "$game_pid" 621 "$game_h" game3.png
xdotool mousemove $((X + 40)) $((Y + bar / 2)) key super+shift+m
until=$((SECONDS + 5))
until grep -q 'unset_maximized()' "$work/game3.log"; do
  kill -0 "$game_pid" 2>/dev/null || fail "the game ended when the compositor maximised it: $(tail -2 "$work/game3.log")"
  ((SECONDS < until)) || fail "the game did not take back the maximised state the compositor gave it"
  sleep 0.1
done
shot unmaximised.png
read -r W2 H2 X2 Y2 < <(box unmaximised.png)
[[ "$W2 $H2 $X2 $Y2" == "$W $H $X $Y" ]] || fail "maximise taken back, yet the game is ${W2}x$H2 at $X2,$Y2"
kill -0 "$game_pid" 2>/dev/null || fail "the game ended when the compositor maximised it"
echo "the compositor maximised the game: taken back at once"
kill "$game_pid"
wait "$game_pid" 2>/dev/null || true

# == The rules window and the close buttons, in a second game. The game goes
# to the bottom right, where only its corner shows, so that the rules window
# is what changes on the screen.
xdotool mousemove $((out_w / 2)) $((out_h / 2))  # where the window will be
"$game" 2>"$work/game2.log" &
game_pid=$!
pids+=("$game_pid")
wait_window "the game" "$game_pid" 621 "$game_h" game2.png
drag_bar "the game" "$game_pid" corner.png $((out_w - 200 - X)) $((out_h - 100 - Y))
# Help > Rules, the pointer then back where it was.
xdotool mousemove $((X + 140)) $((Y + bar + 10)) click 1
sleep 0.5
xdotool key r mousemove $((X + 60)) $((Y + bar / 2))
game_x=$X game_y=$Y
# The rules window: half the output each way, title bar included.
until=$((SECONDS + 10))
while :; do
  kill -0 "$game_pid" 2>/dev/null || fail "the game ended when the rules window opened"
  shot rules.png
  # What changed, but for the game's corner, which goes inactive.
  read -r W H X Y < <(changed_box corner.png rules.png "$game_x,$game_y" "$out_w,$out_h")
  ((W == out_w / 2 && H == out_h / 2)) && break
  ((SECONDS < until)) || fail "no $((out_w / 2))x$((out_h / 2)) rules window within 10 s (seen ${W}x$H)"
  sleep 0.2
done
n=$(title_buttons rules.png)
((n == 1)) || fail "the rules window's title bar shows $n buttons, not close alone"
echo "rules window at $X,$Y: close alone"
check_buttons "the rules window" "$game_pid" "$work/game2.log" 30 1
xdotool mousemove $((X + W - 15)) $((Y + bar / 2)) click 1
until=$((SECONDS + 5))
while shot rules-closed.png; [[ $(colour rules-closed.png $((X + W / 2)) $((Y + H / 2))) != "$background" ]]; do
  ((SECONDS < until)) || fail "the close button left the rules window open"
  sleep 0.2
done
kill -0 "$game_pid" 2>/dev/null || fail "closing the rules window ended the game"
echo "the close button closed the rules window"

# About, a tool window: 318 x 267 in all, with the narrow bar a tool window
# gets, its buttons answering as the others do.
X=$game_x Y=$game_y
xdotool mousemove $((X + 60)) $((Y + bar / 2))  # the pointer where changes do not count
shot corner2.png
xdotool mousemove $((X + 140)) $((Y + bar + 10)) click 1
sleep 0.5
xdotool key a mousemove $((X + 60)) $((Y + bar / 2))
until=$((SECONDS + 10))
while :; do
  kill -0 "$game_pid" 2>/dev/null || fail "the game ended when About opened"
  shot about.png
  read -r W H X Y < <(changed_box corner2.png about.png "$game_x,$game_y" "$out_w,$out_h")
  ((W == 318 && H == 267)) && break
  ((SECONDS < until)) || fail "no 318x267 About window within 10 s (seen ${W}x$H)"
  sleep 0.2
done
# Rows from the window's top edge down to its bar's bottom line, at a column
# right of the icon and the captions.
bar_rows=$(convert "$work/about.png" -crop "1x40+$((X + W - 40))+$((Y + 1))" +repage -depth 8 txt:- |
  awk 'NR == 2 { first = $3 } NR > 2 && $3 != first { print NR; exit }')
tool_bar=20
((bar_rows == tool_bar)) || fail "About's bar is $bar_rows rows high, not the tool window's $tool_bar"
echo "About at $X,$Y: 318x267, its bar $bar_rows rows"
window_bar=$bar bar=$tool_bar
check_buttons "About" "$game_pid" "$work/game2.log" 22 1
xdotool mousemove $((X + W - 12)) $((Y + bar / 2)) click 1
bar=$window_bar
until=$((SECONDS + 5))
while shot about-closed.png; [[ $(colour about-closed.png $((X + W / 2)) $((Y + H / 2))) != "$background" ]]; do
  ((SECONDS < until)) || fail "the close button left About open"
  sleep 0.2
done
echo "the close button closed About"

# The game's close button ends the game as the compositor's close would.
X=$game_x Y=$game_y
drag_bar "the game" "$game_pid" back.png $((100 - X)) $((100 - Y))
W=621
xdotool mousemove $((X + W - 15)) $((Y + bar / 2)) click 1
until=$((SECONDS + 5))
while kill -0 "$game_pid" 2>/dev/null; do
  ((SECONDS < until)) || fail "the close button did not end the game"
  sleep 0.2
done
status=0
wait "$game_pid" || status=$?
((status == 0)) || fail "the close button ended the game with status $status: $(grep -v "^\[" "$work/game2.log" | tail -20)"
echo "the close button ended the game with status 0"

# == The coach, played by keys
"$coach" 2>"$work/coach.log" &
coach_pid=$!
pids+=("$coach_pid")
until=$((SECONDS + 20))
while :; do
  kill -0 "$coach_pid" 2>/dev/null || fail "the coach ended at start-up"
  shot coach.png
  read -r W H X Y < <(box coach.png)
  ((W > 300 && H > 300)) && grep -q 'wl_surface@[0-9]*.commit' "$work/coach.log" && break
  ((SECONDS < until)) || fail "no coach window within 20 s"
  sleep 0.2
done
sleep 1
grep -q 'set_app_id("org.example.gravlet.coach")' "$work/coach.log" ||
  fail "the coach's app_id is not org.example.gravlet.coach: $(grep -o 'set_app_id([^)]*)' "$work/coach.log")"
shot coach.png
# Space presses what the cursor stands on (a launch button at the start).
xdotool mousemove $((X + W / 2)) $((Y + 12)) click 1
sleep 0.3
shot coach-before.png
xdotool key space
until=$((SECONDS + 5))
while shot coach-after.png; [[ $(compare -metric AE "$work/coach-before.png" "$work/coach-after.png" null: 2>&1 || true) == 0 ]]; do
  kill -0 "$coach_pid" 2>/dev/null || fail "the coach ended after a key"
  ((SECONDS < until)) || fail "Space changed nothing in the coach"
  sleep 0.2
done
kill -0 "$coach_pid" 2>/dev/null || fail "the coach ended after a key"
echo "coach played by keys"
echo PASS
