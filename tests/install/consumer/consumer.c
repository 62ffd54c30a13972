/* An application from outside the project, in C: it connects to the running driver,
 * having looked first at the block, reads a value and stops the motor, the one export
 * with C++ linkage. Built against an installed OzmiraDev by CMake's find_package, by
 * pkg-config and by hand. */
#include <OzmiraDev.h>
#include <OzmiraDevProbe.h>
#include <stdio.h>

int main(void) {
  printf("OzmiraDev %d.%d.%d\n", OZMIRADEV_VERSION_MAJOR, OZMIRADEV_VERSION_MINOR,
         OZMIRADEV_VERSION_PATCH);
  ozmira_block_look look;
  if (!ozmira_look_at_block(&look)) {
    fprintf(stderr, "consumer: %s\n", look.reason);
    return 1;
  }
  if (!OZ_Initialize()) return 1;
  printf("current user %d\n", OZ_GetCurrentUser());
  printf("motor stop returned %d\n", OZ_StopMotor());
  return 0;
}
