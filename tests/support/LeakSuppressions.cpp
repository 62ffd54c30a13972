// Leaks the leak checker of sanitized builds is not to report: fontconfig loses a few
// blocks of its own while it parses its configuration, once per process. The checker looks
// the hook up at run time, so it must stay visible.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n";
}
