// without-libraries [--only NAME]... PROGRAM [ARGUMENT...]: runs PROGRAM where X11,
// XTest, FreeType and fontconfig cannot be found, as on a headless server that never
// installed them; with --only, just the libraries named (libX11.so, libXtst.so,
// libfreetype.so, libfontconfig.so), as on a desktop that lacks one of them.
//
// In a mount namespace of its own (a user namespace too, when not run as root), every
// system library folder that holds one of them is replaced by a folder of links to all
// of its other entries. The libraries' files are then simply not there: dlopen, the
// loader's cache and its default folders all find nothing, while everything else (the C
// and C++ runtimes, libpng, zlib) loads as usual. Nothing outside the process and its
// children sees a difference; the shared-memory folder and the rest of the file system
// are the same.
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The file names (and their versioned links) that may disappear; all of them unless
// --only chooses.
constexpr std::array<const char*, 4> kHideable = {"libX11.so", "libXtst.so", "libfreetype.so",
                                                  "libfontconfig.so"};
std::vector<std::string> hidden;
// Where Debian keeps libraries; /lib is a link to /usr/lib on a merged system.
constexpr std::array<const char*, 5> kLibraryFolders = {
    "/usr/lib/x86_64-linux-gnu", "/lib/x86_64-linux-gnu", "/usr/lib", "/lib", "/usr/local/lib"};

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "without-libraries: %s: %s\n", what.c_str(), std::strerror(errno));
  std::exit(125);
}

bool IsHidden(const std::string& name) {
  for (const std::string& prefix : hidden)
    if (name.rfind(prefix + ".", 0) == 0 || name == prefix) return true;
  return false;
}

bool IsHideable(const std::string& name) {
  for (const char* hideable : kHideable)
    if (name == hideable) return true;
  return false;
}

void WriteFile(const char* path, const std::string& text) {
  std::ofstream file(path);
  file << text;
  if (!file.flush()) Fail(std::string("writing ") + path);
}

// A mount namespace where this process may mount; as an ordinary user through a user
// namespace in which it is root.
void EnterOwnMountNamespace() {
  if (geteuid() == 0) {
    if (unshare(CLONE_NEWNS) != 0) Fail("unshare");
  } else {
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) Fail("unshare (user namespace)");
    WriteFile("/proc/self/setgroups", "deny");
    WriteFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1");
    WriteFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1");
  }
  // Mounts made here stay here.
  if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) Fail("making / private");
}

bool HoldsHidden(const fs::path& folder) {
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error))
    if (IsHidden(entry.path().filename().string())) return true;
  return false;
}

// Replaces `folder` by links to its entries but the hidden ones. `work` is a private
// scratch folder: the original is kept reachable under work/original-N.
void HideIn(const fs::path& folder, const fs::path& work, int number) {
  const fs::path original = work / ("original-" + std::to_string(number));
  const fs::path links = work / ("links-" + std::to_string(number));
  fs::create_directory(original);
  fs::create_directory(links);
  if (mount(folder.c_str(), original.c_str(), nullptr, MS_BIND, nullptr) != 0)
    Fail("binding " + folder.string());
  for (const fs::directory_entry& entry : fs::directory_iterator(original)) {
    const std::string name = entry.path().filename().string();
    if (!IsHidden(name)) fs::create_symlink(original / name, links / name);
  }
  if (mount(links.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) != 0)
    Fail("binding over " + folder.string());
}

pid_t program = 0;

void PassOn(int stop) { kill(program, stop); }

// In the child: the namespace, the folders of links, then the program.
[[noreturn]] void RunHidden(const fs::path& work, char** argv) {
  // The program must not outlive this launcher, whatever ends it (a test's SIGKILL).
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  EnterOwnMountNamespace();
  // The scratch folder gets a file system of its own, which goes with the namespace.
  if (mount("tmpfs", work.c_str(), "tmpfs", 0, "mode=0755") != 0) Fail("mounting scratch");
  std::set<fs::path> done;
  int number = 0;
  for (const char* candidate : kLibraryFolders) {
    std::error_code error;
    const fs::path folder = fs::canonical(candidate, error);
    if (error || !done.insert(folder).second || !HoldsHidden(folder)) continue;
    HideIn(folder, work, number++);
  }
  execvp(argv[0], argv);
  Fail(std::string("starting ") + argv[0]);
}

}  // namespace

int main(int argc, char** argv) {
  int first = 1;
  for (; first + 1 < argc && std::strcmp(argv[first], "--only") == 0; first += 2) {
    if (!IsHideable(argv[first + 1])) {
      std::fprintf(stderr,
                   "without-libraries: --only takes one of libX11.so, libXtst.so, "
                   "libfreetype.so, libfontconfig.so\n");
      return 2;
    }
    hidden.emplace_back(argv[first + 1]);
  }
  if (first >= argc) {
    std::fprintf(stderr, "usage: without-libraries [--only NAME]... PROGRAM [ARGUMENT...]\n");
    return 2;
  }
  if (hidden.empty()) hidden.assign(kHideable.begin(), kHideable.end());
  // The mount point is made out here, so that it can be removed when the program ends.
  std::string scratch = (fs::temp_directory_path() / "without-libraries.XXXXXX").string();
  if (!mkdtemp(scratch.data())) Fail("making a scratch folder");
  const pid_t child = fork();
  if (child < 0) Fail("fork");
  if (child == 0) RunHidden(scratch, argv + first);
  // A stop asked of this process (Ctrl-C, a test's SIGTERM) is passed on to the
  // program, which ends as it would alone; this one then reports how it ended.
  program = child;
  for (int stop : {SIGINT, SIGTERM, SIGHUP}) signal(stop, PassOn);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  rmdir(scratch.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
