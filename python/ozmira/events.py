"""What happens on the device, as a stream of events: the same kinds, with the same
names and fields, as ``ozmira events --json`` prints and the C++ ``ozmira::EventStream``
gives (``EventKind``'s values are the JSON strings).

The driver moves every handset's counter on by one at each update (60 a second by
default). The watcher reads the counters every millisecond: a change is one update,
sampled once, and a counter that moved on by more than one tells of updates that came
and went unseen (a ``gap`` event), as when the caller keeps the generator waiting. What
starts and ends between two updates of the driver is in no update, so no reader of the
block ever sees it."""
from __future__ import annotations

import enum
import json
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


class EventKind(str, enum.Enum):
    """The kinds of events; each value is the kind's JSON string, and a kind compares
    equal to it (``EventKind.PRESS == "press"``)."""

    PRESS = "press"
    RELEASE = "release"
    WHEEL = "wheel"
    USER = "user"
    SIGNAL_ON = "signal-on"
    SIGNAL_OFF = "signal-off"
    GAP = "gap"
    DRIVER_STOPPED = "driver-stopped"
    DRIVER_RESUMED = "driver-resumed"
    DRIVER_ENDED = "driver-ended"
    DRIVER_RESTARTED = "driver-restarted"

    def __str__(self) -> str:
        return self.value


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
    kind: EventKind
    user: Optional[int] = None
    button: Optional[str] = None
    value: Optional[int] = None
    previous: Optional[int] = None
    level: Optional[int] = None
    missed: Optional[int] = None


    def json(self, start: float) -> str:
        """The event as one line of JSON, with the seconds since ``start`` (a
        time.monotonic()), as ``ozmira events --json`` prints it."""
        text = '{"time":%.6f,"kind":"%s"' % (self.time - start, self.kind.value)
        if self.user is not None:
            text += ',"user":%d' % self.user
        for name in _JSON_FIELDS[self.kind]:
            text += ',"%s":%s' % (name, json.dumps(getattr(self, name)))
        return text + "}"


_JSON_FIELDS: dict[EventKind, tuple[str, ...]] = {
    EventKind.PRESS: ("button",),
    EventKind.RELEASE: ("button",),
    EventKind.WHEEL: ("value", "previous"),
    EventKind.USER: ("value", "previous"),
    EventKind.SIGNAL_ON: ("level", "value"),
    EventKind.SIGNAL_OFF: ("level", "value"),
    EventKind.GAP: ("missed",),
    EventKind.DRIVER_STOPPED: (),
    EventKind.DRIVER_RESUMED: (),
    EventKind.DRIVER_ENDED: (),
    EventKind.DRIVER_RESTARTED: (),
}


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
        yield Event(now, EventKind.USER, value=after.current_user, previous=before.current_user)
    for user, was, now_is in zip(users, before.handsets, after.handsets):
        for name, down_before, down in zip(Buttons._fields, was.buttons, now_is.buttons):
            if down != down_before:
                kind = EventKind.PRESS if down else EventKind.RELEASE
                yield Event(now, kind, user, button=name)
        if now_is.wheel != was.wheel:
            yield Event(now, EventKind.WHEEL, user, value=now_is.wheel, previous=was.wheel)
        for level, (had, has) in enumerate(zip(was.levels, now_is.levels), start=1):
            if (had != 0) != (has != 0):
                kind = EventKind.SIGNAL_ON if has != 0 else EventKind.SIGNAL_OFF
                yield Event(now, kind, user, value=has, level=level)


def _counters(device: Device) -> tuple[int, ...]:
    # Read again until two readings agree: the driver may be writing them at that moment.
    read = device.library.OZ_GetXYCounter
    counters = tuple(read(user) for user in range(USER_COUNT))
    for _ in range(4):
        again = tuple(read(user) for user in range(USER_COUNT))
        if again == counters:
            break
        counters = again
    return counters


def _updates_between(before: tuple[int, ...], after: tuple[int, ...]) -> int:
    # The smallest step of the counters that moved on, so that a reading made between two
    # counters of one update is no gap. A counter that went back has wrapped round and
    # its step is unknown: one update.
    return max(1, min([new - old for old, new in zip(before, after) if new > old], default=1))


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
        moved = _counters(device)
        # Moved counters may be another block's: the library of this process follows a
        # new connection (another Device's), and a restart is told before its values.
        if moved != counters or now - last_block_check >= BLOCK_CHECK_SECONDS:
            last_block_check = now
            identity = current_block()
            if identity is not None and identity != block:
                block = device.connect()
                counters, sample = _counters(device), _sample(device, handsets)
                stopped = ended = False
                last_update = now
                # The new block's state against the old one's: what the old block held
                # and the new one does not is released.
                yield Event(now, EventKind.DRIVER_RESTARTED)
                yield from _differences(previous, sample, now, indices)
                previous = sample
                continue
            if identity is None and not ended:
                ended = True
                yield Event(now, EventKind.DRIVER_ENDED)
                continue
        if moved != counters:
            missed = _updates_between(counters, moved) - 1
            counters, last_update = moved, now
            if stopped:
                stopped = False
                yield Event(now, EventKind.DRIVER_RESUMED)
            elif missed:
                yield Event(now, EventKind.GAP, missed=missed)
            sample = _sample(device, handsets)
            yield from _differences(previous, sample, now, indices)
            previous = sample
            continue
        if not stopped and not ended and now - last_update >= LIVENESS_SECONDS:
            stopped = True
            yield Event(now, EventKind.DRIVER_STOPPED)
            continue
        wait = POLL_SECONDS if deadline is None else min(POLL_SECONDS, deadline - now)
        time.sleep(max(0.0, wait))
