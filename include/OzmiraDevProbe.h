/* OzmiraDevProbe.h: a look at the driver's block before OZ_Initialize, for C (C99 and
 * later) and C++. OZ_Initialize shows a modal message box when it cannot connect, which
 * on a desktop waits for the user; a program that looks first can say why in one line
 * and end at once. Header-only: it adds no export and needs no library, only the
 * platform's shared-memory calls (POSIX shm_open and fstat, -lrt with a C library older
 * than glibc 2.34; on Windows OpenFileMappingA, MapViewOfFile and VirtualQuery).
 *
 *   ozmira_block_look look;
 *   if (!ozmira_look_at_block(&look)) {
 *     fprintf(stderr, "position: %s\n", look.reason);
 *     return 1;
 *   }
 *   OZ_Initialize();
 *
 * The rule is the library's own (the C++ API's ozmira::probe_block judges alike):
 *   - the name: on POSIX "/" + $OZMIRA_NAMESPACE + "OZ_SharedData" (the namespace empty
 *     when unset); on Windows "OZ_SharedData" in the session's namespace;
 *   - the block must open for reading and writing;
 *   - POSIX: it must be owned by the effective user or by root, and neither its group
 *     nor others may write it (the block carries the pointer and the buttons of the
 *     user's session: one that someone else planted or could rewrite is not trusted);
 *   - it must hold at least 11792 bytes (on Windows: the pages a view of it spans).
 * A block that passes may still go in the moment before OZ_Initialize opens it; the
 * library then says so in its box as ever.
 *
 * On POSIX in a strict ISO C mode (-std=c11), include this header first, or define
 * _POSIX_C_SOURCE 200809L (or another feature macro that declares shm_open) before any
 * header. */
#ifndef OZMIRADEV_PROBE_H
#define OZMIRADEV_PROBE_H

/* A strict ISO C mode (-std=c99, -std=c11) declares nothing of POSIX by itself; the
 * compiler's own modes (gnu11, the default) declare shm_open already. */
#if !defined(_WIN32) && defined(__STRICT_ANSI__) && !defined(_POSIX_C_SOURCE) && \
    !defined(_XOPEN_SOURCE) && !defined(_GNU_SOURCE) && !defined(_DEFAULT_SOURCE)
#define _POSIX_C_SOURCE 200809L
#endif

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#if defined(_WIN32)
#include <windows.h>
#else
#include <errno.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* The number of bytes the library maps. */
#define OZMIRA_BLOCK_SIZE 11792L

/* Why OZ_Initialize would not connect to the block. */
typedef enum ozmira_block_refusal {
  ozmira_block_accepted = 0,  /* it would connect */
  ozmira_block_missing,       /* no block under the name: no driver is running */
  ozmira_block_unopenable,    /* there, but it cannot be opened for reading and writing */
  ozmira_block_foreign_owner, /* owned by another user, neither us nor root */
  ozmira_block_others_write,  /* group or others may write it */
  ozmira_block_too_short      /* fewer than OZMIRA_BLOCK_SIZE bytes */
} ozmira_block_refusal;

typedef struct ozmira_block_look {
  ozmira_block_refusal refusal;
  char name[256];   /* the name looked for */
  char reason[512]; /* one line: "no driver is running (no block /OZ_SharedData)" */
} ozmira_block_look;

#if defined(_WIN32)

static inline void ozmira_probe_system_text_(unsigned long code, char* text, size_t size) {
  DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, NULL,
                                (DWORD)code, 0, text, (DWORD)size, NULL);
  while (length > 0 && (text[length - 1] == '\r' || text[length - 1] == '\n' ||
                        text[length - 1] == ' ' || text[length - 1] == '.'))
    text[--length] = '\0';
  if (length == 0) snprintf(text, size, "system error %lu", code);
}

