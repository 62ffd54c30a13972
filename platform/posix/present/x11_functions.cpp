/*
 * Expands the header's two function lists into the tables behind Xlib() and XTest().
 */
#include "platform/posix/present/x11_functions.h"

namespace ozmira::platform {

OZ_DEFINE_FUNCTION_TABLE(Xlib, XlibFunctions, kX11Library, OZ_XLIB_FUNCTIONS)
OZ_DEFINE_FUNCTION_TABLE(XTest, XTestFunctions, kXTestLibrary, OZ_XTEST_FUNCTIONS)

}  // namespace ozmira::platform
