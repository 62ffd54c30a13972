// OZ_Initialize: connect to the driver process's block.
#include "OzmiraDev.h"
#include "platform/win32.h"
#include "shared/ReportSystemError.h"
#include "shared/SharedView.h"

namespace ozmira {
std::atomic<SharedData*> SharedView{nullptr};
}

using namespace ozmira;

extern "C" void* OZ_Initialize() {
  HANDLE mapping = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, "OZ_SharedData");
  if (!mapping) {
    // An earlier view, if any, stays current.
    ReportSystemError("Could not open file mapping - Ozmira is not running");
    return nullptr;
  }
  void* view = MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, kSharedDataSize);
  SharedView.store(static_cast<SharedData*>(view), std::memory_order_release);
  if (!view) {
    ReportSystemError("Could not map view of file ");
    CloseHandle(mapping);
    return nullptr;
  }
  // The view keeps the block alive on its own; the handle serves nothing more, and
  // closing it keeps repeated connections from piling up open handles.
  CloseHandle(mapping);
  return view;
}
