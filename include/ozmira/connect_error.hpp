// How a connection fails: the block's name, why, and the system's error, as a value
// (the primary style) or as an exception for those who prefer one.
#pragma once

// clang-format off
#include "detail/needs_cpp20.hpp"  // first: on an older standard, that alone is said
// clang-format on

#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

#include "block.hpp"

namespace ozmira {

struct ConnectFailure {
  std::string block;  // the name looked for
  BlockRefusal refusal = BlockRefusal::missing;
  // The system's error: ENOENT (ERROR_FILE_NOT_FOUND on Windows) for no driver, EACCES
  // for a block the library does not trust, EINVAL for one too short, or the error of
  // the library's own mapping.
  std::error_code error;
  std::string message;  // one line for the user, naming the block and why
};

// Thrown by ConnectResult::value() when there is no connection.
class ConnectError : public std::system_error {
 public:
  explicit ConnectError(ConnectFailure failure)
      : std::system_error(failure.error, failure.message), failure_(std::move(failure)) {}
  const ConnectFailure& failure() const noexcept { return failure_; }
  const std::string& block() const noexcept { return failure_.block; }

 private:
  ConnectFailure failure_;
};

}  // namespace ozmira
