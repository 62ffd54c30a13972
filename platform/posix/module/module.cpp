#include "platform/posix/module/module.h"

#include <dlfcn.h>
#include <strings.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "platform/posix/base/resource_directory.h"
#include "platform/posix/kernel/kernel.h"
#include "platform/posix/kernel/no_exceptions.h"
#include "platform/testing.h"

// The linker's bounds of the section "ozmira_rsrc" in the file that holds this code; the
// library's resource directory is the section's only content.
extern "C" const std::uint8_t __start_ozmira_rsrc[];
extern "C" const std::uint8_t __stop_ozmira_rsrc[];

namespace ozmira {

namespace resources {
// Defined by the generated resource file, which puts it into the section. Naming it here
// makes a static link take that file along with this one.
extern const std::uint8_t kSection[];
}  // namespace resources

namespace {

[[gnu::used]] const void* const kSectionMember = resources::kSection;

struct Module {
  std::vector<std::uint8_t> storage;  // a test module's own copy of its directory
  std::vector<platform::ResourceEntry> entries;
  std::span<const std::uint8_t> bytes;

  const platform::ResourceEntry* EntryOf(HRSRC resource) const {
    auto* entry = reinterpret_cast<const platform::ResourceEntry*>(resource);
    // Compared as addresses of the entries, so a stray handle is never dereferenced.
    for (const platform::ResourceEntry& candidate : entries)
      if (&candidate == entry) return entry;
    return nullptr;
  }
};

Module ReadOwnModule() {
  Module module;
  module.bytes = {__start_ozmira_rsrc, __stop_ozmira_rsrc};
  // A malformed section would be a build fault; the module then holds no resources.
  module.entries = platform::ReadResourceDirectory(module.bytes)
                       .value_or(std::vector<platform::ResourceEntry>{});
  return module;
}

// The handle of the library's own module: the load address of the file holding its code.
HMODULE OwnHandle() {
  Dl_info info{};
  if (dladdr(__start_ozmira_rsrc, &info) && info.dli_fbase)
    return static_cast<HMODULE>(info.dli_fbase);
  return reinterpret_cast<HMODULE>(const_cast<std::uint8_t*>(__start_ozmira_rsrc));
}

struct Modules {
  Modules() { loaded[own] = std::make_unique<Module>(ReadOwnModule()); }

  std::mutex mutex;
  const HMODULE own = OwnHandle();
  std::map<HMODULE, std::unique_ptr<Module>> loaded;
  // One entry per reference LoadLibraryA added: the dlopen handle that holds it, or null
  // when the library's code is part of the program, which cannot be unloaded.
  std::vector<void*> ownReferences;
  bool ownLoadable = true;
};

Modules& TheModules() {
  static Modules modules;
  return modules;
}

// A reference on the shared object holding this code, or null when the code is part of
// the program itself (dlopen finds no object of that file name to add a reference to).
void* ReferenceOwnFile() {
  Dl_info info{};
  if (!dladdr(__start_ozmira_rsrc, &info) || !info.dli_fname || !*info.dli_fname) return nullptr;
  return dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
}

bool IsLibraryName(const char* name) {
  for (const char* known : {"OzmiraDev.dll", "OzmiraDev", "libOzmiraDev.so"})
    if (strcasecmp(name, known) == 0) return true;
  return false;
}

// The module that holds `resource`: `module` itself when given, else whichever does.
const platform::ResourceEntry* FindEntry(Modules& modules, HMODULE module, HRSRC resource,
                                         const Module** owner) {
  for (const auto& [handle, candidate] : modules.loaded) {
    if (module && handle != module) continue;
    if (const platform::ResourceEntry* entry = candidate->EntryOf(resource)) {
      *owner = candidate.get();
      return entry;
    }
  }
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}

std::uint16_t IntegerId(LPCSTR name) {
  return static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(name));
}

}  // namespace

}  // namespace ozmira

using ozmira::Module;
using ozmira::Modules;
using ozmira::TheModules;
using ozmira::platform::ResourceEntry;

HMODULE LoadLibraryA(LPCSTR fileName) {
  if (!fileName) {
    SetLastError(EINVAL);
    return nullptr;
  }
  return ozmira::platform::WithoutExceptions<HMODULE>(nullptr, [fileName]() -> HMODULE {
    Modules& modules = TheModules();
    std::lock_guard lock(modules.mutex);
    if (!modules.ownLoadable || !ozmira::IsLibraryName(fileName)) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return nullptr;
    }
    modules.ownReferences.push_back(ozmira::ReferenceOwnFile());
    return modules.own;
  });
}

