"""What happens on the device, as a stream of events: the same kinds, with the same
names and fields, as ``ozmira events --json`` prints and the C++ ``ozmira::EventStream``
gives (``EventKind``'s values are the JSON strings).

The driver moves every handset's counter on by one at each update (60 a second by
default). The stream waits for each update as the C++ ``UpdateWatch`` does
(update_watch.py): it learns the driver's period and sleeps until shortly after the next
update is due, so it wakes about once per update; each update is sampled once, and a
counter that moved on by more than one tells of updates that came and went unseen (a
``gap`` event), as when the caller keeps the stream waiting. What starts and ends
between two updates of the driver is in no update, so no reader of the block sees it.

A stream is iterated with ``for`` or, in an asyncio program, with ``async for``, which
waits on the running event loop (``loop.call_at``) and never blocks it."""
from __future__ import annotations

import asyncio
import collections
import enum
import json
import time
from typing import TYPE_CHECKING, Iterable, Iterator, NamedTuple, Optional

from .buttons import Buttons, read_buttons, read_click_wheel
from .handset import USER_COUNT
from .library import Library
from .update_watch import LIVENESS_SECONDS, Update, UpdateKind, UpdateWatch

if TYPE_CHECKING:
    from .device import Device

__all__ = ["LIVENESS_SECONDS", "Event", "EventKind", "EventStream"]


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
    word: int  # the raw button word the two decodings below are of
    buttons: Buttons
    wheel: int
    levels: tuple[int, int]


class _Sample(NamedTuple):
    current_user: int
    handsets: tuple[_HandsetState, ...]


def _handset_state(library: Library, user: int, before: Optional[_HandsetState]) -> _HandsetState:
    # The buttons and the wheel are the button word's alone: decoded only when it
    # changed, and read again while the driver changes it meanwhile.
    levels = (library.OZ_GetPower1(user), library.OZ_GetPower2(user))
    word = library.OZ_GetButton(user)
    if before is not None and word == before.word:
        return _HandsetState(word, before.buttons, before.wheel, levels)
    for _ in range(4):
        buttons, wheel = read_buttons(library, user), read_click_wheel(library, user)
        again = library.OZ_GetButton(user)
        if again == word:
            break
        word = again
    return _HandsetState(word, buttons, wheel.wheel, levels)


def _sample(library: Library, users: tuple[int, ...], before: Optional[_Sample]) -> _Sample:
    return _Sample(
        library.OZ_GetCurrentUser(),
        tuple(
            _handset_state(library, user, None if before is None else before.handsets[i])
            for i, user in enumerate(users)
        ),
    )


def _key(library: Library, users: tuple[int, ...]) -> tuple[object, ...]:
    # What an event can come of, read in one go: the current user, and per handset its
    # button word and which signal levels are there. An update that leaves it as it
    # was (the usual one: the handsets move, their buttons stay) is not sampled.
    word, power1, power2 = library.OZ_GetButton, library.OZ_GetPower1, library.OZ_GetPower2
    return (library.OZ_GetCurrentUser(), *[(word(u), power1(u) != 0, power2(u) != 0) for u in users])


def _key_of(sample: _Sample) -> tuple[object, ...]:
    return (
        sample.current_user,
        *[(h.word, h.levels[0] != 0, h.levels[1] != 0) for h in sample.handsets],
    )


def _differences(
    before: _Sample, after: _Sample, now: float, users: tuple[int, ...]
) -> Iterator[Event]:
    if after.current_user != before.current_user:
        yield Event(now, EventKind.USER, value=after.current_user, previous=before.current_user)
    for user, was, now_is in zip(users, before.handsets, after.handsets):
        if was == now_is:
            continue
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


_DRIVER_EVENTS = {
    UpdateKind.STOPPED: EventKind.DRIVER_STOPPED,
    UpdateKind.RESUMED: EventKind.DRIVER_RESUMED,
    UpdateKind.ENDED: EventKind.DRIVER_ENDED,
    UpdateKind.RESTARTED: EventKind.DRIVER_RESTARTED,
}


