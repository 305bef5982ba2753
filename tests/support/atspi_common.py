"""What the screen reader tests share: their main(), the failure that ends a
test, starting and ending the program under test, and waiting on the AT-SPI
event loop for something to happen."""

import os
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
