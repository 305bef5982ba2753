#!/usr/bin/python3
"""Plays gravlet-coach as a screen reader user would: the window and every
control found through AT-SPI alone (pyatspi), the cursor moved by keys
(xdotool) with the focus checked to follow it, launch buttons, markers and
the odds switch worked by their AT-SPI actions, and the game played to DONE.

What AT-SPI reports is checked against the panel's texts, against the probe
list, against the screen (the orange cursor must frame the focused control)
and, after DONE, against the revealed Gravlets. A game started from a typed
number has a layout worked out here, so that every outcome, every text the
board tells and every announcement of a change is checked against it: both
ends of an exit pair, every sector graded or revealed at DONE. Presses that
come while the coach is busy, right behind the one that opens a modal box
(the wrong-count message, the question before a game with probes is thrown
away), are refused. Any missing part of the stack is a failure, never a skip.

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
from atspi_common import Failure, check, held, press_together, run_test, wait_for  # noqa: E402
GAME_NUMBER = "20261214"
CURSOR_COLOUR = "#FF8C00"

# The game's own screen reader test traces probes from the rules alone.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "accessibility"))
import screen_reader_test as game_test  # noqa: E402


# --- the layout a game number stands for -----------------------------------

def mt19937_64(seed):
    """The 64-bit Mersenne Twister, from its published definition."""
    mask, n, m = (1 << 64) - 1, 312, 156
    state = [seed & mask]
    for i in range(1, n):
        state.append((6364136223846793005 * (state[-1] ^ (state[-1] >> 62)) + i) & mask)
    while True:
        for i in range(n):
            x = (state[i] & 0xFFFFFFFF80000000) | (state[(i + 1) % n] & 0x7FFFFFFF)
            state[i] = state[(i + m) % n] ^ (x >> 1) ^ (0xB5026F5AA96619E9 if x & 1 else 0)
        for y in state:
            y ^= (y >> 29) & 0x5555555555555555
            y ^= (y << 17) & 0x71D67FFFEDA60000
            y ^= (y << 37) & 0xFFF7EEE000000000
            yield (y ^ (y >> 43)) & mask


def layout_of(number, gravlets):
    """The Gravlets' (row, column) cells in game `number`: the number seeds
    the generator, the star field takes its first 820 numbers (410 stars, x
    and y), then each Gravlet takes a column and a row, Int(8 x r) with r
    the top 53 bits scaled into [0, 1), drawn again on a taken sector."""
    numbers = mt19937_64(number)
    for _ in range(820):
        next(numbers)

    def below_8():
        return int(8 * ((next(numbers) >> 11) * 2.0 ** -53))

    cells = set()
    while len(cells) < gravlets:
        col = below_8()
        cells.add((below_8(), col))
    return cells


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


DESCRIBED = "object:property-change:accessible-description"


class Events:
    """Every event a screen reader speaks from, as it comes, with the object
    it came from (its name and its path on the bus) and what it carried."""

    def __init__(self):
        self.seen = []
        pyatspi.Registry.registerEventListener(
            self.on_event, "focus", "object:state-changed", DESCRIBED, "object:text-changed")

    def on_event(self, event):
        kind, data = str(event.type), event.any_data
        try:
            name, path = event.source.name, event.source.path
            # The description change names the object; a screen reader
            # speaks what it reads from it then.
            if kind.startswith(DESCRIBED) and not isinstance(data, str):
                data = event.source.description
        except GLib.Error:
            name = path = None
        self.seen.append((kind, name, path, event.detail1, data))

    def clear(self):
        self.seen.clear()

    def _from(self, kind, who):
        """Events of `kind` from a control: the board's children by their
        object, the panel's controls by name."""
        if isinstance(who, str):
            return [e for e in self.seen if e[0].startswith(kind) and e[1] == who]
        return [e for e in self.seen if e[0].startswith(kind) and e[2] == who.path]

    def of(self, kind, who):
        return [e[3] for e in self._from(kind, who)]

    def told(self, who):
        """The texts a control announced as its new description."""
        return [e[4] for e in self._from(DESCRIBED, who)]

    def last_focus(self):
        """The name and path of what the last focus event came from."""
        focus = [e[1:3] for e in self.seen if e[0].startswith("focus")]
        return focus[-1] if focus else (None, None)


