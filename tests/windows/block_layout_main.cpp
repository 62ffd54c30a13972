// block-layout.exe: prints the block's layout as this width's build lays it out
// (tests/windows/support/BlockLayout.h), for the widths test of the other width.
#include <cstdio>

#include "tests/windows/support/BlockLayout.h"

int main() {
  std::fputs(ozmira::test::BlockLayoutText().c_str(), stdout);
  return 0;
}
