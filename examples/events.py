#!/usr/bin/env python3
"""Prints what happens on the device, one JSON line per event, as `ozmira events --json`
prints it, for SECONDS seconds (default: until Ctrl-C or SIGTERM). Follows a driver that
is restarted meanwhile. With --asyncio it reads the same stream with `async for`, as an
asyncio program does. Start ozmira-driver first."""
import asyncio
import signal
import sys
import time
from typing import Optional

import ozmira


async def print_events(device: ozmira.Device, seconds: Optional[int], start: float) -> None:
    async for event in device.events(timeout=seconds):
        print(event.json(start), flush=True)


def main(seconds: Optional[int], in_asyncio: bool) -> int:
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
        if in_asyncio:
            asyncio.run(print_events(device, seconds, start))
        else:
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
    print("usage: events.py [--asyncio] [SECONDS, 1 to 86400; default until Ctrl-C]",
          file=sys.stderr)
    sys.exit(2)


if __name__ == "__main__":
    arguments = sys.argv[1:]
    in_asyncio = arguments[:1] == ["--asyncio"]
    sys.exit(main(seconds_argument(arguments[in_asyncio:]), in_asyncio))