# --- the coach as the player knows it -------------------------------------

# The coach's names are the letters and numbers drawn round its board:
# columns A to H from the left, rows 1 to 8 from the top; the ring runs
# clockwise from the top left corner.
COLUMNS = "ABCDEFGH"
SECTOR_NAMES = [f"{COLUMNS[k % 8]}{k // 8 + 1}" for k in range(64)]
LAUNCH_NAMES = ([f"Top {c}" for c in COLUMNS] + [f"Right {r}" for r in range(1, 9)]
                + [f"Bottom {c}" for c in reversed(COLUMNS)]
                + [f"Left {r}" for r in range(8, 0, -1)])


def place_name(child):
    """The name the coach gives the board's child at this index (the 32
    launch positions, the 64 sectors, DONE): the one place that knows how
    the board's places are named."""
    return (LAUNCH_NAMES + SECTOR_NAMES + ["Done"])[child]


def launch_name(p):
    return place_name(p)


def sector_name(k):
    return place_name(32 + k)


def launch_tells(p, outcome):
    """What launch position p tells after a probe with this outcome."""
    if outcome[0] == "exit pair":
        return f"exit pair with {launch_name(outcome[1])}"
    return outcome[0]


def sector_tells(k, markers, gravlets):
    """What sector k tells after DONE."""
    here = divmod(k, 8) in gravlets
    if k in markers:
        return "marked, Gravlet found" if here else "marked, no Gravlet here"
    return "Gravlet" if here else "empty"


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
        # In their order: the launch positions, the sectors, DONE.
        children = [self.board.getChildAtIndex(i) for i in range(97)]
        for i, child in enumerate(children):
            check(child is not None and child.name == place_name(i),
                  f"the board's child {i} is {child and child.name!r}, not {place_name(i)!r}")
        self.launch = children[:32]
        self.sectors = children[32:96]
        self.done = children[96]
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
        return [c.path for c in self.board if has(c, pyatspi.STATE_FOCUSED)]

    def expect_focus(self, child, why):
        """The focus is on the board's `child`: the focused child, and the
        last focus event, which is what a screen reader speaks."""
        wait_for(f"the focus on {child.name} ({why})",
                 lambda: self.events.last_focus()[1] == child.path
                 and self.focused() == [child.path])

    def modal_box(self):
        return next((a for a in self.app if a is not None and a.getRole() in (
            pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG) and has(a, pyatspi.STATE_SHOWING)), None)

    def answer(self, what, texts):
        """Waits for a modal box, checks that one of its labels starts with
        `texts[0]`, presses its button named `texts[1]` and waits for it to
        close."""
        box = wait_for(what, self.modal_box)
        read = [a.name for a in pyatspi.findAllDescendants(
            box, lambda a: a.getRole() == pyatspi.ROLE_LABEL)]
        check(any(t.startswith(texts[0]) for t in read), f"the {what} reads {read!r}")
        buttons = {a.name: a for a in pyatspi.findAllDescendants(
            box, lambda a: a.getRole() == pyatspi.ROLE_PUSH_BUTTON)}
        check(texts[1] in buttons, f"the {what} has no {texts[1]} button: {sorted(buttons)}")
        return box, buttons[texts[1]]

    def closed(self, what, button):
        act(button, "Press")
        wait_for(f"the {what} to close", lambda: self.modal_box() is None)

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


def wait_told(events, child, text, why):
    """`child` announces `text` as its new description."""
    wait_for(f"{child.name} announced as {text!r} ({why}); it announced "
             f"{events.told(child)!r}", lambda: text in events.told(child))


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
              f"{sector_name(k)} is at {e.x},{e.y} {e.width}x{e.height}")
    for child in coach.board:
        e = child.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        check(board.x <= e.x and board.y <= e.y and e.x + e.width <= board.x + board.width
              and e.y + e.height <= board.y + board.height, f"{child.name} lies off the board")
    top = coach.launch[3].queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    check(top.x == ext[3].x and top.y + top.height <= ext[3].y,
          f"{launch_name(3)} is not above column 4")


