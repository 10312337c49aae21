"""The one way a test on a display waits: a probe polled until it holds, and
a Failure that names what never came, for the tests that drive a window or a
screen reader step by step."""

import time


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def wait_for(what, probe, seconds, every=0.05):
    """Polls probe until it returns something true, and returns that; a
    Failure naming what once the given seconds are up."""
    deadline = time.monotonic() + seconds
    while True:
        result = probe()
        if result:
            return result
        if time.monotonic() > deadline:
            raise Failure("gave up waiting for " + what)
        time.sleep(every)
