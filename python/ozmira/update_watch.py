"""The driver's updates as they come, and whether the driver is still there: the C++
``ozmira::UpdateWatch`` (include/ozmira/update_watch.hpp), rule for rule.

The driver moves every handset's counter on by one at each update; a change of any
counter is one update, a counter that moved on by more than one tells of updates that
came and went unseen. Counters that stand still for the liveness window belong to no
live driver; a block that is gone tells of a driver that ended, another block under the
name of a new driver, which the watch then follows.

The watch sleeps in step with the driver: it learns the update period and the moment of
each update, and wakes once shortly after the next one is due. Its sleeps end at
absolute moments of the monotonic clock, so the time the watch itself takes never adds
to them: the event loop's ``call_at``, or time.sleep, which in CPython sleeps with
clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME) to the deadline it takes at once from
the same clock (the sleep ends at the moment given, but for the few hundred nanoseconds
between the two readings of the clock). While the driver is still or gone it looks less
often, at most every 50 ms."""
from __future__ import annotations

import enum
import time
from typing import TYPE_CHECKING, NamedTuple, Optional, Union

from .block import BlockChange

if TYPE_CHECKING:
    from .device import Device

# Three updates of the slowest driver rate: counters that stay still this long belong to
# no live driver.
LIVENESS_SECONDS = 3.0

_BLOCK_CHECK = 0.1
_IDLE_POLL = 0.05
_UNKNOWN_POLL = 0.001
# Updates seen every millisecond before the period is trusted: a driver's first updates
# may come late, as it starts.
_LEARNING = 8
# Updates in a row seen on the first look before the watch looks earlier for the next.
_STEADY_LOOKS = 4


class UpdateKind(enum.Enum):
    UPDATE = "update"  # the driver updated the block
    STOPPED = "stopped"  # the counters stood still for the liveness window
    RESUMED = "resumed"  # after STOPPED: an update again, on the same block
    ENDED = "ended"  # the block is gone: the driver ended
    RESTARTED = "restarted"  # a new driver's block, to which the device is now connected


class Update(NamedTuple):
    kind: UpdateKind
    time: float  # time.monotonic() when it was seen
    missed: int = 0  # for an update: updates that came and went before this one


