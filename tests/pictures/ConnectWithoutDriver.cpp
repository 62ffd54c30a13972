// An application that connects while no driver runs: the library shows its box of the
// failed connection, and the program ends once the user has closed it.
#include "OzmiraDev.h"

int main() { return OZ_Initialize() ? 1 : 0; }
