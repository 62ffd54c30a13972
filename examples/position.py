#!/usr/bin/env python3
"""Prints the current handset's pointer position and the buttons it holds, five times a
second for a few seconds (3, or the number of seconds given), then exits.
Start ozmira-driver first."""
import sys
import time

import ozmira


def main(seconds: int) -> int:
    try:
        device = ozmira.Device()
    except ozmira.ConnectError as error:
        print(f"position.py: {error.strerror} ({error.filename}); start ozmira-driver first",
              file=sys.stderr)
        return 1
    for _ in range(5 * seconds):
        hand = device.current
        pressed = " ".join(hand.buttons.pressed()) or "none"
        print(f"user {hand.index}: x {hand.x:.1f} y {hand.y:.1f} buttons: {pressed}", flush=True)
        time.sleep(0.2)
    return 0


def seconds_argument(arguments: list[str]) -> int:
    if not arguments:
        return 3
    if len(arguments) == 1 and arguments[0].isdigit() and 1 <= int(arguments[0]) <= 3600:
        return int(arguments[0])
    print("usage: position.py [SECONDS, 1 to 3600, default 3]", file=sys.stderr)
    sys.exit(2)


if __name__ == "__main__":
    sys.exit(main(seconds_argument(sys.argv[1:])))