def move_by_keys(coach, events):
    """Arrows move the cursor, and the focus goes with it."""
    for arrow, child in (("Down", coach.sectors[0]), ("Right", coach.sectors[1]),
                         ("Up", coach.launch[1]), ("Left", coach.launch[0]),
                         ("Left", coach.launch[31]),  # round the corner
                         ("Right", coach.sectors[0])):
        key(arrow)
        coach.expect_focus(child, arrow)
        wait_for(f"{child.name} announced as focused",
                 lambda: 1 in events.of("object:state-changed:focused", child))
    coach.cursor_frames_focus("in-field")
    key(*["Down"] * 8)  # down the first column, onto the bottom of the ring
    coach.expect_focus(coach.launch[23], "down to the ring")
    key("Down")
    coach.expect_focus(coach.done, "below the ring")
    coach.cursor_frames_focus("done")
    key("Up")
    coach.expect_focus(coach.launch[23], "back up from DONE")


def launch(coach, events, p, used, gravlets=None):
    """Launches from position p by its action and reads what came of it;
    where the layout is known, against the outcome traced on it."""
    before = [b.description for b in coach.launch]
    report_before = coach.label("Report")
    events.clear()
    act(coach.launch[p], "Press")
    state = wait_for(f"the outcome of {launch_name(p)}",
                     lambda: (d := coach.launch[p].description) != "unused" and d)
    coach.expect_focus(coach.launch[p], "the cursor follows a press")
    listed = wait_for("the probe in the list", lambda: len(coach.probes()) == len(used[1]) + 1
                      and coach.probes()[-1])
    if state.startswith("exit pair with "):
        other = next((q for q in range(32) if state == launch_tells(p, ("exit pair", q))), None)
        check(other is not None and other != p, f"{launch_name(p)} reads {state!r}")
        outcome, ends = ("exit pair", other), {p, other}
        check(listed == f"{launch_name(p)}: exit {launch_name(other)}",
              f"{launch_name(p)} reads {state!r}, listed {listed!r}")
    else:
        check(state in ("captured", "sent back"), f"{launch_name(p)} reads {state!r}")
        outcome, ends = (state,), {p}
        want = f"{launch_name(p)}: {state}"
        check(listed == want, f"{launch_name(p)} reads {state!r}, listed {listed!r}")
    if gravlets is not None:
        traced = game_test.trace(gravlets, p)
        check(outcome == traced, f"{launch_name(p)} reads {state!r}, but the layout gives {traced}")
    # Each end tells its outcome, and a screen reader is told so: the far
    # end of an exit pair as well as the button pressed.
    for q in ends:
        text = launch_tells(q, (outcome[0], p) if q != p else outcome)
        wait_for(f"{launch_name(q)} to read {text!r}", lambda: coach.launch[q].description == text)
        wait_told(events, coach.launch[q], text, f"a probe from {launch_name(p)}")
    after = [b.description for b in coach.launch]
    for q in range(32):
        if q not in ends:
            check(after[q] == before[q], f"{launch_name(q)} changed on a probe from {p}")
            check(not events.told(coach.launch[q]),
                  f"{launch_name(q)} announced {events.told(coach.launch[q])} on a probe from {p}")
    for q in ends:
        check(not has(coach.launch[q], pyatspi.STATE_SENSITIVE), f"{launch_name(q)} still usable")
    used[0].update(ends)
    used[1][p] = outcome
    score = str(1000 - 25 * len(used[0]))
    wait_for("the score", lambda: coach.label("Score") == score)
    check(coach.label("Probes used") == f"Probes Used: {len(used[0])}", "probes used")
    check(coach.label("Report").startswith(REPORTS[outcome[0]]),
          f"the report {coach.label('Report')!r} does not tell {outcome[0]}")
    # What a screen reader speaks from: the new texts.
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
             lambda: 1 in events.of("object:state-changed:checked", coach.sectors[k]))
    wait_told(events, coach.sectors[k], "marked", "a marker")
    coach.expect_focus(coach.sectors[k], "the cursor follows a marker")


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


