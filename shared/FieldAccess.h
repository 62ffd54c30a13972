// Single loads and stores of a field's own width, the only way either side of the
// block touches a scalar field.
//
// Every access goes through std::atomic_ref with relaxed order, so the compiler can
// neither split a field into smaller accesses nor merge or elide accesses: the other
// process, which rewrites the block concurrently, never sees half a value, and neither
// do we. A request flag is raised with a release store so that the driver cannot see
// it before the request's parameters (a plain store on x86).
#pragma once

#include <atomic>
#include <cstdint>

namespace ozmira {

template <class T>
T Load(T& field) {
  return std::atomic_ref<T>(field).load(std::memory_order_relaxed);
}

template <class T>
void Store(T& field, T value) {
  std::atomic_ref<T>(field).store(value, std::memory_order_relaxed);
}

inline void RaiseFlag(std::uint8_t& flag) {
  std::atomic_ref<std::uint8_t>(flag).store(1, std::memory_order_release);
}

// The driver's side: a flag is read with acquire order so that the request's
// parameters, stored before it, are seen.
inline bool IsFlagRaised(std::uint8_t& flag) {
  return std::atomic_ref<std::uint8_t>(flag).load(std::memory_order_acquire) != 0;
}

}  // namespace ozmira
