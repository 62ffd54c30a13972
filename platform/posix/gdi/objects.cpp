/*
 * Owns the registered objects in one table keyed by their address, which doubles as the handle.
 * Find looks a handle up by value and does not dereference it. The pointer it returns is good only
 * until Release, so callers keep Lock() while using it; the mutex is recursive to allow that.
 */
#include "platform/posix/gdi/objects.h"

#include <unordered_map>

namespace ozmira::platform::gdi {
namespace {

std::unordered_map<const void*, std::unique_ptr<Object>>& Table() {
  static auto* const table = new std::unordered_map<const void*, std::unique_ptr<Object>>;
  return *table;
}

}  // namespace

std::recursive_mutex& Lock() {
  // Never destroyed: objects may still be released by other static destructors.
  static auto* const lock = new std::recursive_mutex;
  return *lock;
}

void* Register(std::unique_ptr<Object> object) {
  if (!object) return nullptr;
  std::lock_guard guard(Lock());
  // Taken before the move, which empties `object`.
  void* handle = object.get();
  Table().emplace(handle, std::move(object));
  return handle;
}

void* RegisterStock(std::unique_ptr<Object> object) {
  // Marked before Register makes the object visible to other threads.
  if (object) object->stock = true;
  return Register(std::move(object));
}

Object* Find(const void* handle) {
  if (!handle) return nullptr;
  std::lock_guard guard(Lock());
  auto found = Table().find(handle);
  return found == Table().end() ? nullptr : found->second.get();
}

void Release(const void* handle) {
  std::lock_guard guard(Lock());
  Table().erase(handle);
}

}  // namespace ozmira::platform::gdi
