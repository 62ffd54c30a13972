/* One process of the host-cost benchmark, written in C so that a process that does not
 * load the library carries nothing of it (not even the C++ runtime it needs).
 *
 *   host_cost_probe baseline          does nothing
 *   host_cost_probe load LIBRARY      dlopen (RTLD_NOW), dlsym("OZ_Initialize"), one call
 *
 * Prints "resident_kB=R private_kB=P load_ns=T": the process's resident memory at the end,
 * the part of it that is the process's own (anonymous pages: relocated tables and data
 * written since loading, heap, stacks; the rest is file pages that every process using
 * the same libraries shares), both from /proc/self/smaps_rollup, and the time between before dlopen
 * and after OZ_Initialize returned (0 for the baseline). Exit status 0, or 1 when a step failed. */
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

int main(int argc, char** argv) {
  long long loadNs = 0;
  if (argc == 3 && strcmp(argv[1], "load") == 0) {
    long long start = NowNs();
    void* library = dlopen(argv[2], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
      fprintf(stderr, "host_cost_probe: %s\n", dlerror());
      return 1;
    }
    void* (*initialize)(void);
    /* POSIX's way to turn dlsym's object pointer into a function pointer. */
    *(void**)&initialize = dlsym(library, "OZ_Initialize");
    if (!initialize || !initialize()) {
      fprintf(stderr, "host_cost_probe: OZ_Initialize is missing or failed\n");
      return 1;
    }
    loadNs = NowNs() - start;
  } else if (argc != 2 || strcmp(argv[1], "baseline") != 0) {
    fprintf(stderr, "usage: host_cost_probe baseline | load LIBRARY\n");
    return 1;
  }
  printf("resident_kB=%ld private_kB=%ld load_ns=%lld\n", RollupKb("Rss"), RollupKb("Anonymous"),
         loadNs);
  return 0;
}
