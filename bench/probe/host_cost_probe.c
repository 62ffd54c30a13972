/* One process of the host-cost benchmark, written in C so that a process that does not
 * load the library carries nothing of it (not even the C++ runtime it needs).
 *
 *   host_cost_probe baseline                    does nothing
 *   host_cost_probe open LIBRARY                dlopen (RTLD_NOW) alone
 *   host_cost_probe load LIBRARY                dlopen, dlsym("OZ_Initialize"), one call
 *   host_cost_probe firstuse LIBRARY EXTRA...   load as above, then dlopen each EXTRA
 *                                               (RTLD_NOW | RTLD_LOCAL, as the library
 *                                               opens its display and font libraries)
 *
 * Prints "resident_kB=R private_kB=P load_ns=T": the process's resident memory at the end,
 * the part of it that is the process's own (anonymous pages: relocated tables and data
 * written since loading, heap, stacks; the rest is file pages that every process using
 * the same libraries shares), both from /proc/self/smaps_rollup, and the time the timed
 * steps took: from before dlopen to after OZ_Initialize returned (after dlopen for
 * `open`; only the EXTRA dlopens for `firstuse`; 0 for the baseline). Exit status 0, or 1
 * when a step failed. */
#include <dlfcn.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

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

/* dlopen, dlsym and one OZ_Initialize; 0 when a step failed. */
static int LoadAndConnect(const char* file) {
  void* library = Open(file);
  if (!library) return 0;
  void* (*initialize)(void);
  /* POSIX's way to turn dlsym's object pointer into a function pointer. */
  *(void**)&initialize = dlsym(library, "OZ_Initialize");
  if (!initialize || !initialize()) {
    fprintf(stderr, "host_cost_probe: OZ_Initialize is missing or failed\n");
    return 0;
  }
  return 1;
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
  } else if (argc != 2 || strcmp(mode, "baseline") != 0) {
    fprintf(stderr,
            "usage: host_cost_probe baseline | open LIBRARY | load LIBRARY | "
            "firstuse LIBRARY EXTRA...\n");
    return 1;
  }
  printf("resident_kB=%ld private_kB=%ld load_ns=%lld\n", RollupKb("Rss"), RollupKb("Anonymous"),
         loadNs);
  return 0;
}
