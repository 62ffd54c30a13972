// Modules and their embedded resources: LoadLibraryA, FreeLibrary, FindResourceA,
// LoadResource, LockResource, SizeofResource, FreeResource.
//
// The one module there is to load is the library's own file: the file that holds the
// library's code (libOzmiraDev.so, or the program itself when the library is linked in
// statically). Its resources are embedded in that file, in a section of their own that
// is mapped together with the code, so they need no file access at run time.
//
// Module handles are the load address of the file (a test module's: the address of its
// resource directory). Resource handles point into the
// module's resource directory; resource data stays valid and unchanged for as long as the
// module is mapped (for the library's own file: as long as the library's code is).
#pragma once

#include <cerrno>
#include <cstdint>
#include <optional>
#include <span>

#include "platform/posix/types.h"

#ifndef MAKEINTRESOURCE
#define MAKEINTRESOURCE MAKEINTRESOURCEA
#endif

// Resource types; only integer types and integer names are used.
#define RT_BITMAP MAKEINTRESOURCEA(2)
#define RT_ICON MAKEINTRESOURCEA(3)
#define RT_DIALOG MAKEINTRESOURCEA(5)
#define RT_GROUP_ICON MAKEINTRESOURCEA(14)

// Last-error codes of this service. The stand-in's codes are the system's errno values
// (so FormatMessageA gives a fitting text); each stands for the platform's code of the
// same name.
#define ERROR_MOD_NOT_FOUND ENOENT             // no module by that name
#define ERROR_INVALID_HANDLE EBADF             // not a module or resource handle
#define ERROR_RESOURCE_TYPE_NOT_FOUND ENOMSG   // the module has no resource of that type
#define ERROR_RESOURCE_NAME_NOT_FOUND ENODATA  // ... of that type, but none with that id

// Returns the handle of the library's own module and adds one reference to it, or null
// with ERROR_MOD_NOT_FOUND for any other name. Accepted names, compared without regard
// to case: "OzmiraDev.dll" (the platform's name of the library), "OzmiraDev" (the
// platform adds ".dll" to a name without extension) and "libOzmiraDev.so" (the file's
// own name here). A name with a directory part is not accepted: the library loads no
// other file. When the library is a shared object the reference is a real one on it
// (it cannot be unloaded while referenced); every successful call returns the same
// handle. A null name fails with EINVAL.
HMODULE LoadLibraryA(LPCSTR fileName);

// Releases one reference added by LoadLibraryA and returns TRUE. Returns FALSE with
// ERROR_INVALID_HANDLE for a handle LoadLibraryA did not return, and for a module whose
// references have all been released already: an unbalanced call never drops a
// reference that someone else holds.
BOOL FreeLibrary(HMODULE module);

// Finds resource `name` of resource type `type` in `module`. Both are integer ids made
// with MAKEINTRESOURCEA (RT_BITMAP, RT_ICON, RT_DIALOG, RT_GROUP_ICON). Returns null
// with the last error set:
//   - ERROR_RESOURCE_NAME_NOT_FOUND: module null (the program itself, which holds no
//     resources of its own), no resource with that id of that type, or a string name;
//   - ERROR_RESOURCE_TYPE_NOT_FOUND: the module holds no resource of that type, or the
//     type is a string;
//   - ERROR_INVALID_HANDLE: module is not a loaded module's handle.
HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type);

// The resource's data: a handle that LockResource turns into the address of its first
// byte. Null with ERROR_INVALID_HANDLE when `resource` is not a resource of `module`
// (or of any loaded module, when module is null).
HGLOBAL LoadResource(HMODULE module, HRSRC resource);

// The address of the resource's first byte (read-only, at least 4-byte aligned), or
// null when `data` is null.
LPVOID LockResource(HGLOBAL data);

// The resource's size in bytes; 0 with ERROR_INVALID_HANDLE when `resource` is not a
// resource of `module` (or of any module, when module is null).
DWORD SizeofResource(HMODULE module, HRSRC resource);

// Resources need no releasing: returns FALSE (success) and leaves the data valid.
BOOL FreeResource(HGLOBAL data);

namespace ozmira::platform {

// The bytes of a module's resource: found, loaded and locked. Nothing when the module has
// no such resource or its data cannot be loaded (the last error says why).
std::optional<std::span<const std::uint8_t>> ResourceBytes(HMODULE module, LPCSTR name,
                                                           LPCSTR type);

}  // namespace ozmira::platform
