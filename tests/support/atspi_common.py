"""What the screen reader tests share: the failure that ends a test, starting
and ending the program under test, and waiting on the AT-SPI event loop for
something to happen."""

import os
import subprocess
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