static inline ozmira_block_refusal ozmira_probe_look_(ozmira_block_look* look, long long* size) {
  HANDLE mapping;
  void* view;
  MEMORY_BASIC_INFORMATION region;
  char text[256];
  snprintf(look->name, sizeof look->name, "%s", "OZ_SharedData");
  mapping = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, look->name);
  if (!mapping) {
    DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND) return ozmira_block_missing;
    ozmira_probe_system_text_(code, text, sizeof text);
    snprintf(look->reason, sizeof look->reason, "the block %s cannot be opened: %s", look->name,
             text);
    return ozmira_block_unopenable;
  }
  /* A mapping tells its size only through a view: the pages it spans. */
  *size = 0;
  view = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
  if (view && VirtualQuery(view, &region, sizeof region) == sizeof region)
    *size = (long long)region.RegionSize;
  if (view) UnmapViewOfFile(view);
  CloseHandle(mapping);
  return *size < OZMIRA_BLOCK_SIZE ? ozmira_block_too_short : ozmira_block_accepted;
}

#else

static inline ozmira_block_refusal ozmira_probe_look_(ozmira_block_look* look, long long* size) {
  const char* space = getenv("OZMIRA_NAMESPACE");
  struct stat info;
  int fd, readWriteError, known, statError;
  snprintf(look->name, sizeof look->name, "/%s%s", space ? space : "", "OZ_SharedData");
  /* The library opens it read-write; a block it may only read is refused as well. */
  fd = shm_open(look->name, O_RDWR, 0);
  readWriteError = fd < 0 ? errno : 0;
  if (fd < 0) fd = shm_open(look->name, O_RDONLY, 0);
  if (fd < 0) {
    if (errno == ENOENT) return ozmira_block_missing;
    snprintf(look->reason, sizeof look->reason, "the block %s cannot be opened: %s", look->name,
             strerror(readWriteError));
    return ozmira_block_unopenable;
  }
  known = fstat(fd, &info) == 0;
  statError = errno;
  close(fd);
  if (!known || readWriteError) {
    snprintf(look->reason, sizeof look->reason, "the block %s cannot be opened: %s", look->name,
             strerror(known ? readWriteError : statError));
    return ozmira_block_unopenable;
  }
  if (info.st_uid != geteuid() && info.st_uid != 0) {
    snprintf(look->reason, sizeof look->reason,
             "the block %s is owned by user %lu, neither you nor root", look->name,
             (unsigned long)info.st_uid);
    return ozmira_block_foreign_owner;
  }
  if (info.st_mode & (S_IWGRP | S_IWOTH)) {
    snprintf(look->reason, sizeof look->reason, "group or others may write the block %s",
             look->name);
    return ozmira_block_others_write;
  }
  *size = (long long)info.st_size;
  return *size < OZMIRA_BLOCK_SIZE ? ozmira_block_too_short : ozmira_block_accepted;
}

#endif

/* Looks at the block as OZ_Initialize would judge it: 1 when it would connect, else 0
 * with `look->reason` saying why in one line. Fills `look` either way; opens nothing it
 * keeps and shows nothing. */
static inline int ozmira_look_at_block(ozmira_block_look* look) {
  long long size = 0;
  look->reason[0] = '\0';
  look->refusal = ozmira_probe_look_(look, &size);
  /* The other refusals are said where they are found. */
  if (look->refusal == ozmira_block_accepted)
    snprintf(look->reason, sizeof look->reason, "the block %s is there", look->name);
  else if (look->refusal == ozmira_block_missing)
    snprintf(look->reason, sizeof look->reason, "no driver is running (no block %s)", look->name);
  else if (look->refusal == ozmira_block_too_short)
    snprintf(look->reason, sizeof look->reason, "the block %s has %lld bytes, fewer than %ld",
             look->name, size, OZMIRA_BLOCK_SIZE);
  return look->refusal == ozmira_block_accepted;
}

#ifdef __cplusplus
}
#endif

#endif /* OZMIRADEV_PROBE_H */
