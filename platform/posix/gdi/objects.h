// The graphics engine's objects behind their handles. A handle is the address of its
// object, but every call looks it up in the table of live objects first, so a stale or
// foreign handle is refused instead of followed.
#pragma once

#include <memory>
#include <mutex>

#include "platform/posix/types.h"

namespace ozmira::platform::gdi {

enum class Kind { DeviceContext, Bitmap, Brush, Font, Region, Icon };

struct Object {
  explicit Object(Kind objectKind) : kind(objectKind) {}
  virtual ~Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const Kind kind;
  bool stock = false;  // lives as long as the process; DeleteObject leaves it
  int selections = 0;  // contexts it is selected into; it cannot be deleted meanwhile
};

// Serialises every call of the engine. Recursive, so that one call can use another.
std::recursive_mutex& Lock();

// Takes ownership and returns the handle. Null when `object` is null.
void* Register(std::unique_ptr<Object> object);
// Same as Register, for objects that are never released.
void* RegisterStock(std::unique_ptr<Object> object);
// The live object of that handle, or null.
Object* Find(const void* handle);
// Destroys a registered object.
void Release(const void* handle);

// The live object of that handle and kind, or null.
template <class T>
T* Find(const void* handle) {
  Object* object = Find(handle);
  return object && object->kind == T::kKind ? static_cast<T*>(object) : nullptr;
}

template <class Handle, class T>
Handle Register(std::unique_ptr<T> object) {
  return static_cast<Handle>(Register(std::unique_ptr<Object>(std::move(object))));
}

}  // namespace ozmira::platform::gdi
