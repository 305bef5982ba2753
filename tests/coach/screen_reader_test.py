#!/usr/bin/python3
"""Plays gravlet-coach as a screen reader user would: the window and every
control found through AT-SPI alone (pyatspi), the cursor moved by keys
(xdotool) with the focus checked to follow it, launch buttons, markers and
the odds switch worked by their AT-SPI actions, and the game played to DONE.

What AT-SPI reports is checked against the panel's texts, against the probe
list, against the screen (the orange cursor must frame the focused control)
and, after DONE, against the revealed Gravlets. Any missing part of the stack
is a failure, never a skip.

It runs inside tests/support/xserver-run --wm --a11y (an X server with a
window manager, a D-Bus session and the accessibility bus with its registry):

  tests/support/xserver-run --wm --a11y -- /usr/bin/python3 \
      tests/coach/screen_reader_test.py GRAVLET_COACH SCREENSHOT_DIR
"""

import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from atspi_common import Failure, check, run_test, wait_for  # noqa: E402
GAME_NUMBER = "20261214"
CURSOR_COLOUR = "#FF8C00"

# The game's own screen reader test traces probes from the rules alone, and
# names the board's places as the coach names them too.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "accessibility"))
import screen_reader_test as game_test  # noqa: E402


def need_stack():
    for variable in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS"):
        check(os.environ.get(variable), f"{variable} is not set: run this under "
              "tests/support/xserver-run --wm --a11y")
    for tool, package in (("xdotool", "xdotool"), ("import", "imagemagick"),
                          ("convert", "imagemagick")):
        check(shutil.which(tool), f"{tool} is missing (make test installs {package})")


def load_atspi():
    try:
        import pyatspi
        from gi.repository import GLib
    except (ImportError, ValueError) as error:
        raise Failure(f"the AT-SPI bindings are missing ({error}); "
                      "make test installs python3-pyatspi")
    return pyatspi, GLib


def has(accessible, state):
    return accessible.getState().contains(state)


def text_of(accessible):
    return accessible.queryText().getText(0, -1)


def actions(accessible):
    action = accessible.queryAction()
    return [action.getName(i) for i in range(action.nActions)]


def act(accessible, name):
    """Does the named action; it must return at once, whatever it opens."""
    names = actions(accessible)
    check(name in names, f"{accessible.name}: no {name} action among {names}")
    started = time.monotonic()
    try:
        accessible.queryAction().doAction(names.index(name))
    except GLib.Error as error:
        raise Failure(f"{accessible.name}: the {name} action got no answer ({error.message})")
    took = time.monotonic() - started
    check(took < 5, f"{accessible.name}: the {name} action kept the caller waiting {took:.1f} s")


def key(*keys):
    subprocess.run(["xdotool", "key", "--delay", "30", *keys], check=True)


class Events:
    """Every event a screen reader speaks from, as it comes."""

    def __init__(self):
        self.seen = []
        pyatspi.Registry.registerEventListener(
            self.on_event, "focus", "object:state-changed",
            "object:property-change:accessible-description", "object:text-changed")

    def on_event(self, event):
        try:
            name = event.source.name
        except GLib.Error:
            name = None
        self.seen.append((str(event.type), name, event.detail1))

    def clear(self):
        self.seen.clear()

    def of(self, kind, name):
        return [d for (k, n, d) in self.seen if k.startswith(kind) and n == name]

    def last_focus(self):
        focus = [n for (k, n, _) in self.seen if k.startswith("focus")]
        return focus[-1] if focus else None


# --- the coach as the player knows it -------------------------------------

# The coach's names are the letters and numbers drawn round its board:
# columns A to H from the left, rows 1 to 8 from the top; the ring runs
# clockwise from the top left corner.
COLUMNS = "ABCDEFGH"
SECTOR_NAMES = [f"{COLUMNS[k % 8]}{k // 8 + 1}" for k in range(64)]
LAUNCH_NAMES = ([f"Top {c}" for c in COLUMNS] + [f"Right {r}" for r in range(1, 9)]
                + [f"Bottom {c}" for c in reversed(COLUMNS)]
                + [f"Left {r}" for r in range(8, 0, -1)])


def launch_name(p):
    return LAUNCH_NAMES[p]


def sector_name(k):
    return SECTOR_NAMES[k]

REPORTS = {"captured": "Signal lost.....", "sent back": "Signal Feedback.....",
           "exit pair": "Deviation in flight plan....."}


