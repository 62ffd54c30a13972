/* The current handset's pointer position, once: a Windows application of OzmiraDev.dll,
 * built against the unpacked Windows zip (docs/windows.md). Start the driver first. */
#include <OzmiraDev.h>
#include <stdio.h>

int main(void) {
  if (!OZ_Initialize()) return 1; /* the user has been told why, in a box */
  int user = OZ_GetCurrentUser();
  printf("user %d: x %.1f y %.1f\n", user, OZ_GetX(user), OZ_GetY(user));
  return 0;
}
