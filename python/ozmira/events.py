"""What happens on the device, as a stream of events.

The driver publishes one update of every handset at a time (60 a second by default)
and moves each handset's counter with it. The watcher looks about every 2 ms, takes a
sample only when a counter has moved, so that it sees each update once, and reports
what differs from the sample before. What starts and ends between two updates of the
driver is never seen, by this or by any reader of the block."""
from __future__ import annotations

import time
from typing import TYPE_CHECKING, Iterable, Iterator, NamedTuple, Optional

from .block import current_block
from .buttons import Buttons, read_buttons, read_click_wheel
from .handset import USER_COUNT, Handset

if TYPE_CHECKING:
    from .device import Device

POLL_SECONDS = 0.002
BLOCK_CHECK_SECONDS = 0.1

PRESS = "press"
RELEASE = "release"
WHEEL = "wheel"
USER = "user"
SIGNAL_ON = "signal-on"
SIGNAL_OFF = "signal-off"
DRIVER_STOPPED = "driver-stopped"
DRIVER_RESTARTED = "driver-restarted"


class Event(NamedTuple):
    """One thing that happened.

    ``time`` is time.monotonic() when it was seen; ``kind`` one of: ``press`` and
    ``release`` (``button`` names it, as in Buttons), ``wheel`` (``value`` the new
    click-wheel value), ``user`` (``value`` the new current user), ``signal-on`` and
    ``signal-off`` (a handset's signal levels became non-zero, or both zero),
    ``driver-stopped`` and ``driver-restarted`` (``user`` None)."""

    time: float
    kind: str
    user: Optional[int]
    button: Optional[str] = None
    value: Optional[int] = None


class _HandsetState(NamedTuple):
    buttons: Buttons
    wheel: int
    signal: bool


class _Sample(NamedTuple):
    current_user: int
    handsets: tuple[_HandsetState, ...]


def _sample(device: Device, handsets: tuple[Handset, ...]) -> _Sample:
    library = device.library
    return _Sample(
        library.OZ_GetCurrentUser(),
        tuple(
            _HandsetState(
                read_buttons(library, handset.index),
                read_click_wheel(library, handset.index).wheel,
                handset.power1 > 0 or handset.power2 > 0,
            )
            for handset in handsets
        ),
    )


def _differences(
    before: _Sample, after: _Sample, handsets: tuple[Handset, ...], now: float
) -> Iterator[Event]:
    if after.current_user != before.current_user:
        yield Event(now, USER, None, value=after.current_user)
    for handset, old, new in zip(handsets, before.handsets, after.handsets):
        if new.signal != old.signal:
            yield Event(now, SIGNAL_ON if new.signal else SIGNAL_OFF, handset.index)
        for name, was, down in zip(Buttons._fields, old.buttons, new.buttons):
            if was != down:
                yield Event(now, PRESS if down else RELEASE, handset.index, button=name)
        if new.wheel != old.wheel:
            yield Event(now, WHEEL, handset.index, value=new.wheel)


def watch(
    device: Device, users: Optional[Iterable[int]] = None, timeout: Optional[float] = None
) -> Iterator[Event]:
    """Yields the events of handsets ``users`` (all four by default) and of the driver,
    until ``timeout`` seconds have passed (None: until the caller stops iterating).

    A driver that stops is reported once; when a driver publishes a new block, the
    device connects to it and a ``driver-restarted`` event follows. The first sample is
    the starting point: buttons already held when watching starts give no event."""
    handsets = tuple(device.user(index) for index in (range(USER_COUNT) if users is None else users))
    library = device.library
    deadline = None if timeout is None else time.monotonic() + timeout
    block = device.block
    counters = tuple(library.OZ_GetXYCounter(index) for index in range(USER_COUNT))
    previous = _sample(device, handsets)
    next_block_check = time.monotonic() + BLOCK_CHECK_SECONDS
    while True:
        now = time.monotonic()
        if deadline is not None and now >= deadline:
            return
        time.sleep(POLL_SECONDS if deadline is None else min(POLL_SECONDS, deadline - now))
        now = time.monotonic()
        if now >= next_block_check:
            next_block_check = now + BLOCK_CHECK_SECONDS
            identity = current_block()
            if identity != block:
                if block is not None:
                    yield Event(now, DRIVER_STOPPED, None)
                block = identity
                if identity is not None:
                    block = device.connect()
                    yield Event(time.monotonic(), DRIVER_RESTARTED, None)
        if block is None:
            continue
        moved = tuple(library.OZ_GetXYCounter(index) for index in range(USER_COUNT))
        if moved == counters:
            continue
        counters = moved
        sample = _sample(device, handsets)
        yield from _differences(previous, sample, handsets, now)
        previous = sample
