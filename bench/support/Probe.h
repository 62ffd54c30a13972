// Runs one probe process of a benchmark and reads the one line of figures it prints.
#pragma once

#include <string>
#include <vector>

namespace ozbench {

// Runs `program` with `arguments`, in this process's environment, and returns the first
// line it writes to standard output; throws std::runtime_error when it cannot be
// started, writes no line or does not end with status 0.
std::string RunProbe(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace ozbench
