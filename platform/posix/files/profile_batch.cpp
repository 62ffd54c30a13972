/*
 * Collects a thread's profile edits in memory and applies them to the file in one rewrite. A batch
 * is opened when the thread takes the profile's mutex, filled by its writes and closed at the last
 * release, while the file lock is still held. All state is thread-local, so nothing here needs a
 * lock of its own. The same state keeps a save from repeating one refusal for each key.
 */
#include "platform/posix/files/profile_batch.h"

#include <algorithm>
#include <cerrno>
#include <new>
#include <vector>

#include "platform/posix/base/profile_text.h"
#include "platform/posix/files/file_rewrite.h"
#include "platform/posix/kernel/kernel.h"

namespace ozmira::platform {
namespace {

struct Batch {
  std::string path;
  std::vector<ProfileEdit> edits;
};

// A thread owns few mutexes at once, nearly always one.
thread_local std::vector<Batch> batches;

// The saves open on this thread, and the last refusal told within them.
thread_local int savesOpen = 0;
// Holds only the latest reason, without the file name: within a save, reasons A, A, B, A give
// three texts.
thread_local std::string told;

std::vector<Batch>::iterator Find(const std::string& path) {
  return std::find_if(batches.begin(), batches.end(),
                      [&](const Batch& batch) { return batch.path == path; });
}

}  // namespace

void OpenBatch(const std::string& path) { batches.push_back({path, {}}); }

bool AddToBatch(const std::string& path, ProfileEdit edit) {
  auto batch = Find(path);
  if (batch == batches.end()) return false;
  batch->edits.push_back(std::move(edit));
  return true;
}

Refusal CloseBatch(const std::string& path) {
  auto batch = Find(path);
  if (batch == batches.end()) return {};
  std::vector<ProfileEdit> edits = std::move(batch->edits);
  // The batch goes before the rewrite starts, so a failed rewrite drops its edits and later writes
  // no longer find it.
  batches.erase(batch);
  if (edits.empty()) return {};
  try {
    return RewriteFile(path, [&](std::string_view old) -> std::optional<std::string> {
      // Each edit works on the result of the one before, so a key set to 1 and then to 2 ends as
      // 2.
      std::string text(old);
      // Each edit was checked when it was made, so none is refused here.
      for (const ProfileEdit& edit : edits)
        text = *EditProfileText(text, edit.section, edit.key, edit.value);
      return text;
    });
  } catch (const std::bad_alloc&) {
    Refusal refusal;
    refusal.error = ENOMEM;  // its reason, too, would need memory
    return refusal;
  }
}

SaveScope::SaveScope() { ++savesOpen; }

SaveScope::~SaveScope() {
  // Scopes may overlap when a thread has several mutexes open; the reason is forgotten only when
  // the last one closes.
  if (--savesOpen == 0) told.clear();
}

void ReportRefusal(const char* fileName, const Refusal& refusal) {
  try {
    if (savesOpen > 0 && refusal.why == told) return;
    std::string text =
        std::string(fileName ? fileName : "(null)") + ": not written: " + refusal.why + "\n";
    OutputDebugStringA(text.c_str());
    if (savesOpen > 0) told = refusal.why;
  } catch (const std::bad_alloc&) {
    OutputDebugStringA("a profile file was not written: out of memory\n");
  }
}

// Leaves the remembered reason alone; WriteProfileString avoids repeats by calling this only when
// no earlier wait had run out.
void ReportUnlockedWrite(const char* fileName, const Refusal& refusal) {
  try {
    std::string text =
        std::string(fileName ? fileName : "(null)") + ": " + refusal.why + "; writing without it\n";
    OutputDebugStringA(text.c_str());
  } catch (const std::bad_alloc&) {
    OutputDebugStringA("a profile file is written without its lock\n");
  }
}

}  // namespace ozmira::platform
