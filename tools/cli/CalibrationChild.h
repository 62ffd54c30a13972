// OZ_Calibration run where the tool can stop it at any moment. On POSIX it runs in a
// child process, which ignores Ctrl-C and SIGTERM (the tool answers those) and writes
// the calibration's debug texts into a pipe, so that the tool learns each phase; the
// tool stops it between two writes of the profile file, never inside one. On Windows it
// runs in the tool's own process, to its end (posix/, win32/).
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace ozmira::cli {

class CalibrationChild {
 public:
  // Starts the calibration; false (with `error`) when it could not be started.
  bool Start(std::string& error);
  CalibrationChild();
  // Stops a calibration still running.
  ~CalibrationChild();
  CalibrationChild(const CalibrationChild&) = delete;
  CalibrationChild& operator=(const CalibrationChild&) = delete;

  // Waits up to `milliseconds` for output of the calibration; the whole lines that came
  // (its debug texts, and any message it wrote), without their line breaks. Returns
  // early when a signal arrives.
  std::vector<std::string> ReadLines(int milliseconds);
  // Whether its debug texts come through ReadLines, telling each phase as it comes.
  static bool TellsPhases();
  // Whether the calibration has ended by itself.
  bool Ended();
  // Ends it now, between two writes of the profile file.
  void Stop();

 private:
  struct Process;
  std::unique_ptr<Process> process_;
};

}  // namespace ozmira::cli
