#include "tools/cli/BlockProbe.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "shared/SharedData.h"
#include "tools/cli/Formats.h"

namespace ozmira::cli {

BlockProbe ProbeBlock() {
  BlockProbe probe;
  // The name the library opens, in the session's namespace.
  probe.name = "OZ_SharedData";
  HANDLE mapping = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, probe.name.c_str());
  if (!mapping) {
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_NOT_FOUND) {
      probe.exists = true;
      probe.refusal = Printf("cannot be opened for writing (system error %lu)", error);
    }
    return probe;
  }
  probe.exists = true;
  // A mapping tells its size only through a view: the pages it spans.
  void* view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
  MEMORY_BASIC_INFORMATION region{};
  if (view && VirtualQuery(view, &region, sizeof region) == sizeof region)
    probe.size = static_cast<long long>(region.RegionSize);
  if (view) UnmapViewOfFile(view);
  CloseHandle(mapping);
  if (probe.size < static_cast<long long>(kSharedDataSize))
    probe.refusal = Printf("%lld bytes, shorter than the block's %zu", probe.size, kSharedDataSize);
  return probe;
}

}  // namespace ozmira::cli
