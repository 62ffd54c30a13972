/* One process of the host-cost benchmark, written in C so that a process that does not
 * load the library carries nothing of it (not even the C++ runtime it needs).
 *
 *   host_cost_probe baseline                    does nothing
 *   host_cost_probe open LIBRARY                dlopen (RTLD_NOW) alone
 *   host_cost_probe load LIBRARY                dlopen, dlsym("OZ_Initialize"), one call
 *   host_cost_probe firstuse LIBRARY EXTRA...   load as above, then dlopen each EXTRA
 *                                               (RTLD_NOW | RTLD_LOCAL, as the library
 *                                               opens its display and font libraries)
 *   host_cost_probe connect LIBRARY             dlopen and dlsym, then the process's first
 *                                               OZ_Initialize
 *   host_cost_probe map                         the least a first connection does:
 *                                               shm_open of the block ("/" +
 *                                               $OZMIRA_NAMESPACE + "OZ_SharedData"), fstat,
 *                                               mmap of its 11792 bytes, close
 *
 * Prints "resident_kB=R private_kB=P load_ns=T": the process's resident memory at the end,
 * the part of it that is the process's own (anonymous pages: relocated tables and data
 * written since loading, heap, stacks; the rest is file pages that every process using
 * the same libraries shares), both from /proc/self/smaps_rollup, and the time the timed
 * steps took: from before dlopen to after OZ_Initialize returned (after dlopen for
 * `open`; only the EXTRA dlopens for `firstuse`; only OZ_Initialize for `connect`; the
 * four calls for `map`; 0 for the baseline). Exit status 0, or 1 when a step failed. */
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

static long long NowNs(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
}

/* The value of the line "key: N kB" of /proc/self/smaps_rollup; -1 without one. */
static long RollupKb(const char* key) {
  char line[256];
  long value = -1;
  size_t length = strlen(key);
  FILE* rollup = fopen("/proc/self/smaps_rollup", "r");
  if (!rollup) return -1;
  while (value < 0 && fgets(line, sizeof line, rollup))
    if (strncmp(line, key, length) == 0 && line[length] == ':')
      sscanf(line + length + 1, "%ld", &value);
  fclose(rollup);
  return value;
}

static void* Open(const char* file) {
  void* library = dlopen(file, RTLD_NOW | RTLD_LOCAL);
  if (!library) fprintf(stderr, "host_cost_probe: %s\n", dlerror());
  return library;
}

typedef void* (*Initialize)(void);

/* dlopen and dlsym("OZ_Initialize"); null when a step failed. */
static Initialize LoadInitialize(const char* file) {
  void* library = Open(file);
  if (!library) return NULL;
  Initialize initialize;
  /* POSIX's way to turn dlsym's object pointer into a function pointer. */
  *(void**)&initialize = dlsym(library, "OZ_Initialize");
  if (!initialize) fprintf(stderr, "host_cost_probe: OZ_Initialize is missing\n");
  return initialize;
}

static int Connect(Initialize initialize) {
  if (initialize()) return 1;
  fprintf(stderr, "host_cost_probe: OZ_Initialize failed\n");
  return 0;
}

/* dlopen, dlsym and one OZ_Initialize; 0 when a step failed. */
static int LoadAndConnect(const char* file) {
  Initialize initialize = LoadInitialize(file);
  return initialize && Connect(initialize);
}

/* shm_open, fstat, mmap and close of the block; 0 when a step failed. */
static int MapBlock(void) {
  char name[256];
  const char* space = getenv("OZMIRA_NAMESPACE");
  snprintf(name, sizeof name, "/%sOZ_SharedData", space ? space : "");
  int fd = shm_open(name, O_RDWR, 0);
  struct stat status;
  if (fd < 0 || fstat(fd, &status) != 0 || status.st_size < 11792) {
    fprintf(stderr, "host_cost_probe: no block %s\n", name);
    return 0;
  }
  void* view = mmap(NULL, 11792, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  close(fd);
  return view != MAP_FAILED;
}

int main(int argc, char** argv) {
  long long loadNs = 0;
  const char* mode = argc >= 2 ? argv[1] : "";
  if (argc == 3 && strcmp(mode, "open") == 0) {
    long long start = NowNs();
    if (!Open(argv[2])) return 1;
    loadNs = NowNs() - start;
  } else if (argc == 3 && strcmp(mode, "load") == 0) {
    long long start = NowNs();
    if (!LoadAndConnect(argv[2])) return 1;
    loadNs = NowNs() - start;
  } else if (argc >= 4 && strcmp(mode, "firstuse") == 0) {
    if (!LoadAndConnect(argv[2])) return 1;
    long long start = NowNs();
    for (int i = 3; i < argc; ++i)
      if (!Open(argv[i])) return 1;
    loadNs = NowNs() - start;
  } else if (argc == 3 && strcmp(mode, "connect") == 0) {
    Initialize initialize = LoadInitialize(argv[2]);
    if (!initialize) return 1;
    long long start = NowNs();
    if (!Connect(initialize)) return 1;
    loadNs = NowNs() - start;
  } else if (argc == 2 && strcmp(mode, "map") == 0) {
    long long start = NowNs();
    if (!MapBlock()) return 1;
    loadNs = NowNs() - start;
  } else if (argc != 2 || strcmp(mode, "baseline") != 0) {
    fprintf(stderr,
            "usage: host_cost_probe baseline | open LIBRARY | load LIBRARY | "
            "firstuse LIBRARY EXTRA... | connect LIBRARY | map\n");
    return 1;
  }
  printf("resident_kB=%ld private_kB=%ld load_ns=%lld\n", RollupKb("Rss"), RollupKb("Anonymous"),
         loadNs);
  return 0;
}