def wrong_count(coach, events):
    """DONE with too few markers: the message box, read and answered through
    AT-SPI, and nothing pressed on the board beneath it: neither a press
    that came while the coach was busy right behind DONE, nor one while the
    box is open."""
    free = [b for b in coach.launch if b.description == "unused"][:2]
    events.clear()
    press_together([coach.done, free[0]])
    _, ok = coach.answer("wrong-count message box",
                           ("You have only placed 1 Sector Marker.", "OK"))
    act(free[1], "Press")
    coach.closed("wrong-count message box", ok)
    for button in free:
        check(button.description == "unused" and not events.told(button),
              f"{button.name} was launched under the message box")
    coach.expect_focus(coach.done, "back on the board after the message")
    check(has(coach.done, pyatspi.STATE_SHOWING), "DONE went on a wrong count")


def discard_question(coach, events, probes):
    """N in a game with probes asks first. A key that came while the coach
    was busy, right behind the N, waits behind the question and is refused,
    not acted on beneath it; No keeps the game."""
    here = next(p for p in range(31) if has(coach.launch[p], pyatspi.STATE_FOCUSED))
    free = coach.launch[here + 1]
    check(free.description == "unused", f"{free.name}, right of the cursor, is used")
    key("Right")
    coach.expect_focus(free, "onto a free position")
    number = text_of(coach.number)
    listed = coach.probes()
    events.clear()
    with held(coach.app.get_process_id()):
        key("n")
        key("Return")  # would launch from the free position under the cursor
    _, no = coach.answer("question before the game is thrown away",
                         (f"Throw away this game and its {probes} probes?", "No"))
    coach.closed("question", no)
    # Every key before it has been handled once the cursor moves on.
    key("Left")
    coach.expect_focus(coach.launch[here], "back after the question")
    check(text_of(coach.number) == number, f"No, and the game number reads {text_of(coach.number)!r}")
    check(coach.probes() == listed, f"the probes listed went from {listed} to {coach.probes()}")
    check(free.description == "unused" and not events.told(free),
          f"{free.name} now reads {free.description!r}: pressed beneath the question")


def finish(coach, events, used, markers, gravlets):
    """DONE: every sector graded or revealed as the layout gives, each
    change announced with what the sector now tells."""
    score_before = int(coach.label("Score"))
    shown_before = [s.description for s in coach.sectors]
    events.clear()
    key("Return")  # the cursor is on DONE
    wait_for("DONE to go", lambda: not has(coach.done, pyatspi.STATE_SHOWING))
    check(coach.label("Report title") == "Final Report:", "report title after DONE")
    check(coach.label("Score title") == "Final Score", "score title after DONE")
    wait_for("the mission report announced", lambda: events.of("object:text-changed:insert", "Report"))
    want = [sector_tells(k, markers, gravlets) for k in range(64)]
    for k, sector in enumerate(coach.sectors):
        check(sector.description == want[k],
              f"{sector.name} reads {sector.description!r} after DONE, not {want[k]!r}")
        if want[k] != shown_before[k]:
            wait_told(events, sector, want[k], "DONE")
        else:
            check(not events.told(sector), f"{sector.name} announced {events.told(sector)} at DONE")
    for p, outcome in used[1].items():
        check(game_test.trace(gravlets, p) == outcome, f"{launch_name(p)} was {outcome} but the "
              f"revealed Gravlets give {game_test.trace(gravlets, p)}")
    final = score_before
    for _ in range(want.count("Gravlet")):
        final -= 1000 // 5
        final = 0 if final < 25 else final
    check(coach.label("Score") == str(final), f"final score {coach.label('Score')}, not {final}")
    verdict = wait_for("the verdict", lambda: coach.label("Verdict").startswith("At DONE ")
                       and coach.label("Verdict"))
    check("Markers expected on a Gravlet" in verdict, f"the verdict reads {verdict!r}")


