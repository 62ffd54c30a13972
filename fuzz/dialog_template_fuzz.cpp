// The extended dialog template reader on any bytes, held in an allocation of exactly
// their size: it reads nothing outside them, and every template it accepts, written out
// again as a resource compiler lays it out, reads back the same.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include "platform/posix/user/dialog_template.h"
#include "platform/win32.h"
#include "tests/support/DialogTemplateWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using ozmira::platform::DialogTemplate;
  using ozmira::platform::ParseDialogTemplate;
  const std::vector<std::uint8_t> bytes(data, data + size);
  std::optional<DialogTemplate> dialog = ParseDialogTemplate(bytes);
  if (!dialog) return 0;
  if (dialog->font.has_value() != ((dialog->style & DS_SETFONT) != 0)) {
    std::fprintf(stderr, "dialog template: a font without DS_SETFONT, or none with it\n");
    std::abort();
  }
  std::optional<DialogTemplate> again =
      ParseDialogTemplate(ozmira::test::WriteDialogTemplate(*dialog));
  if (!again || !(*again == *dialog)) {
    std::fprintf(stderr, "dialog template: written out, it reads back different\n");
    std::abort();
  }
  return 0;
}
