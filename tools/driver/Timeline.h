// The time of what the driver plays, a scenario or a recording, apart from the clock's:
// it stands still until the play begins (at once, or when the first client connects),
// while a test has paused it, and moves on by a step a test asks for. Its unit is the
// caller's: update steps for the simulation, microseconds for a replay.
#pragma once

namespace ozmira::driver {

class Timeline {
 public:
  // The play's time at the clock's `now` (which never goes back).
  double At(double now) const { return running() ? played_ + (now - since_) : played_; }
  bool running() const { return begun_ && !paused_; }

  void Begin(double now) { Settle(now), begun_ = true; }
  void Pause(double now) { Settle(now), paused_ = true; }
  void Resume(double now) { Settle(now), paused_ = false; }
  void Step(double amount) { played_ += amount; }

 private:
  // From `now` on the time counts from what it is at `now`.
  void Settle(double now) {
    played_ = At(now);
    since_ = now;
  }

  bool begun_ = false, paused_ = false;
  double played_ = 0;  // the time played up to `since_`
  double since_ = 0;   // of the clock, when the play last began or stood still
};

}  // namespace ozmira::driver