def probe_after_done(coach, events, gravlets):
    """After DONE a probe costs nothing and still tells its outcome, at both
    ends of an exit pair."""
    p, q = next((p, t[1]) for p in range(32) if (t := game_test.trace(gravlets, p))[0] ==
                "exit pair" and {coach.launch[p].description, coach.launch[t[1]].description}
                == {"unused"})
    score = coach.label("Score")
    events.clear()
    act(coach.launch[p], "Press")
    for end, other in ((p, q), (q, p)):
        text = launch_tells(end, ("exit pair", other))
        wait_for(f"{launch_name(end)} to read {text!r}",
                 lambda: coach.launch[end].description == text)
        wait_told(events, coach.launch[end], text, f"a probe from {launch_name(p)} after DONE")
    check(coach.label("Score") == score, f"a probe after DONE made the score {coach.label('Score')}")


def play(coach, events):
    check_controls(coach)
    check_new_game(coach)
    coach.expect_focus(coach.launch[0], "the window has the focus")
    coach.cursor_frames_focus("start")
    # The very first change after start-up is told, as every later one.
    launch(coach, events, 0, (set(), {}))

    # The game number typed in: the focus goes to it and comes back.
    key("alt+g")
    wait_for("the focus on the game number", lambda: events.last_focus()[0] == "Game number")
    key("ctrl+a")
    subprocess.run(["xdotool", "type", "--delay", "20", GAME_NUMBER], check=True)
    key("Return")
    # The probe launched above would be lost: the coach asks first.
    _, yes = coach.answer("question before the typed number throws the game away",
                          ("Throw away this game and its probe?", "Yes"))
    coach.closed("question", yes)
    coach.expect_focus(coach.launch[0], "the game started")
    check(text_of(coach.number) == f"5-{GAME_NUMBER}",
          f"the game number reads {text_of(coach.number)!r}")
    check_new_game(coach)
    gravlets = layout_of(int(GAME_NUMBER), 5)

    move_by_keys(coach, events)
    used = (set(), {})  # positions used; outcome of each launch
    for p in (2, 9, 14, 20, 27, 5):
        if p not in used[0]:
            launch(coach, events, p, used, gravlets)
    check(sum(o[0] == "exit pair" for o in used[1].values()) >= 2,
          f"too few exit pairs to hear far ends from: {used[1]}")
    coach.cursor_frames_focus("launched")
    odds_switch(coach, events)
    discard_question(coach, events, len(used[1]))

    markers = [19]
    mark(coach, events, 19)
    key("Down")
    coach.expect_focus(coach.sectors[27], "Down")
    key(*["Down"] * 6)  # down column 4, onto the ring, onto DONE
    coach.expect_focus(coach.done, "down to DONE")
    wrong_count(coach, events)
    for k in (36, 45, 54):
        mark(coach, events, k)
        markers.append(k)
    key("Up")
    coach.expect_focus(coach.sectors[46], "Up from sector 54")
    mark(coach, events, 46, by_key=True)
    markers.append(46)
    check(coach.label("Markers") == "Markers 5 / 5", f"markers read {coach.label('Markers')!r}")
    outcomes = {sector_tells(k, markers, gravlets) for k in range(64)}
    check({"marked, Gravlet found", "marked, no Gravlet here", "Gravlet"} <= outcomes,
          f"the markers grade and reveal too little to hear from: {outcomes}")
    key(*["Down"] * 4)
    coach.expect_focus(coach.done, "down to DONE")
    finish(coach, events, used, set(markers), gravlets)
    probe_after_done(coach, events, gravlets)
    return len(used[1])


def play_a_game(shots, start):
    global pyatspi, GLib
    need_stack()
    pyatspi, GLib = load_atspi()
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
