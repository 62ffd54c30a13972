// System libraries that the stand-in opens on first use, with dlopen, instead of
// linking them: an application that never shows a window, sends a key or draws a text
// neither pays for loading them nor needs them installed.
//
// Each library has one table of the functions the stand-in calls from it, filled once
// from a list of names, and one accessor that gives the table or null. Null means the
// library, or one of the functions, is not there; the accessor has then said why under
// OZMIRA_DEBUG=1 (once), and its callers take the documented way without it.
#pragma once

#include <optional>
#include <string>

#include "platform/posix/base/system_libraries.h"

namespace ozmira::platform {

// One library, opened by its file name (a soname such as "libX11.so.6") and never
// closed: the functions looked up stay valid for the life of the process.
class SystemLibrary {
 public:
  explicit SystemLibrary(const OptionalLibrary& which);
  SystemLibrary(const SystemLibrary&) = delete;
  SystemLibrary& operator=(const SystemLibrary&) = delete;

  // Looks up `name` into `function`; a missing function is remembered as the failure.
  template <typename Function>
  void Find(const char* name, Function*& function) {
    function = LookUpFunction<Function>(handle_, name);
    if (!function && handle_ && failure_.empty())
      failure_ = std::string(fileName_) + " has no " + name;
  }

  // Empty when the library opened and every function was found; else what went wrong
  // first (dlopen's own message for a library that cannot be loaded).
  const std::string& failure() const { return failure_; }

 private:
  const char* fileName_;
  void* handle_;
  std::string failure_;
};

// Under OZMIRA_DEBUG=1, one line on standard error: what is missing (`failure`) and
// what the process does without it.
void ReportMissingLibrary(const std::string& failure, const char* without);

// The table of a library, filled by `lookUp` (which calls Find for every entry), or
// nothing when anything is missing, which is then reported.
template <typename Table, typename LookUp>
std::optional<Table> LoadFunctionTable(const OptionalLibrary& which, LookUp lookUp) {
  SystemLibrary library(which);
  Table table{};
  lookUp(library, table);
  if (library.failure().empty()) return table;
  ReportMissingLibrary(library.failure(), which.without);
  return std::nullopt;
}

// A table's list of functions is a macro LIST(F) that applies F to every function name
// (as SDL's SDL_x11sym.h lists them). From it:
//
// OZ_DECLARE_FUNCTION_TABLE(Table, LIST) declares `struct Table`, one entry a function,
// typed as the library's header declares it;
#define OZ_FUNCTION_ENTRY(name) decltype(&::name) name;
#define OZ_DECLARE_FUNCTION_TABLE(Table, LIST) \
  struct Table {                               \
    LIST(OZ_FUNCTION_ENTRY)                    \
  };
// OZ_DEFINE_FUNCTION_TABLE(Accessor, Table, which, LIST) defines `const Table* Accessor()`,
// the table of the OptionalLibrary `which`, loaded at the first call, null when missing.
#define OZ_LOOK_UP_FUNCTION(name) library.Find(#name, table.name);
#define OZ_DEFINE_FUNCTION_TABLE(Accessor, Table, which, LIST)                               \
  const Table* Accessor() {                                                                  \
    static const std::optional<Table> loaded = ::ozmira::platform::LoadFunctionTable<Table>( \
        which, [](::ozmira::platform::SystemLibrary& library, Table& table) {                \
          LIST(OZ_LOOK_UP_FUNCTION)                                                          \
        });                                                                                  \
    return loaded ? &*loaded : nullptr;                                                      \
  }

}  // namespace ozmira::platform
