/*
 * Starts a real desktop session for tests and takes it down again. The constructor makes a private
 * runtime folder and hands over to one of three start routines, each of which spawns its programs
 * in process groups of their own, learns the X display to use and waits until a window manager
 * answers there. Logs and sockets live in the runtime folder, and a failed start throws with the
 * end of the log. Stop releases everything in reverse order and serves both the destructor and a
 * constructor that fails halfway.
 */
#include "tests/support/Desktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "tests/support/Process.h"
#include "tests/support/XClient.h"
#include "tests/support/XvfbServer.h"

extern char** environ;

namespace ozmira::test {
namespace {

// Generous: a compositor and its Xwayland start slowly on a loaded machine.
constexpr auto kStartLimit = std::chrono::seconds(60);
// The same limit as kStartLimit, in the plain number that WaitForText takes; change the two
// together.
constexpr int kStartLimitMilliseconds = 60000;

using Clock = std::chrono::steady_clock;

}  // namespace

const char* DesktopKindName(DesktopKind kind) {
  switch (kind) {
    case DesktopKind::Openbox:
      return "openbox";
    case DesktopKind::Weston:
      return "weston";
    case DesktopKind::Mutter:
      return "mutter";
  }
  // Reached only by a value outside the enumeration; without a default label the compiler can warn
  // when a new kind lacks its case.
  return "unknown";
}

namespace {

// Keeps error messages readable: a log of 2500 characters comes back as "..." and the text from
// offset 500 on.
std::string Tail(const std::string& path) {
  std::string text = ReadWholeFile(path);
  if (text.size() > 2000) text = "..." + text.substr(text.size() - 2000);
  return text;
}

// Whether a window manager runs: the root names its check window, and that window names
// itself (EWMH's _NET_SUPPORTING_WM_CHECK).
bool WindowManagerRuns(Display* display) {
  std::vector<long> check =
      LongProperty(display, DefaultRootWindow(display), "_NET_SUPPORTING_WM_CHECK");
  if (check.empty()) return false;
  std::vector<long> self =
      LongProperty(display, static_cast<::Window>(check[0]), "_NET_SUPPORTING_WM_CHECK");
  // Comparing the ids rejects a root property that points at a window which does not name itself.
  return !self.empty() && self[0] == check[0];
}

// Polls `ready` every 20 ms until it holds or the limit passes.
template <typename Ready>
bool WaitUntil(Ready ready) {
  const auto deadline = Clock::now() + kStartLimit;
  while (!ready()) {
    // The limit is looked at only after a failed try, so the condition is tested at least once,
    // and one slow try can overrun the limit.
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

// Waits up to `limit` for the child's exit; false (and the child killed) when it did not.
bool WaitForExit(pid_t child, std::chrono::seconds limit, int* status) {
  const auto deadline = Clock::now() + limit;
  // waitpid gives 0 only while the child still runs; once it has exited, this same call reaps it
  // and fills in the status.
  while (waitpid(child, status, WNOHANG) == 0) {
    if (Clock::now() >= deadline) {
      kill(child, SIGKILL);
      // SIGKILL cannot be ignored, so this blocking wait ends soon and leaves no zombie.
      waitpid(child, status, 0);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// Stops a process group: SIGTERM, then SIGKILL for what is left after a while.
void StopGroup(pid_t leader) {
  // A negative id signals the whole group, which works because Spawn makes each child the leader
  // of a group with its own pid as the id.
  kill(-leader, SIGTERM);
  int status = 0;
  WaitForExit(leader, std::chrono::seconds(10), &status);
  kill(-leader, SIGKILL);  // whatever the leader left behind in its group
}

}  // namespace

// Returns only when the desktop is ready for clients; any failure on the way is thrown as an
// exception after cleaning up.
Desktop::Desktop(DesktopKind kind, int width, int height)
    : kind_(kind), name_(DesktopKindName(kind)) {
  char folder[] = "/tmp/ozmira-desktop-XXXXXX";
  if (!mkdtemp(folder)) throw std::runtime_error("cannot make a runtime folder for " + name_);
  runtimeDir_ = folder;  // mkdtemp makes it 0700, as XDG_RUNTIME_DIR must be
  try {
    switch (kind) {
      case DesktopKind::Openbox:
        StartOpenbox(width, height);
        break;
      case DesktopKind::Weston:
        StartWeston(width, height);
        break;
      case DesktopKind::Mutter:
        StartMutter(width, height);
        break;
    }
  } catch (...) {
    // A destructor does not run for an object whose constructor throws, so processes already
    // started have to be stopped here.
    Stop();
    throw;
  }
}

Desktop::~Desktop() { Stop(); }

// Can be called again without harm, since each resource is cleared once released. The panel's
// connection closes first, while its server still runs, because Xlib by default ends the process
// when it finds a connection broken. The groups then stop last started first, and Xvfb goes after
// the window manager that is its client.
void Desktop::Stop() {
  if (panel_) XCloseDisplay(panel_);
  panel_ = nullptr;
  for (auto it = groups_.rbegin(); it != groups_.rend(); ++it) StopGroup(*it);
  groups_.clear();
  xvfb_.reset();
  if (!runtimeDir_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(runtimeDir_, ignored);
  }
  runtimeDir_.clear();
}

// What a client needs to reach this desktop. The authority file is named only when the start
// routine learned one, which only StartMutter does.
std::vector<std::string> Desktop::Environment() const {
  std::vector<std::string> environment = {"DISPLAY=" + display_};
  if (!authority_.empty()) environment.push_back("XAUTHORITY=" + authority_);
  return environment;
}

// Starts a program in the runtime folder, in its own process group, with its output appended to
// the log. It does not wait for the program; the caller must either add the pid to groups_ for
// Stop or reap it itself.
pid_t Desktop::Spawn(const std::vector<std::string>& argv,
                     const std::vector<std::string>& environment, const std::string& log) const {
  // The caller's entries go before the inherited ones, so that a lookup taking the first match, as
  // glibc's getenv does, finds the caller's DISPLAY and not the test's own.
  std::vector<std::string> entries = environment;
  for (char** entry = environ; *entry; ++entry) entries.emplace_back(*entry);
  std::vector<char*> args, envp;
  std::vector<std::string> argvCopy = argv;
  // Pointers are taken only once the vectors are complete, since growing a vector moves its
  // strings and would leave the pointers dangling.
  for (std::string& a : argvCopy) args.push_back(a.data());
  args.push_back(nullptr);
  for (std::string& e : entries) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
  // Must come after the log is opened as descriptor 1, since the actions run in order and this
  // sends standard error to the same place.
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawn_file_actions_addchdir_np(&actions, runtimeDir_.c_str());
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);  // a group of its own, stopped as one
  pid_t pid = -1;
  int rc = posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // posix_spawnp returns the error number instead of setting errno, hence strerror(rc).
  if (rc != 0)
    throw std::runtime_error(name_ + ": cannot run " + argv[0] +
                             " (scripts/setup.sh installs it): " + std::strerror(rc));
  return pid;
}

// Never returns, so callers go on as if their check had passed. An empty log name leaves out the
// log excerpt.
void Desktop::Fail(const std::string& why, const std::string& log) const {
  throw std::runtime_error(name_ + " did not start: " + why +
                           (log.empty() ? "" : "\n--- end of " + log + ":\n" + Tail(log)));
}

void Desktop::WaitForWindowManager(const std::string& log) {
  Display* display = nullptr;
  bool running = WaitUntil([&] {
    if (!display) {
      // XOpenDisplay finds its credentials through the environment of this process, so the
      // variable has to be set here and not just for children. It stays set afterwards.
      if (!authority_.empty()) setenv("XAUTHORITY", authority_.c_str(), 1);
      // Fails while the server is not yet accepting clients and is tried again at the next poll;
      // once open, the one connection serves the remaining polls.
      display = XOpenDisplay(display_.c_str());
    }
    return display && WindowManagerRuns(display);
  });
  if (display) XCloseDisplay(display);
  if (!running) Fail("no window manager came up on display " + display_, log);
}

void Desktop::StartOpenbox(int width, int height) {
  xvfb_ = std::make_unique<XvfbServer>(std::to_string(width) + "x" + std::to_string(height));
  display_ = xvfb_->display();
  const std::string log = runtimeDir_ + "/openbox.log";
  groups_.push_back(Spawn({"openbox", "--sm-disable"}, {"DISPLAY=" + display_}, log));
  // The panel's strut only means something to a running window manager, so this wait comes before
  // the panel.
  WaitForWindowManager(log);
  PutUpPanel(width);
}

// A dock along the top that reserves its height (_NET_WM_STRUT_PARTIAL), as a desktop's
// panel does; ready once the window manager's work area leaves it out.
void Desktop::PutUpPanel(int width) {
  // The connection stays open in panel_ for the life of the desktop, because the server destroys a
  // client's windows when its connection closes.
  panel_ = XOpenDisplay(display_.c_str());
  if (!panel_) Fail("the panel cannot reach " + display_, "");
  ::Window root = DefaultRootWindow(panel_);
  ::Window panel = XCreateSimpleWindow(panel_, root, 0, 0, static_cast<unsigned>(width),
                                       kPanelHeight, 0, 0, kPanelColour);
  Atom dock = XInternAtom(panel_, "_NET_WM_WINDOW_TYPE_DOCK", False);
  // The type and struts are set before the window is mapped, so that the window manager can read
  // them when it first manages the window.
  XChangeProperty(panel_, panel, XInternAtom(panel_, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                  PropModeReplace, reinterpret_cast<unsigned char*>(&dock), 1);
  // The order is left, right, top, bottom, then a start and end for each side. Only the top is
  // reserved, from x 0 to width - 1, so 0 to 1023 on a 1024 wide screen. Xlib takes 32-bit
  // property items as long, even where long has 64 bits.
  long strut[12] = {0, 0, kPanelHeight, 0, 0, 0, 0, 0, 0, width - 1, 0, 0};
  XChangeProperty(panel_, panel, XInternAtom(panel_, "_NET_WM_STRUT_PARTIAL", False), XA_CARDINAL,
                  32, PropModeReplace, reinterpret_cast<unsigned char*>(strut), 12);
  // The older property holds just the first four numbers, for a window manager that does not read
  // the partial one.
  XChangeProperty(panel_, panel, XInternAtom(panel_, "_NET_WM_STRUT", False), XA_CARDINAL, 32,
                  PropModeReplace, reinterpret_cast<unsigned char*>(strut), 4);
  XStoreName(panel_, panel, "ozmira test panel");
  XMapWindow(panel_, panel);
  XFlush(panel_);
  // A window manager just started may still miss a window mapped meanwhile: shown again
  // every two seconds until its strut is in force.
  auto shown = Clock::now();
  bool reserved = WaitUntil([&] {
    std::vector<long> area = LongProperty(panel_, root, "_NET_WORKAREA");
    // The work area is x, y, width, height for each virtual desktop; the first desktop's y equals
    // the panel's height once the strut counts.
    if (area.size() >= 4 && area[1] == kPanelHeight) return true;
    if (Clock::now() - shown > std::chrono::seconds(2)) {
      XUnmapWindow(panel_, panel);
      XMapWindow(panel_, panel);
      XFlush(panel_);
      shown = Clock::now();
    }
    return false;
  });
  if (!reserved) Fail("openbox did not reserve the panel's strut (_NET_WORKAREA)", "");
}

void Desktop::StartWeston(int width, int height) {
  // Weston's Xwayland listens in the system's X socket folder, which it does not make;
  // a desktop's boot makes it (and any X server run as root does).
  struct stat sockets {};
  if (stat("/tmp/.X11-unix", &sockets) != 0) {
    // The umask cuts down the mode given to mkdir, so chmod sets it again: writable by everyone,
    // with the sticky bit so that users cannot remove each other's sockets.
    if (geteuid() == 0 && mkdir("/tmp/.X11-unix", 01777) == 0) chmod("/tmp/.X11-unix", 01777);
    // Looking again, instead of trusting mkdir's result, also accepts a folder that another
    // process made in the meantime.
    if (stat("/tmp/.X11-unix", &sockets) != 0)
      Fail(
          "/tmp/.X11-unix is missing, where Weston's Xwayland must listen (made at boot, "
          "or by scripts/setup.sh)",
          "");
  }
  const std::string log = runtimeDir_ + "/weston.log";
  groups_.push_back(Spawn({"weston", "--backend=headless-backend.so", "--use-pixman", "--xwayland",
                           "--debug", "--socket=ozmira-test", "--width=" + std::to_string(width),
                           "--height=" + std::to_string(height), "--log=" + log},
                          {"XDG_RUNTIME_DIR=" + runtimeDir_}, log));
  const std::string listening = "xserver listening on display ";
  // Xwayland's display number is not known beforehand, so it is read from the log. The offset
  // found is where the display name begins, and the name runs to the next space or line end.
  std::size_t at = WaitForText(log, listening, kStartLimitMilliseconds);
  if (at == std::string::npos) Fail("its Xwayland never listened", log);
  std::string rest = ReadWholeFile(log).substr(at);
  display_ = rest.substr(0, rest.find_first_of("\r\n "));
  WaitForWindowManager(log);
}

void Desktop::StartMutter(int width, int height) {
  // The command's output goes to a separate file, so that the log's own messages cannot mix with
  // the two values read back.
  const std::string log = runtimeDir_ + "/mutter.log";
  const std::string said = runtimeDir_ + "/x11";
  // Mutter runs the command once its Xwayland is ready, with DISPLAY and XAUTHORITY set;
  // the command tells them and waits to be stopped with the group.
  const std::string tell = "printf '%s\\n%s\\nend\\n' \"$DISPLAY\" \"$XAUTHORITY\" >" + said +
                           ".part && mv " + said + ".part " + said + " && exec sleep 100000";
  groups_.push_back(
      Spawn({"dbus-run-session", "--", "mutter", "--wayland", "--headless", "--virtual-monitor",
             std::to_string(width) + "x" + std::to_string(height), "--wayland-display=ozmira-test",
             "--", "sh", "-c", tell},
            {"XDG_RUNTIME_DIR=" + runtimeDir_}, log));
  // The file appears under this name by a rename, after all three lines are written, so a reader
  // never sees half of it; the closing "end" marks it as complete.
  if (WaitForText(said, "end\n", kStartLimitMilliseconds) == std::string::npos)
    Fail("it never ran its command on Xwayland", log);
  std::istringstream lines(ReadWholeFile(said));
  std::getline(lines, display_);
  // This line may be empty when no XAUTHORITY was set; authority_ then stays empty and is left out
  // of the environment.
  std::getline(lines, authority_);
  WaitForWindowManager(log);
}

// Saves what the compositor itself shows, not what an X client can read, and only for Weston;
// other kinds give false at once. False also means that the tool failed, ran past a minute, left
// no picture, or that the copy failed.
bool Desktop::CompositorScreenshot(const std::string& pngPath) const {
  if (kind_ != DesktopKind::Weston) return false;
  const std::string log = runtimeDir_ + "/screenshooter.log";
  std::error_code ignored;
  // Pictures of earlier calls are removed first, so that the one found afterwards comes from this
  // run.
  for (const auto& entry : std::filesystem::directory_iterator(runtimeDir_, ignored))
    if (entry.path().filename().string().starts_with("wayland-screenshot"))
      std::filesystem::remove(entry.path(), ignored);
  // The tool writes into its working folder, which Spawn sets to the runtime folder searched
  // below. Its pid stays out of groups_ because it is waited for right here.
  pid_t shooter = Spawn({"weston-screenshooter"},
                        {"XDG_RUNTIME_DIR=" + runtimeDir_, "WAYLAND_DISPLAY=ozmira-test"}, log);
  int status = 0;
  if (!WaitForExit(shooter, std::chrono::seconds(60), &status) || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0)
    return false;
  for (const auto& entry : std::filesystem::directory_iterator(runtimeDir_, ignored))
    if (entry.path().filename().string().starts_with("wayland-screenshot")) {
      std::filesystem::copy_file(entry.path(), pngPath,
                                 std::filesystem::copy_options::overwrite_existing, ignored);
      // copy_file clears the error code on success, so only a failed copy gives false here,
      // whatever the removals above reported.
      return !ignored;
    }
  return false;
}

}  // namespace ozmira::test