class EventStream:
    """The events of handsets ``users`` (all four by default) and of the driver, until
    ``timeout`` seconds have passed since iteration began (None: until the caller stops
    iterating). The first sample, taken when iteration starts, is the starting point:
    buttons held then give no event. Iterate it once, with ``for`` or ``async for``."""

    def __init__(
        self, device: Device, users: Optional[Iterable[int]] = None, timeout: Optional[float] = None
    ) -> None:
        wanted = range(USER_COUNT) if users is None else users
        self._users = tuple(device.user(index).index for index in wanted)
        self._device = device
        self._timeout = timeout
        self._deadline: Optional[float] = None
        self._watch: Optional[UpdateWatch] = None
        self._sample: Optional[_Sample] = None
        self._key: tuple[object, ...] = ()
        self._queue: collections.deque[Event] = collections.deque()
        self._closed = False

    def close(self) -> None:
        """Ends the stream, as a generator's close() does: it gives nothing more."""
        self._closed = True
        self._queue.clear()

    async def aclose(self) -> None:
        """close(), for ``async for``'s callers."""
        self.close()

    @property
    def watch(self) -> Optional[UpdateWatch]:
        """The watch underneath, once iteration has begun (its ``wakeups`` and
        ``period``, for those who measure it)."""
        return self._watch

    def _begin(self) -> UpdateWatch:
        if self._watch is None:
            self._watch = UpdateWatch(self._device)
            now = time.monotonic()
            self._deadline = None if self._timeout is None else now + self._timeout
            self._sample = _sample(self._device.library, self._users, None)
            self._key = _key_of(self._sample)
        return self._watch

    def _take_in(self, update: Update) -> None:
        kind = _DRIVER_EVENTS.get(update.kind)
        if kind is not None:
            self._queue.append(Event(update.time, kind))
        if update.kind in (UpdateKind.STOPPED, UpdateKind.ENDED):
            return
        if update.kind is UpdateKind.UPDATE and update.missed:
            self._queue.append(Event(update.time, EventKind.GAP, missed=update.missed))
        # A new driver's block is compared with the old one's: what the old block held
        # and the new one does not is released.
        before = self._sample
        assert before is not None
        library = self._device.library
        restarted = update.kind is UpdateKind.RESTARTED
        if not restarted and _key(library, self._users) == self._key:
            return
        sample = _sample(library, self._users, None if restarted else before)
        self._queue.extend(_differences(before, sample, update.time, self._users))
        self._sample, self._key = sample, _key_of(sample)

    def __iter__(self) -> EventStream:
        return self

    def __next__(self) -> Event:
        watch = self._begin()
        while not self._queue:
            if self._closed:
                raise StopIteration
            update = watch.next(self._deadline)
            if update is None:
                raise StopIteration
            self._take_in(update)
        return self._queue.popleft()

    def __aiter__(self) -> EventStream:
        return self

    async def __anext__(self) -> Event:
        watch = self._begin()
        loop = asyncio.get_running_loop()
        while not self._queue:
            if self._closed:
                raise StopAsyncIteration
            now = time.monotonic()
            seen = watch.step(now)
            if isinstance(seen, Update):
                self._take_in(seen)
                continue
            if self._deadline is not None and now >= self._deadline:
                raise StopAsyncIteration
            wake = seen if self._deadline is None else min(seen, self._deadline)
            # At that moment of the loop's own clock (CPython's is time.monotonic()).
            woken = loop.create_future()
            handle = loop.call_at(loop.time() + (wake - now), woken.set_result, None)
            try:
                await woken
            finally:
                handle.cancel()
            watch.wakeups += 1
        return self._queue.popleft()


def watch(
    device: Device, users: Optional[Iterable[int]] = None, timeout: Optional[float] = None
) -> EventStream:
    """The stream of ``device``'s events (Device.events)."""
    return EventStream(device, users, timeout)
