/*
 * Passes the request for a device context's face name on to the platform layer's testing hook.
 */
#include "platform/testing.h"
#include "tests/pictures/FontFaces.h"

namespace ozmira::test {

std::string SelectedFaceName(HDC dc) { return testing::SelectedFaceName(dc); }

}  // namespace ozmira::test
