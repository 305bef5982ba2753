"""What the screen reader tests share: the failure that ends a test, and
waiting on the AT-SPI event loop for something to happen."""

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