class Coach:
    def __init__(self, app, events, shots):
        self.app = app
        self.events = events
        self.shots = shots
        self.shot_count = 0
        frames = [a for a in app if a is not None and a.getRole() == pyatspi.ROLE_FRAME]
        check(len(frames) == 1 and frames[0].name == "Gravlet Coach",
              "no one frame named Gravlet Coach")
        self.frame = frames[0]
        self.board = pyatspi.findDescendant(
            self.frame, lambda a: a.getRole() == pyatspi.ROLE_PANEL and a.name == "Board")
        check(self.board is not None, "no panel named Board")
        check(self.board.childCount == 97, f"the board has {self.board.childCount} children")
        by_name = {c.name: c for c in self.board}
        self.launch = [by_name.get(n) for n in LAUNCH_NAMES]
        self.sectors = [by_name.get(n) for n in SECTOR_NAMES]
        self.done = by_name.get("Done")
        check(None not in self.launch, "a launch button is not named by its side and column or row")
        check(None not in self.sectors, "a sector is not named by its column and row")
        check(self.done is not None, "no child named Done")
        panel = {}
        for a in panel_controls(self.frame):
            panel.setdefault((a.getRole(), a.name), a)
        self.labels = {name: a for (role, name), a in panel.items()
                       if role in (pyatspi.ROLE_LABEL, pyatspi.ROLE_STATIC)}
        for name in ("Number of Gravlets", "Score title", "Score", "Probes used", "Markers",
                     "Report title", "Report", "Odds", "Pointed at", "Verdict"):
            check(name in self.labels, f"no label named {name}")
        # The captions of the game number and the probe list, mnemonics read as letters.
        for caption in ("Game number", "Probes"):
            check(caption in self.labels and self.label(caption) == caption,
                  f"no caption reading {caption}: {sorted(self.labels)}")
        self.odds_switch = panel.get((pyatspi.ROLE_CHECK_BOX, "Show odds"))
        self.probe_list = panel.get((pyatspi.ROLE_LIST, "Probes"))
        self.number = panel.get((pyatspi.ROLE_TEXT, "Game number"))
        check(self.odds_switch is not None, "no check box named Show odds")
        check(self.probe_list is not None, "no list named Probes")
        check(self.number is not None, "no text named Game number")

    def label(self, name):
        try:
            return text_of(self.labels[name])
        except NotImplementedError:
            raise Failure(f"the label {name} gives no text to read")

    def probes(self):
        return [item.name for item in self.probe_list]

    def focused(self):
        return [c.name for c in self.board if has(c, pyatspi.STATE_FOCUSED)]

    def expect_focus(self, name, why):
        """The focus is on `name`: the focused child, and the last focus
        event, which is what a screen reader speaks."""
        wait_for(f"the focus on {name} ({why})",
                 lambda: self.events.last_focus() == name and self.focused() == [name])

    def cursor_frames_focus(self, label):
        """The orange keyboard cursor on screen frames the focused control."""
        self.shot_count += 1
        path = os.path.join(self.shots, f"{self.shot_count:02d}-{label}.png")
        subprocess.run(["import", "-window", "root", path], check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        box = subprocess.run(["convert", path, "-fill", "black", "+opaque", CURSOR_COLOUR,
                              "-trim", "-format", "%w %h %X %Y", "info:"],
                             capture_output=True, text=True).stdout.split()
        check(len(box) == 4, f"{label}: no keyboard cursor on screen ({path})")
        w, h, x, y = (int(v) for v in box)
        focused = [c for c in self.board if has(c, pyatspi.STATE_FOCUSED)]
        check(len(focused) == 1, f"{label}: {len(focused)} focused children")
        e = focused[0].queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        inside = x < e.x and y < e.y and x + w > e.x + e.width and y + h > e.y + e.height
        close = w < e.width * 1.25 and h < e.height * 1.25
        check(inside and close, f"{label}: the cursor at {w}x{h}+{x}+{y} does not frame "
              f"{focused[0].name} at {e.width}x{e.height}+{e.x}+{e.y} ({path})")


def panel_controls(accessible):
    """Everything beside the board."""
    for child in accessible:
        if child is None or (child.getRole() == pyatspi.ROLE_PANEL and child.name == "Board"):
            continue
        yield child
        yield from panel_controls(child)


def check_new_game(coach):
    """Every control says a new game has begun."""
    for button in coach.launch:
        check(button.description == "unused", f"{button.name} reads {button.description!r}")
    for sector in coach.sectors:
        check(sector.description == "empty", f"{sector.name} reads {sector.description!r}")
    for name, text in (("Number of Gravlets", "Number of Gravlets: 5"), ("Score", "1000"),
                       ("Score title", "Current Score"), ("Probes used", "Probes Used: 0"),
                       ("Markers", "Markers 0 / 5"), ("Report title", "New Quadrant:"),
                       ("Odds", ""), ("Verdict", "")):
        check(coach.label(name) == text, f"{name} reads {coach.label(name)!r} at start")
    check(coach.label("Report"), "the report is empty at start")
    check(not has(coach.odds_switch, pyatspi.STATE_CHECKED), "the odds are on at start")
    check(coach.probes() == [], f"probes listed at start: {coach.probes()}")


def check_controls(coach):
    """Roles, actions, states and places, as a screen reader and a
    magnifier find them."""
    for button in coach.launch:
        check(button.getRole() == pyatspi.ROLE_PUSH_BUTTON, f"{button.name}: not a push button")
        check(actions(button) == ["Press"], f"{button.name}: actions {actions(button)}")
    for sector in coach.sectors:
        check(sector.getRole() == pyatspi.ROLE_CHECK_BOX, f"{sector.name}: not a check box")
        check(actions(sector) == ["Toggle"], f"{sector.name}: actions {actions(sector)}")
        check(not has(sector, pyatspi.STATE_CHECKED), f"{sector.name} is checked")
    check(coach.done.getRole() == pyatspi.ROLE_PUSH_BUTTON, "DONE is not a push button")
    for child in coach.board:
        for state in (pyatspi.STATE_ENABLED, pyatspi.STATE_SENSITIVE, pyatspi.STATE_FOCUSABLE,
                      pyatspi.STATE_VISIBLE, pyatspi.STATE_SHOWING):
            check(has(child, state), f"{child.name} is not {pyatspi.stateToString(state)}")

    # A grid of equal sectors inside the board, the ring around it.
    board = coach.board.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    ext = [c.queryComponent().getExtents(pyatspi.DESKTOP_COORDS) for c in coach.sectors]
    step = ext[1].x - ext[0].x
    check(step >= ext[0].width > 0, f"sectors {ext[0].width} wide, {step} apart")
    for k, e in enumerate(ext):
        check((e.x - ext[0].x, e.y - ext[0].y, e.width, e.height) ==
              (step * (k % 8), step * (k // 8), ext[0].width, ext[0].height),
              f"{SECTOR_NAMES[k]} is at {e.x},{e.y} {e.width}x{e.height}")
    for child in coach.board:
        e = child.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        check(board.x <= e.x and board.y <= e.y and e.x + e.width <= board.x + board.width
              and e.y + e.height <= board.y + board.height, f"{child.name} lies off the board")
    top = coach.launch[3].queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    check(top.x == ext[3].x and top.y + top.height <= ext[3].y,
          "Launch position 3 is not above column 4")


def move_by_keys(coach, events):
    """Arrows move the cursor, and the focus goes with it."""
    for arrow, name in (("Down", sector_name(0)), ("Right", sector_name(1)),
                        ("Up", launch_name(1)), ("Left", launch_name(0)),
                        ("Left", launch_name(31)),  # round the corner
                        ("Right", sector_name(0))):
        key(arrow)
        coach.expect_focus(name, arrow)
        wait_for(f"{name} announced as focused",
                 lambda: 1 in events.of("object:state-changed:focused", name))
    coach.cursor_frames_focus("in-field")
    key(*["Down"] * 8)  # down the first column, onto the bottom of the ring
    coach.expect_focus(launch_name(23), "down to the ring")
    key("Down")
    coach.expect_focus("Done", "below the ring")
    coach.cursor_frames_focus("done")
    key("Up")
    coach.expect_focus(launch_name(23), "back up from DONE")


def launch(coach, events, p, used):
    """Launches from position p by its action and reads what came of it."""
    before = [b.description for b in coach.launch]
    report_before = coach.label("Report")
    events.clear()
    act(coach.launch[p], "Press")
    state = wait_for(f"the outcome of {launch_name(p)}",
                     lambda: (d := coach.launch[p].description) != "unused" and d)
    coach.expect_focus(launch_name(p), "the cursor follows a press")
    listed = wait_for("the probe in the list", lambda: len(coach.probes()) == len(used[1]) + 1
                      and coach.probes()[-1])
    if state.startswith("exit pair with "):
        other = LAUNCH_NAMES.index(state[len("exit pair with "):])
        check(other != p, f"{launch_name(p)} paired with itself")
        wait_for(f"the other end of {launch_name(p)}", lambda: coach.launch[other].description
                 == f"exit pair with {launch_name(p)}")
        outcome, ends = ("exit pair", other), {p, other}
        check(listed == f"{launch_name(p)}: exit {launch_name(other)}",
              f"{launch_name(p)} reads {state!r}, listed {listed!r}")
    else:
        check(state in ("captured", "sent back"), f"{launch_name(p)} reads {state!r}")
        outcome, ends = (state,), {p}
        want = f"{launch_name(p)}: {state}"
        check(listed == want, f"{launch_name(p)} reads {state!r}, listed {listed!r}")
    after = [b.description for b in coach.launch]
    for q in range(32):
        if q not in ends:
            check(after[q] == before[q], f"{launch_name(q)} changed on a probe from {p}")
    for q in ends:
        check(not has(coach.launch[q], pyatspi.STATE_SENSITIVE), f"{launch_name(q)} still usable")
    used[0].update(ends)
    used[1][p] = outcome
    score = str(1000 - 25 * len(used[0]))
    wait_for("the score", lambda: coach.label("Score") == score)
    check(coach.label("Probes used") == f"Probes Used: {len(used[0])}", "probes used")
    check(coach.label("Report").startswith(REPORTS[outcome[0]]),
          f"the report {coach.label('Report')!r} does not tell {outcome[0]}")
    # What a screen reader speaks from: the new description, the new texts.
    check(events.of("object:property-change:accessible-description", launch_name(p)),
          f"no description change announced for {launch_name(p)}")
    check(events.of("object:text-changed:insert", "Score"), "no score change announced")
    if coach.label("Report") != report_before:
        check(events.of("object:text-changed:insert", "Report"),
              f"no report change announced for {launch_name(p)}")


def mark(coach, events, k, by_key=False):
    events.clear()
    if by_key:
        key("space")
    else:
        act(coach.sectors[k], "Toggle")
    wait_for(f"{sector_name(k)} marked", lambda: coach.sectors[k].description == "marked"
             and has(coach.sectors[k], pyatspi.STATE_CHECKED))
    wait_for(f"the marker on {sector_name(k)} announced",
             lambda: 1 in events.of("object:state-changed:checked", sector_name(k)))
    coach.expect_focus(sector_name(k), "the cursor follows a marker")


def odds_switch(coach, events):
    """The switch by its action, off again by the O key."""
    act(coach.odds_switch, "Toggle")
    wait_for("the odds switched on", lambda: has(coach.odds_switch, pyatspi.STATE_CHECKED))
    odds = wait_for("the odds", lambda: coach.label("Odds").startswith("Layouts that fit: ")
                    and coach.label("Odds"))
    check("Best positions:" in odds, f"the odds read {odds!r}")
    check(coach.focused(), "the switch's action took the focus off the board")
    key("o")
    wait_for("the odds switched off", lambda: not has(coach.odds_switch, pyatspi.STATE_CHECKED)
             and coach.label("Odds") == "")


def wrong_count(coach):
    """DONE with too few markers: the message box, read and answered through
    AT-SPI, and nothing pressed on the board beneath it."""
    act(coach.done, "Press")
    box = wait_for("the wrong-count message box", lambda: next(
        (a for a in coach.app if a is not None and a.getRole() in (
            pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG) and has(a, pyatspi.STATE_SHOWING)), None))
    texts = [a.name for a in pyatspi.findAllDescendants(box, lambda a: a.getRole() == pyatspi.ROLE_LABEL)]
    check(any(t.startswith("You have only placed 1 Sector Marker.") for t in texts),
          f"the message box reads {texts!r}")
    free = next(b for b in coach.launch if b.description == "unused")
    act(free, "Press")
    ok = pyatspi.findDescendant(box, lambda a: a.getRole() == pyatspi.ROLE_PUSH_BUTTON)
    check(ok is not None and ok.name == "OK", "the message box has no OK button")
    act(ok, "Press")
    wait_for("the message box to close", lambda: not any(
        a is not None and a.getRole() in (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG)
        and has(a, pyatspi.STATE_SHOWING) for a in coach.app))
    check(free.description == "unused", f"{free.name} was launched under the message box")
    coach.expect_focus("Done", "back on the board after the message")
    check(has(coach.done, pyatspi.STATE_SHOWING), "DONE went on a wrong count")


def finish(coach, events, used, markers):
    score_before = int(coach.label("Score"))
    events.clear()
    key("Return")  # the cursor is on DONE
    wait_for("DONE to go", lambda: not has(coach.done, pyatspi.STATE_SHOWING))
    check(coach.label("Report title") == "Final Report:", "report title after DONE")
    check(coach.label("Score title") == "Final Score", "score title after DONE")
    wait_for("the mission report announced", lambda: events.of("object:text-changed:insert", "Report"))
    shows = [s.description for s in coach.sectors]
    for k in range(64):
        allowed = ({"marked, Gravlet found", "marked, no Gravlet here"} if k in markers
                   else {"empty", "Gravlet"})
        check(shows[k] in allowed, f"{sector_name(k)} reads {shows[k]!r} after DONE")
    gravlets = {divmod(k, 8) for k in range(64) if shows[k] in ("marked, Gravlet found",
                                                                 "Gravlet")}
    check(len(gravlets) == 5, f"{len(gravlets)} Gravlets revealed, not 5")
    for p, outcome in used[1].items():
        check(trace(gravlets, p) == outcome, f"{launch_name(p)} was {outcome} but the "
              f"revealed Gravlets give {trace(gravlets, p)}")
    final = score_before
    for _ in range(shows.count("Gravlet")):
        final -= 1000 // 5
        final = 0 if final < 25 else final
    check(coach.label("Score") == str(final), f"final score {coach.label('Score')}, not {final}")
    verdict = wait_for("the verdict", lambda: coach.label("Verdict").startswith("At DONE ")
                       and coach.label("Verdict"))
    check("Markers expected on a Gravlet" in verdict, f"the verdict reads {verdict!r}")


def play(coach, events):
    check_controls(coach)
    check_new_game(coach)
    coach.expect_focus(launch_name(0), "the window has the focus")
    coach.cursor_frames_focus("start")
    # The very first change after start-up is told, as every later one.
    launch(coach, events, 0, (set(), {}))

    # The game number typed in: the focus goes to it and comes back.
    key("alt+g")
    wait_for("the focus on the game number", lambda: events.last_focus() == "Game number")
    key("ctrl+a")
    subprocess.run(["xdotool", "type", "--delay", "20", GAME_NUMBER], check=True)
    key("Return")
    coach.expect_focus(launch_name(0), "the game started")
    check(text_of(coach.number) == f"5-{GAME_NUMBER}",
          f"the game number reads {text_of(coach.number)!r}")
    check_new_game(coach)

    move_by_keys(coach, events)
    used = (set(), {})  # positions used; outcome of each launch
    for p in (2, 9, 14, 20, 27, 5):
        if p not in used[0]:
            launch(coach, events, p, used)
    coach.cursor_frames_focus("launched")
    odds_switch(coach, events)

    markers = [19]
    mark(coach, events, 19)
    key("Down")
    coach.expect_focus(sector_name(27), "Down")
    key(*["Down"] * 6)  # down column 4, onto the ring, onto DONE
    coach.expect_focus("Done", "down to DONE")
    wrong_count(coach)
    for k in (36, 45, 54):
        mark(coach, events, k)
        markers.append(k)
    key("Up")
    coach.expect_focus(sector_name(46), "Up from sector 54")
    mark(coach, events, 46, by_key=True)
    markers.append(46)
    check(coach.label("Markers") == "Markers 5 / 5", f"markers read {coach.label('Markers')!r}")
    key(*["Down"] * 4)
    coach.expect_focus("Done", "down to DONE")
    finish(coach, events, used, set(markers))
    return len(used[1])


def play_a_game(shots, start):
    global pyatspi, GLib, trace
    need_stack()
    pyatspi, GLib = load_atspi()
    trace = game_test.trace
    desktop = wait_for("the AT-SPI registry", lambda: pyatspi.Registry.getDesktop(0))
    events = Events()
    process = start()

    def find_app():
        check(process.poll() is None, "the coach exited at start-up")
        for app in desktop:
            if app is not None and app.get_process_id() == process.pid and app.childCount:
                return app
        return None

    app = wait_for("the coach on the accessibility bus", find_app)
    wait_for("the coach's window to get the focus", lambda: any(
        a is not None and has(a, pyatspi.STATE_ACTIVE) for a in app))
    coach = Coach(app, events, shots)
    probes = play(coach, events)
    return f"the coach played through AT-SPI and keys ({probes} probes)"


def main():
    return run_test(__doc__, play_a_game)


if __name__ == "__main__":
    sys.exit(main())
