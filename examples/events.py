#!/usr/bin/env python3
"""Prints what happens on the device, one JSON line per event, as `ozmira events --json`
prints it, for SECONDS seconds (default: until Ctrl-C or SIGTERM). Follows a driver that
is restarted meanwhile. Start ozmira-driver first."""
import signal
import sys
import time
from typing import Optional

import ozmira


def main(seconds: Optional[int]) -> int:
    try:
        device = ozmira.Device()
    except ozmira.ConnectError as error:
        print(f"events.py: {error.strerror} ({error.filename}); start ozmira-driver first",
              file=sys.stderr)
        return 1
    # SIGTERM ends it as Ctrl-C does, after the lines printed so far.
    signal.signal(signal.SIGTERM, signal.default_int_handler)
    start = time.monotonic()
    try:
        for event in device.events(timeout=seconds):
            print(event.json(start), flush=True)
    except KeyboardInterrupt:
        pass
    return 0


def seconds_argument(arguments: list) -> Optional[int]:
    if not arguments:
        return None
    if len(arguments) == 1 and arguments[0].isdigit() and 1 <= int(arguments[0]) <= 86400:
        return int(arguments[0])
    print("usage: events.py [SECONDS, 1 to 86400; default until Ctrl-C]", file=sys.stderr)
    sys.exit(2)


if __name__ == "__main__":
    sys.exit(main(seconds_argument(sys.argv[1:])))
