"""What the screen reader tests share: their main(), the failure that ends a
test, starting and ending the program under test, and waiting on the AT-SPI
event loop for something to happen."""

import contextlib
import os
import signal
import subprocess
import sys
import time

TIMEOUT = 15  # seconds for any one thing to happen, generous for a busy machine


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def wait_for(what, predicate, timeout=TIMEOUT):
    """Runs the event loop until predicate() gives something true."""
    # Each test has loaded the bindings, and failed without them, by now.
    from gi.repository import GLib
    context = GLib.MainContext.default()
    deadline = time.monotonic() + timeout
    while True:
        while context.pending():
            context.iteration(False)
        try:
            result = predicate()
        except GLib.Error:  # an object that went away while being asked
            result = None
        if result:
            return result
        if time.monotonic() > deadline:
            raise Failure(f"timed out waiting for {what}")
        time.sleep(0.01)


def start_program(path):
    """Starts a Qt program with its accessibility on, on the X server."""
    env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
    # Qt 6.4 connects to a bus given in AT_SPI_BUS_ADDRESS but never
    # registers with the registry there, so no client would see the program.
    # Without it Qt asks the session bus for the same accessibility bus.
    env.pop("AT_SPI_BUS_ADDRESS", None)
    return subprocess.Popen([path], env=env)


def end_program(process):
    if process is None:
        return
    process.terminate()
    try:
        process.wait(5)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def run_test(usage, body):
    """The main() of a screen reader test, called as `test PROGRAM SHOTS`:
    makes the folder SHOTS and runs body(shots, start), where start() starts
    PROGRAM and gives its process. body returns what it did, for the PASS
    line. Whatever happens, every program started ends. Returns the exit
    status: 0 passed, 1 failed, 2 wrong arguments."""
    if len(sys.argv) != 3:
        print(usage, file=sys.stderr)
        return 2
    program, shots = sys.argv[1], sys.argv[2]
    os.makedirs(shots, exist_ok=True)
    started = time.monotonic()
    processes = []

    def start():
        processes.append(start_program(program))
        return processes[-1]

    try:
        done = body(shots, start)
        print(f"PASS: {done} in {time.monotonic() - started:.1f} s; screenshots in {shots}")
        return 0
    except Failure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        return 1
    finally:
        for process in processes:
            end_program(process)


@contextlib.contextmanager
def held(pid):
    """Keeps the program stopped for the block: whatever is sent to it
    meanwhile waits, in the order sent, as a user's input does while the
    program is busy."""
    os.kill(pid, signal.SIGSTOP)
    try:
        yield
    finally:
        os.kill(pid, signal.SIGCONT)


def press_together(accessibles):
    """Asks each accessible for its first action while their program is
    stopped, then lets it go on: every request is waiting before the program
    handles any, as when a user's presses come while it is busy. Waits for
    every answer."""
    from gi.repository import Gio, GLib
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                                None, GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, -1,
                                None).unpack()[0]
    bus = Gio.DBusConnection.new_for_address_sync(
        address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
        | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
    pid = accessibles[0].get_process_id()
    answers = []
    with held(pid):
        for accessible in accessibles:
            bus.call(accessible.app.bus_name, accessible.path, "org.a11y.atspi.Action",
                     "DoAction", GLib.Variant("(i)", (0,)), GLib.VariantType("(b)"),
                     Gio.DBusCallFlags.NONE, -1, None,
                     lambda connection, result: answers.append(connection.call_finish(result)))
        bus.flush_sync(None)
        # Answered only once the bus has passed them on to the program.
        bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                      "GetId", None, None, Gio.DBusCallFlags.NONE, -1, None)
    wait_for("every press answered", lambda: len(answers) == len(accessibles))
    bus.close_sync(None)