class UpdateWatch:
    """The updates of the driver whose block ``device`` is connected to. The counters as
    they stand now are the starting point."""

    def __init__(self, device: Device, liveness: float = LIVENESS_SECONDS) -> None:
        self.device = device
        self.liveness = liveness
        self._read = device.library.OZ_GetXYCounter
        self._counters: tuple[int, ...] = ()
        self._counters = self._stable_counters()
        self._block = device.block
        now = time.monotonic()
        self._last_update = self._last_poll = self._last_block_check = now
        self._expected = self._anchor = 0.0
        self.period = 0.0  # the update period learnt so far; 0 until it is known
        self._since_anchor = 0
        self._anchored = False
        self._misses = 0
        self._late_run = 0
        self._first_looks = 0  # updates in a row that were there at the first look
        self.stopped = self.ended = False
        self.wakeups = 0  # sleeps that ended, for those who measure the watch

    def step(self, now: float) -> Union[Update, float]:
        """What the block shows at ``now``: an update or change of the driver, or else
        the moment to look again."""
        seen = self._poll(now)
        return seen if seen is not None else self._next_wake(now)

    def next(self, deadline: Optional[float] = None) -> Optional[Update]:
        """The next update or change of the driver, waiting at most until ``deadline`` (a
        time.monotonic(); None: as long as it takes); None at the deadline."""
        # step() written out, as this loop runs at every wake-up.
        monotonic, sleep = time.monotonic, time.sleep
        while True:
            now = monotonic()
            seen = self._poll(now)
            if seen is not None:
                return seen
            if deadline is not None and now >= deadline:
                return None
            wake = self._next_wake(now)
            if deadline is not None and wake > deadline:
                wake = deadline
            wait = wake - monotonic()
            if wait > 0:
                sleep(wait)
            self.wakeups += 1

    def _poll(self, now: float) -> Optional[Update]:
        if self.device.block != self._block:
            # Another Device of the process connected to a new driver's block, which the
            # library reads from now on.
            return self._restarted(now)
        if now - self._last_block_check >= _BLOCK_CHECK:
            self._last_block_check = now
            change = self.device.look()
            if change is BlockChange.REPLACED and self.device.follow():
                return self._restarted(now)
            if change is BlockChange.GONE and not self.ended:
                self.ended = True
                return Update(UpdateKind.ENDED, now)
        counters = self._stable_counters()
        if counters != self._counters:
            # Each counter that moved on tells how many updates there were since the last
            # one seen; the smallest step is taken, so that a reading made while the
            # driver was between two counters of one update is no missed update. A
            # counter that went back has wrapped round and its step is unknown: one.
            steps = [new - old for old, new in zip(self._counters, counters) if new > old]
            updates = max(1, min(steps, default=1))
            self._counters = counters
            self._learn(now, updates)
            self._last_update = self._last_poll = now
            if self.stopped:
                self.stopped = False
                return Update(UpdateKind.RESUMED, now)
            return Update(UpdateKind.UPDATE, now, updates - 1)
        self._last_poll = now
        if not self.stopped and not self.ended and now - self._last_update >= self.liveness:
            self.stopped = True
            return Update(UpdateKind.STOPPED, now)
        return None

    def _stable_counters(self) -> tuple[int, ...]:
        # Counters as last seen need no second reading; others are read again until two
        # readings agree: the driver may be writing them right now.
        read = self._read
        counters = (read(0), read(1), read(2), read(3))
        if counters == self._counters:
            return counters
        for _ in range(4):
            again = (read(0), read(1), read(2), read(3))
            if again == counters:
                break
            counters = again
        return counters

    def _restarted(self, now: float) -> Update:
        self._block = self.device.block
        self._counters = self._stable_counters()
        self.stopped = self.ended = False
        self.period = 0.0
        self._anchored = False
        self._first_looks = 0
        self._last_update = self._last_poll = self._last_block_check = now
        return Update(UpdateKind.RESTARTED, now)

    def _lag(self) -> float:
        # How long after an update is due the watch looks: late enough that the update
        # is there, early enough that it is seen soon.
        return min(max(self.period / 4, 0.0001), 0.0005)

    def _learn(self, seen: float, updates: int) -> None:
        # The period over a long baseline: from a reference update to the latest one whose
        # moment is known closely (a look shortly before found it not there yet), over
        # the updates between, so that the error of each sighting is divided by their
        # number.
        #
        # The phase: an update that a look shortly before did not find came between the
        # two looks, and the next is expected a period after the first of them. An update
        # seen on the first look may have come any time since the look before: after a
        # few such updates in a row the watch looks earlier each period by a step that
        # doubles, so that a phase taken from late updates is left within a few periods,
        # and the first look that misses brackets the update again.
        scheduled = self.period != 0.0
        window = seen - self._last_poll
        if scheduled:
            bracketed = self._misses > 0 and window <= self.period / 2
        else:
            bracketed = window <= 2 * _UNKNOWN_POLL
        paused = scheduled and seen - self._last_update > 3 * self.period
        self._late_run = self._late_run + 1 if scheduled and self._misses > 2 else 0
        # Found only after the looks had moved a few lags earlier: the driver's phase
        # moved, and the baseline from before does not hold.
        moved = bracketed and self._first_looks > _STEADY_LOOKS + 5
        self._since_anchor += updates
        if not self._anchored or paused or moved or self._late_run >= 3:
            self._anchored = bracketed
            self._anchor = self._last_poll + window / 2
            self._since_anchor = 0
            self._late_run = 0
        elif bracketed and self._since_anchor >= _LEARNING:
            self.period = (self._last_poll + window / 2 - self._anchor) / self._since_anchor
        self._misses = 0
        if self.period == 0.0:
            return
        lag = self._lag()
        if bracketed or not scheduled:
            self._expected = self._last_poll + self.period
            self._first_looks = 0
        else:
            # After a pause nothing tells the phase: the search begins at once.
            self._first_looks = _STEADY_LOOKS + 1 if paused else self._first_looks + 1
            self._expected += self.period - self._earlier(self._first_looks, lag)
        if self._expected + lag <= seen:
            self._expected = seen + self.period - lag

    def _earlier(self, first_looks: int, lag: float) -> float:
        # How much less than a period ahead the next update is looked for after
        # `first_looks` updates in a row were there at the first look: nothing for the
        # first few, then an eighth of a lag, doubling each period, at most half a period.
        if first_looks <= _STEADY_LOOKS:
            return 0.0
        doublings = min(first_looks - _STEADY_LOOKS - 1, 30)
        return min(lag / 8 * (1 << doublings), self.period / 2)

    def _next_wake(self, now: float) -> float:
        idle = now - self._last_update
        period = self.period
        if (
            period == 0.0
            or self.stopped
            or self.ended
            or idle > max(4 * period, 0.02)
        ):
            # Not known yet, or nothing comes: look every millisecond at first, then less
            # often the longer it stays still.
            wait = min(max(idle / 8, _UNKNOWN_POLL), _IDLE_POLL)
            return now + (_UNKNOWN_POLL if period == 0.0 and idle < _IDLE_POLL else wait)
        lag = self._lag()
        due = self._expected + lag
        if due > now:
            return due
        # Not there yet when looked for: look again shortly, and the later it is, the
        # less often.
        self._misses += 1
        return now + min(lag * (1 << min(self._misses // 2, 4)), period / 4)