BOOL FreeLibrary(HMODULE module) {
  Modules& modules = TheModules();
  std::lock_guard lock(modules.mutex);
  if (!module || module != modules.own || modules.ownReferences.empty()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  void* reference = modules.ownReferences.back();
  modules.ownReferences.pop_back();
  // The program's own reference on the library keeps it mapped: this one is never the last.
  if (reference) dlclose(reference);
  return TRUE;
}

HRSRC FindResourceA(HMODULE module, LPCSTR name, LPCSTR type) {
  Modules& modules = TheModules();
  std::lock_guard lock(modules.mutex);
  if (!module) {
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
  }
  auto found = modules.loaded.find(module);
  if (found == modules.loaded.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (!IS_INTRESOURCE(type)) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
  }
  const std::vector<ResourceEntry>& entries = found->second->entries;
  const std::uint16_t typeId = ozmira::IntegerId(type);
  if (std::none_of(entries.begin(), entries.end(),
                   [&](const ResourceEntry& entry) { return entry.type == typeId; })) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
  }
  if (IS_INTRESOURCE(name)) {
    const std::uint16_t id = ozmira::IntegerId(name);
    for (const ResourceEntry& entry : entries)
      if (entry.type == typeId && entry.id == id)
        return reinterpret_cast<HRSRC>(const_cast<ResourceEntry*>(&entry));
  }
  SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return nullptr;
}

HGLOBAL LoadResource(HMODULE module, HRSRC resource) {
  Modules& modules = TheModules();
  std::lock_guard lock(modules.mutex);
  const Module* owner = nullptr;
  const ResourceEntry* entry = ozmira::FindEntry(modules, module, resource, &owner);
  if (!entry) return nullptr;
  return const_cast<std::uint8_t*>(owner->bytes.data() + entry->offset);
}

LPVOID LockResource(HGLOBAL data) { return data; }

DWORD SizeofResource(HMODULE module, HRSRC resource) {
  Modules& modules = TheModules();
  std::lock_guard lock(modules.mutex);
  const Module* owner = nullptr;
  const ResourceEntry* entry = ozmira::FindEntry(modules, module, resource, &owner);
  return entry ? entry->size : 0;
}

BOOL FreeResource(HGLOBAL) { return FALSE; }

namespace ozmira::platform {

std::optional<std::span<const std::uint8_t>> ResourceBytes(HMODULE module, LPCSTR name,
                                                           LPCSTR type) {
  HRSRC resource = FindResourceA(module, name, type);
  if (!resource) return std::nullopt;
  HGLOBAL loaded = LoadResource(module, resource);
  const void* data = loaded ? LockResource(loaded) : nullptr;
  if (!data) return std::nullopt;
  return std::span<const std::uint8_t>(static_cast<const std::uint8_t*>(data),
                                       SizeofResource(module, resource));
}

}  // namespace ozmira::platform

namespace ozmira::testing {

HINSTANCE RegisterTestModule(const std::vector<TestResource>& resources) {
  std::vector<platform::ResourceItem> items;
  for (const TestResource& resource : resources) {
    if (resource.type > 0xFFFF || resource.id > 0xFFFF) return nullptr;
    items.push_back({static_cast<std::uint16_t>(resource.type),
                     static_cast<std::uint16_t>(resource.id), resource.bytes});
  }
  std::optional<std::vector<std::uint8_t>> directory = platform::WriteResourceDirectory(items);
  if (!directory) return nullptr;
  auto module = std::make_unique<Module>();
  module->storage = std::move(*directory);
  module->bytes = module->storage;
  module->entries = platform::ReadResourceDirectory(module->bytes)
                        .value_or(std::vector<platform::ResourceEntry>{});
  auto handle = reinterpret_cast<HINSTANCE>(module->storage.data());
  Modules& modules = TheModules();
  std::lock_guard lock(modules.mutex);
  modules.loaded[handle] = std::move(module);
  return handle;
}

void ReleaseTestModule(HINSTANCE module) {
  Modules& modules = TheModules();
  std::lock_guard lock(modules.mutex);
  if (module != modules.own) modules.loaded.erase(module);
}

int LibraryReferences() {
  Modules& modules = TheModules();
  std::lock_guard lock(modules.mutex);
  return static_cast<int>(modules.ownReferences.size());
}

void SetLibraryLoadable(bool loadable) {
  Modules& modules = TheModules();
  std::lock_guard lock(modules.mutex);
  modules.ownLoadable = loadable;
}

}  // namespace ozmira::testing
