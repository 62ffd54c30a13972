"""What happens on the device, as a stream of events: the same kinds, with the same
names, as ``ozmira events`` prints.

The driver moves every handset's counter on by one at each update (60 a second by
default). The watcher reads the counters every millisecond: a change is one update,
sampled once, and a counter that moved on by more than one tells of updates that came
and went unseen (a ``gap`` event), as when the caller keeps the generator waiting. What
starts and ends between two updates of the driver is in no update, so no reader of the
block ever sees it."""
from __future__ import annotations

import time
from typing import TYPE_CHECKING, Iterable, Iterator, NamedTuple, Optional

from .block import current_block
from .buttons import Buttons, read_buttons, read_click_wheel
from .handset import USER_COUNT, Handset

if TYPE_CHECKING:
    from .device import Device

POLL_SECONDS = 0.001
BLOCK_CHECK_SECONDS = 0.1
# Counters that stand still this long (three updates of the slowest driver rate) belong
# to no live driver.
LIVENESS_SECONDS = 3.0


class Event(NamedTuple):
    """One thing that happened, seen at ``time`` (time.monotonic()).

    ``kind`` and what comes with it:

    - ``press``, ``release``: ``user``, ``button`` (named as in Buttons);
    - ``wheel``: ``user``, ``value`` the click-wheel value, ``previous`` the one before;
    - ``user``: ``value`` the current handset's index, ``previous`` the one before;
    - ``signal-on``, ``signal-off``: ``user``, ``level`` (1 or 2) became non-zero or 0,
      ``value`` the level's value;
    - ``gap``: ``missed`` updates came and went unseen before this one;
    - ``driver-stopped``: the counters stood still for three seconds, the block is there;
      ``driver-resumed``: they move again; ``driver-ended``: the block is gone;
      ``driver-restarted``: a new driver's block, to which the device is now connected.
    """

    time: float
    kind: str
    user: Optional[int] = None
    button: Optional[str] = None
    value: Optional[int] = None
    previous: Optional[int] = None
    level: Optional[int] = None
    missed: Optional[int] = None


class _HandsetState(NamedTuple):
    buttons: Buttons
    wheel: int
    levels: tuple[int, int]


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
                (handset.power1, handset.power2),
            )
            for handset in handsets
        ),
    )


def _differences(
    before: _Sample, after: _Sample, now: float, users: tuple[int, ...]
) -> Iterator[Event]:
    if after.current_user != before.current_user:
        yield Event(now, "user", value=after.current_user, previous=before.current_user)
    for user, was, now_is in zip(users, before.handsets, after.handsets):
        for name, down_before, down in zip(Buttons._fields, was.buttons, now_is.buttons):
            if down != down_before:
                yield Event(now, "press" if down else "release", user, button=name)
        if now_is.wheel != was.wheel:
            yield Event(now, "wheel", user, value=now_is.wheel, previous=was.wheel)
        for level, (had, has) in enumerate(zip(was.levels, now_is.levels), start=1):
            if (had != 0) != (has != 0):
                kind = "signal-on" if has != 0 else "signal-off"
                yield Event(now, kind, user, value=has, level=level)


def _counters(device: Device) -> tuple[int, ...]:
    return tuple(device.library.OZ_GetXYCounter(user) for user in range(USER_COUNT))


def _updates_between(before: tuple[int, ...], after: tuple[int, ...]) -> int:
    # A counter that went back has wrapped round and its step is unknown: one update.
    return max([1] + [new - old for old, new in zip(before, after) if new > old])


def watch(
    device: Device, users: Optional[Iterable[int]] = None, timeout: Optional[float] = None
) -> Iterator[Event]:
    """Yields the events of handsets ``users`` (all four by default) and of the driver,
    until ``timeout`` seconds have passed (None: until the caller stops iterating).

    The first sample, taken when iteration starts, is the starting point: buttons held
    then give no event."""
    wanted = range(USER_COUNT) if users is None else users
    handsets = tuple(device.user(index) for index in wanted)
    indices = tuple(handset.index for handset in handsets)
    start = time.monotonic()
    deadline = None if timeout is None else start + timeout
    block = device.block
    counters, previous = _counters(device), _sample(device, handsets)
    last_update = last_block_check = start
    stopped = ended = False
    while True:
        now = time.monotonic()
        if deadline is not None and now >= deadline:
            return
        if now - last_block_check >= BLOCK_CHECK_SECONDS:
            last_block_check = now
            identity = current_block()
            if identity is not None and identity != block:
                block = device.connect()
                counters, previous = _counters(device), _sample(device, handsets)
                stopped = ended = False
                last_update = now
                yield Event(now, "driver-restarted")
                continue
            if identity is None and not ended:
                ended = True
                yield Event(now, "driver-ended")
                continue
        moved = _counters(device)
        if moved != counters:
            missed = _updates_between(counters, moved) - 1
            counters, last_update = moved, now
            if stopped:
                stopped = False
                yield Event(now, "driver-resumed")
            elif missed:
                yield Event(now, "gap", missed=missed)
            sample = _sample(device, handsets)
            yield from _differences(previous, sample, now, indices)
            previous = sample
            continue
        if not stopped and not ended and now - last_update >= LIVENESS_SECONDS:
            stopped = True
            yield Event(now, "driver-stopped")
            continue
        wait = POLL_SECONDS if deadline is None else min(POLL_SECONDS, deadline - now)
        time.sleep(max(0.0, wait))
