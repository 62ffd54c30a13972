// The names of the session's objects that a Windows driver holds while it runs.
#pragma once

namespace ozmira::driver {

// The library opens "OZ_SharedData" without a prefix, which names it in the namespace
// of the caller's session: the driver creates it there, explicitly.
inline constexpr char kBlockName[] = "Local\\OZ_SharedData";
// Held by the live driver for as long as it runs: the mapping itself outlives a driver
// while a client keeps it open, so its existence alone proves nothing.
inline constexpr char kDriverMutexName[] = "Local\\OZ_SharedData.driver";
// Set by `ozmira-driver --stop`: the running driver ends as on Ctrl-C.
inline constexpr char kStopEventName[] = "Local\\OZ_SharedData.stop";

}  // namespace ozmira::driver
