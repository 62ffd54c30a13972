/* Prints the current handset's pointer position and the buttons it holds, five times a
 * second for a few seconds (3, or the number of seconds given), then exits.
 * Start ozmira-driver first: without one it says so in one line and exits 1, having
 * looked before connecting, so that the library's message box never waits for a user. */
#define _POSIX_C_SOURCE 200809L
#include <OzmiraDevProbe.h>
/* After the probe, which needs the feature macro above as every POSIX header does. */
#include <OzmiraDev.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

/* The outputs of OZ_GetButtons, in argument order, by the names the tools use. */
static const char* const kButtonNames[12] = {"button1", "button2", "button3",  "button4",
                                             "centre",  "button6", "button7",  "button8",
                                             "button9", "discard", "button11", "button12"};

static void PrintCurrentHandset(void) {
  int user = OZ_GetCurrentUser();
  unsigned char p[12] = {0};
  OZ_GetButtons(&p[0], &p[1], &p[2], &p[3], &p[4], &p[5], &p[6], &p[7], &p[8], &p[9], &p[10],
                &p[11], user);
  printf("user %d: x %.1f y %.1f buttons:", user, OZ_GetX(user), OZ_GetY(user));
  int none = 1;
  for (int i = 0; i < 12; ++i) {
    if (p[i]) {
      printf(" %s", kButtonNames[i]);
      none = 0;
    }
  }
  printf("%s\n", none ? " none" : "");
}

int main(int argc, char** argv) {
  char* end = NULL;
  long seconds = argc > 1 ? strtol(argv[1], &end, 10) : 3;
  if (argc > 2 || (end && *end) || seconds < 1 || seconds > 3600) {
    fputs("usage: position_c [SECONDS, 1 to 3600, default 3]\n", stderr);
    return 2;
  }
  ozmira_block_look look;
  if (!ozmira_look_at_block(&look)) {
    fprintf(stderr, "position_c: %s\n", look.reason);
    return 1;
  }
  if (!OZ_Initialize()) return 1; /* the block went meanwhile: the library has said why */
  const struct timespec pause = {0, 200 * 1000 * 1000};
  for (int i = 0; i < 5 * seconds; ++i) {
    PrintCurrentHandset();
    fflush(stdout);
    nanosleep(&pause, NULL);
  }
  return 0;
}
