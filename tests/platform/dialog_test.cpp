// Modal dialogs from hand-made templates: their controls in place, their loop, how they
// end and how they do not.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <thread>

#include "platform/posix/user/dialog_template.h"
#include "platform/testing.h"
#include "platform/win32.h"
#include "tests/support/DialogTemplateWriter.h"
#include "tests/support/Png.h"
#include "tests/support/Process.h"
#include "tests/support/WindowFixture.h"

namespace ozmira::test {
namespace {

using ozmira::testing::DeliverInput;
using ozmira::testing::WindowPixels;
using platform::DialogItemTemplate;
using platform::DialogTemplate;
using platform::TemplateFont;
using platform::TemplateName;

// Module registers the dialog and its bitmap under these numbers, and the tests ask for them by
// the same ones; 999 in a later test is a number that no module here holds.
constexpr WORD kTemplate = 100;
constexpr WORD kPicture = 200;
constexpr int kPictureWidth = 6, kPictureHeight = 4;

// Pixel i is 0x102030 times i + 1, cut to 24 bits: 0x102030, 0x204060 and so on, while the
// sixteenth overflows and becomes 0x020300. All 24 values differ, so a shifted, flipped or cropped
// picture cannot compare equal. Rows run from the top, as the tests index them.
std::vector<std::uint32_t> PicturePixels() {
  std::vector<std::uint32_t> pixels;
  for (int i = 0; i < kPictureWidth * kPictureHeight; ++i)
    pixels.push_back(0x102030u * static_cast<std::uint32_t>(i + 1) & 0xFFFFFF);
  return pixels;
}

TemplateName Ordinal(WORD ordinal) {
  return TemplateName{TemplateName::Kind::Ordinal, ordinal, {}};
}
TemplateName Named(std::u16string name) {
  return TemplateName{TemplateName::Kind::Name, 0, std::move(name)};
}

// The rectangle holds a corner and a size in dialog units, not two corners: right is the width and
// bottom the height. {7, 18, 198, 8} is a control at 7,18 that is 198 wide and 8 high.
DialogItemTemplate Control(DWORD id, DWORD style, RECT units, TemplateName windowClass,
                           TemplateName title) {
  DialogItemTemplate item;
  item.style = WS_CHILD | WS_VISIBLE | style;
  item.x = static_cast<short>(units.left);
  item.y = static_cast<short>(units.top);
  item.cx = static_cast<short>(units.right);
  item.cy = static_cast<short>(units.bottom);
  item.id = id;
  item.windowClass = std::move(windowClass);
  item.title = std::move(title);
  return item;
}

// A pop-up with a thin border, centred, with a text (odd length) and a picture control.
DialogTemplate KeepLikeTemplate(bool withFont) {
  DialogTemplate dialog;
  dialog.exStyle = WS_EX_TOPMOST;
  // DS_SETFONT and the font record go together: the flag tells a reader of the template that the
  // font's fields follow, so both depend on withFont.
  dialog.style = WS_POPUP | WS_BORDER | DS_CENTER | (withFont ? DS_SETFONT : 0);
  dialog.cx = 246;
  dialog.cy = 109;
  if (withFont) dialog.font = TemplateFont{10, 400, 0, 0, u"DejaVu Sans"};
  // The two controls reach the static class by both routes a template allows, the ordinal 0x0082
  // and the name. The picture's title is the ordinal of its bitmap resource, and its id 0xFFFFFFFF
  // is the -1 that the tests give to GetDlgItem.
  dialog.items = {
      Control(1001, SS_LEFT | WS_GROUP, {7, 18, 198, 8}, Ordinal(0x0082), Named(u"KEEP?")),
      Control(0xFFFFFFFF, SS_BITMAP, {209, 7, 28, 73}, Named(u"Static"), Ordinal(kPicture))};
  return dialog;
}

// Fixture that runs modal dialogs from templates built in memory. Run registers a module holding
// the template and blocks until the dialog ends; meanwhile the shared procedure records each
// message and hands it to the handler set with OnDialog. Handlers must therefore be in place
// before Run, and one of them must end the dialog or the test does not return.
class DialogTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    current = this;
  }
  void TearDown() override {
    // Modules are kept until here because a test may run several dialogs, each from a module of
    // its own.
    for (HINSTANCE module : modules_) ozmira::testing::ReleaseTestModule(module);
    current = nullptr;
    WindowTest::TearDown();
  }

  HINSTANCE Module(const std::vector<std::uint8_t>& dialog) {
    // 5 and 2 are the resource types RT_DIALOG and RT_BITMAP. The picture goes into the same
    // module as the template, since the picture control names it only by its ordinal.
    std::vector<ozmira::testing::TestResource> resources = {
        {5, kTemplate, dialog},
        {2, kPicture, WritePackedBitmap(kPictureWidth, kPictureHeight, PicturePixels())}};
    HINSTANCE module = ozmira::testing::RegisterTestModule(resources);
    modules_.push_back(module);
    return module;
  }

  INT_PTR Run(const DialogTemplate& dialog, LPARAM parameter = 0) {
    return Run(WriteDialogTemplate(dialog), parameter);
  }
  // The result is the value given to EndDialog, or -1 when the dialog could not be made, so tests
  // end their dialogs with values that tell the cases apart.
  INT_PTR Run(const std::vector<std::uint8_t>& bytes, LPARAM parameter = 0) {
    return DialogBoxParamA(Module(bytes), MAKEINTRESOURCEA(kTemplate), nullptr, DialogProcedure,
                           parameter);
  }

  // Handler for one message of the dialog procedure; its result is the procedure's.
  void OnDialog(UINT message, std::function<INT_PTR(HWND, WPARAM, LPARAM)> handler) {
    dialogHandlers_[message] = std::move(handler);
  }

  // For tests that call DialogBoxParamA on a module that Run did not register, such as the library
  // itself.
  static DLGPROC Procedure() { return DialogProcedure; }

  // Grows over all dialogs of one test; nothing clears it between runs.
  std::vector<Received> dialogReceived_;
  std::map<UINT, std::function<INT_PTR(HWND, WPARAM, LPARAM)>> dialogHandlers_;

 private:
  static INT_PTR CALLBACK DialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Recorded before the handler is looked up, so messages without a handler are seen too. These
    // return FALSE, which leaves them to the dialog's default handling.
    current->dialogReceived_.push_back(Received{dialog, message, wParam});
    auto handler = current->dialogHandlers_.find(message);
    return handler == current->dialogHandlers_.end() ? FALSE
                                                     : handler->second(dialog, wParam, lParam);
  }
  // A dialog procedure is a plain function without a context pointer, so the running fixture is
  // reached through this. SetUp and TearDown bracket its lifetime, and only one dialog test can
  // run at a time in a process.
  static inline DialogTest* current = nullptr;
  std::vector<HINSTANCE> modules_;
};

// Pixels behind the dialog units: 4 horizontal units are baseX pixels and 8 vertical units are
// baseY pixels.
struct Units {
  int baseX, baseY;
};

// The dialog units of a font, measured here the documented way.
Units UnitsOf(HFONT font) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, font);
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc, &metrics);
  SIZE letters{};
  GetTextExtentPoint32A(dc, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52, &letters);
  // The font is taken out of the device context before that goes, so the caller can delete a font
  // that is no longer selected anywhere.
  SelectObject(dc, old);
  DeleteDC(dc);
  // The average letter width, rounded: 52 letters that measure 364 pixels give 364 / 26 = 14, then
  // (14 + 1) / 2 = 7.
  return Units{static_cast<int>((letters.cx / 26 + 1) / 2), static_cast<int>(metrics.tmHeight)};
}

Units TemplateFontUnits() {
  LOGFONTA description{};
  // 10 * 96 / 72 is 13.3, rounded to 13. The minus sign asks for the height of the characters
  // instead of that of the whole cell. It must match the 10 points of KeepLikeTemplate, or the
  // expected places are measured in another font.
  description.lfHeight = -13;  // 10 points at 96 pixels per inch
  description.lfWeight = 400;
  std::strcpy(description.lfFaceName, "DejaVu Sans");
  HFONT font = CreateFontIndirectA(&description);
  Units units = UnitsOf(font);
  DeleteObject(font);
  return units;
}

TEST_F(DialogTest, ControlsStandAtTheirPixelsInTheCentredDialog) {
  for (bool withFont : {true, false}) {
    SCOPED_TRACE(withFont ? "template font" : "system font");
    Units u =
        withFont ? TemplateFontUnits() : UnitsOf(static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
    // With a base of 0 every expected width and offset below would be 0 as well, and the
    // comparison would say nothing.
    ASSERT_GT(u.baseX, 0);
    RECT dialogRect{}, textRect{}, pictureRect{};
    platform::Surface pixels;
    // The handlers of the previous round hold references to variables of that round, which are
    // gone by now.
    dialogHandlers_.clear();
    // The dialog is not shown until WM_INITDIALOG has returned, so measuring waits for a timer,
    // when the window stands and has been painted.
    OnDialog(WM_INITDIALOG, [](HWND dialog, WPARAM, LPARAM) -> INT_PTR {
      SetTimer(dialog, 1, 100, nullptr);
      return TRUE;
    });
    OnDialog(WM_TIMER, [&](HWND dialog, WPARAM, LPARAM) -> INT_PTR {
      dialogRect = ozmira::testing::WindowScreenRect(dialog);
      textRect = ozmira::testing::WindowScreenRect(GetDlgItem(dialog, 1001));
      pictureRect = ozmira::testing::WindowScreenRect(GetDlgItem(dialog, -1));
      pixels = WindowPixels(dialog);
      EndDialog(dialog, 5);
      return TRUE;
    });
    ASSERT_EQ(Run(KeepLikeTemplate(withFont)), 5);
    WritePng(withFont ? OZMIRA_BINARY_DIR "/tests/dialog_test_template_font.png"
                      : OZMIRA_BINARY_DIR "/tests/dialog_test_system_font.png",
             pixels.width, pixels.height, pixels.pixels);

    // The template's size is that of the client area, and the thin border adds one pixel on each
    // side. With base units of 8 by 16 this gives 246 * 8 / 4 + 2 = 494 by 109 * 16 / 8 + 2 = 220,
    // which on the 1024x768 screen puts the corner at 265,274.
    int width = MulDiv(246, u.baseX, 4) + 2, height = MulDiv(109, u.baseY, 8) + 2;
    EXPECT_EQ(dialogRect.right - dialogRect.left, width);
    EXPECT_EQ(dialogRect.bottom - dialogRect.top, height);
    EXPECT_EQ(dialogRect.left, (1024 - width) / 2);
    EXPECT_EQ(dialogRect.top, (768 - height) / 2);
    // Template coordinates count from the client area, which starts inside the one-pixel border.
    LONG clientLeft = dialogRect.left + 1, clientTop = dialogRect.top + 1;
    EXPECT_EQ(textRect.left - clientLeft, MulDiv(7, u.baseX, 4));
    EXPECT_EQ(textRect.top - clientTop, MulDiv(18, u.baseY, 8));
    EXPECT_EQ(textRect.right - textRect.left, MulDiv(198, u.baseX, 4));
    // The picture control takes the picture's size, its corner where the template says.
    EXPECT_EQ(pictureRect.left - clientLeft, MulDiv(209, u.baseX, 4));
    EXPECT_EQ(pictureRect.right - pictureRect.left, kPictureWidth);
    EXPECT_EQ(pictureRect.bottom - pictureRect.top, kPictureHeight);

    std::vector<std::uint32_t> picture = PicturePixels();
    // The captured pixels start at the client corner, so screen positions are turned into client
    // ones before they are read.
    int px = static_cast<int>(pictureRect.left - clientLeft);
    int py = static_cast<int>(pictureRect.top - clientTop);
    for (int y = 0; y < kPictureHeight; ++y)
      for (int x = 0; x < kPictureWidth; ++x)
        EXPECT_EQ(PixelOf(pixels, px + x, py + y),
                  picture[static_cast<std::size_t>(y) * kPictureWidth + x]);
    // The point 2,2 lies left of and above both controls, so it shows the dialog's own background.
    std::uint32_t face = Rgb(GetSysColor(COLOR_3DFACE));
    EXPECT_EQ(PixelOf(pixels, 2, 2), face);
    int tx = static_cast<int>(textRect.left - clientLeft),
        ty = static_cast<int>(textRect.top - clientTop);
    // Counts pixels in the first 60 columns of the text control. The colour is compared as one
    // packed number, so its top byte decides first; that is enough to tell dark letters from a
    // light face without depending on their exact shapes.
    int dark = 0;
    for (int y = ty; y < textRect.bottom - clientTop; ++y)
      for (int x = tx; x < tx + 60; ++x) dark += PixelOf(pixels, x, y) < 0x808080;
    EXPECT_GT(dark, 10) << "the text is drawn in the text control";
  }
}

// Runs dialog 115 from the library's own resources instead of a template made here, and checks its
// controls, its bitmap and its place on the screen.
TEST_F(DialogTest, TheLibrarysKeepDialogTemplateMakesItsDialog) {
  HMODULE library = LoadLibraryA("OZMIRADEV.DLL");
  ASSERT_NE(library, nullptr);
  platform::Surface pixels;
  RECT dialogRect{}, pictureRect{};
  DWORD exStyle = 0;
  OnDialog(WM_INITDIALOG, [](HWND dialog, WPARAM, LPARAM) -> INT_PTR {
    SetTimer(dialog, 1, 100, nullptr);
    return TRUE;
  });
  // Everything about the windows is read before EndDialog, because the handles are no longer valid
  // once DialogBoxParamA has returned.
  OnDialog(WM_TIMER, [&](HWND dialog, WPARAM, LPARAM) -> INT_PTR {
    pixels = WindowPixels(dialog);
    dialogRect = ozmira::testing::WindowScreenRect(dialog);
    pictureRect = ozmira::testing::WindowScreenRect(GetDlgItem(dialog, -1));
    exStyle = static_cast<DWORD>(GetWindowLongA(dialog, GWL_EXSTYLE));
    for (int id : {1001, 1002, 1003}) EXPECT_NE(GetDlgItem(dialog, id), nullptr) << id;
    EndDialog(dialog, 1);
    return TRUE;
  });
  EXPECT_EQ(DialogBoxParamA(library, MAKEINTRESOURCEA(115), nullptr, Procedure(), 0), 1);
  FreeLibrary(library);
  WritePng(OZMIRA_BINARY_DIR "/tests/dialog_test_keep_dialog.png", pixels.width, pixels.height,
           pixels.pixels);
  EXPECT_TRUE(exStyle & WS_EX_TOPMOST);
  EXPECT_EQ(pictureRect.right - pictureRect.left, 90);  // bitmap 124's own size
  EXPECT_EQ(pictureRect.bottom - pictureRect.top, 209);
  // One pixel of tolerance, since halving an odd sum or centring an odd size rounds.
  EXPECT_NEAR((dialogRect.left + dialogRect.right) / 2, 512, 1);
  EXPECT_NEAR((dialogRect.top + dialogRect.bottom) / 2, 384, 1);
}

// Where the dialog and its controls stand, and the pixels of its picture, as one line:
// what a dialog shows apart from its texts.
std::string Layout(HWND dialog, const std::vector<int>& controls) {
  // Places are given relative to the dialog's outer corner, so the line does not depend on where
  // the dialog stands on the screen.
  const RECT outer = ozmira::testing::WindowScreenRect(dialog);
  std::ostringstream line;
  line << "dialog " << outer.right - outer.left << "x" << outer.bottom - outer.top;
  const platform::Surface pixels = WindowPixels(dialog);
  for (int id : controls) {
    const RECT r = ozmira::testing::WindowScreenRect(GetDlgItem(dialog, id));
    line << ", " << id << " at " << r.left - outer.left << "," << r.top - outer.top << " "
         << r.right - r.left << "x" << r.bottom - r.top;
    // Only the picture's pixels go into the line; those of the text controls would differ between
    // a run with fonts and one without.
    if (id != -1) continue;
    std::uint32_t hash = 2166136261u;  // FNV-1a over the picture's pixels
    // The offsets are from the outer corner and the pixels from the client corner, hence the 1 for
    // the border: a picture at 628,20 is read from 627,19.
    for (LONG y = r.top - outer.top - 1; y < r.bottom - outer.top - 1; ++y)
      for (LONG x = r.left - outer.left - 1; x < r.right - outer.left - 1; ++x)
        hash = (hash ^ PixelOf(pixels, static_cast<int>(x), static_cast<int>(y))) * 16777619u;
    // The stream is put back to decimal, or the numbers of later controls would come out in
    // hexadecimal.
    line << " pixels " << std::hex << hash << std::dec;
  }
  return line.str();
}

// Without the font libraries no text can be drawn, but every dialog keeps the size,
// control places and picture it has with them (the keep dialog 740 x 302 with its whole
// 90 x 209 handset picture, not 494 x 220 with the picture cut). This program runs
// itself again where FreeType and fontconfig cannot be found, and compares.
TEST_F(DialogTest, WithoutFontsEveryDialogKeepsItsLayoutAndPicture) {
  // The layouts of the library's keep dialog and of a template like it at several font
  // sizes, one line each.
  auto layoutsOfDialogs = [this] {
    std::vector<std::string> layouts;
    // The timer handler reads this by reference, so it must be set before each dialog runs: the
    // library's dialog has three numbered controls and a picture, the template made here only 1001
    // and the picture.
    std::vector<int> controls;
    OnDialog(WM_INITDIALOG, [](HWND dialog, WPARAM, LPARAM) -> INT_PTR {
      SetTimer(dialog, 1, 100, nullptr);
      return TRUE;
    });
    OnDialog(WM_TIMER, [&](HWND dialog, WPARAM, LPARAM) -> INT_PTR {
      layouts.push_back(Layout(dialog, controls));
      EndDialog(dialog, 1);
      return TRUE;
    });
    HMODULE library = LoadLibraryA("OZMIRADEV.DLL");
    controls = {1001, 1002, 1003, -1};
    EXPECT_EQ(DialogBoxParamA(library, MAKEINTRESOURCEA(115), nullptr, Procedure(), 0), 1);
    FreeLibrary(library);
    controls = {1001, -1};
    // Nine sizes and the library's dialog make the ten layouts that the outer run expects.
    for (int points : {8, 9, 10, 11, 12, 14, 16, 20, 24}) {
      DialogTemplate dialog = KeepLikeTemplate(true);
      dialog.font->points = static_cast<WORD>(points);
      dialog.font->face = u"Arial Rounded MT Bold";
      EXPECT_EQ(Run(dialog), 1) << points;
    }
    return layouts;
  };
  // The variable marks the inner run. It prints its layouts and returns, so it does not start yet
  // another copy of the program.
  if (std::getenv("OZMIRA_TEST_INSIDE")) {
    LOGFONTA description{};
    description.lfHeight = -19;
    // Proves that fonts really cannot be made in the inner run. If they could, both runs would
    // agree without testing anything; the failure reaches the outer run through the exit status.
    ASSERT_EQ(CreateFontIndirectA(&description), nullptr) << "a font could be made";
    for (const std::string& layout : layoutsOfDialogs()) std::printf("layout %s\n", layout.c_str());
    return;
  }
  const std::vector<std::string> withFonts = layoutsOfDialogs();
  ASSERT_EQ(withFonts.size(), 10u);
  // Searching backwards from position 0 can match only at the start, so this asks whether the line
  // begins with the text.
  EXPECT_EQ(withFonts[0].rfind("dialog 740x302, ", 0), 0u) << withFonts[0];
  EXPECT_NE(withFonts[0].find(", -1 at 628,20 90x209 pixels "), std::string::npos) << withFonts[0];

  // The link is resolved here because /proc/self/exe, passed on as it is, would mean whichever
  // process opens it. The filter keeps the inner run to this one test.
  RunResult inside =
      RunProgram({OZMIRA_WITHOUT_LIBRARIES, "--only", "libfreetype.so", "--only",
                  "libfontconfig.so", std::filesystem::read_symlink("/proc/self/exe").string(),
                  "--gtest_filter=DialogTest.WithoutFontsEveryDialogKeepsItsLayoutAndPicture"},
                 {"OZMIRA_TEST_INSIDE=1", ToolLeakRules()});
  ASSERT_EQ(inside.status, 0) << inside.out << inside.err;
  std::vector<std::string> withoutFonts;
  std::istringstream lines(inside.out);
  // The inner output also holds the test framework's own lines. Only those starting with the 7
  // characters of "layout " are kept, without that prefix.
  for (std::string line; std::getline(lines, line);)
    if (line.rfind("layout ", 0) == 0) withoutFonts.push_back(line.substr(7));
  EXPECT_EQ(withoutFonts, withFonts);
}

TEST_F(DialogTest, FontAndInitialisationComeBeforeTheDialogShows) {
  // Ending with the parameter itself shows two things at once: that DialogBoxParamA's last
  // argument reaches WM_INITDIALOG, and that a dialog ended there still returns its result.
  OnDialog(WM_INITDIALOG, [](HWND dialog, WPARAM, LPARAM parameter) -> INT_PTR {
    EndDialog(dialog, parameter);
    return TRUE;
  });
  EXPECT_EQ(Run(KeepLikeTemplate(true), 77), 77);
  std::vector<UINT> order;
  for (const Received& r : dialogReceived_)
    if (r.message == WM_SETFONT || r.message == WM_INITDIALOG || r.message == WM_PAINT ||
        r.message == WM_ERASEBKGND)
      order.push_back(r.message);
  // Ended inside WM_INITDIALOG: never shown, so never painted.
  EXPECT_EQ(order, (std::vector<UINT>{WM_SETFONT, WM_INITDIALOG}));
  // The window has to be destroyed by the time the call returns, not merely hidden.
  EXPECT_FALSE(IsWindow(dialogReceived_.front().window));
  EXPECT_TRUE(ozmira::testing::TopLevelWindows().empty());
}

TEST_F(DialogTest, EnterEscapeAndCloseRequestsDoNotEndIt) {
  std::vector<WPARAM> commands;
  // All five requests are queued during initialisation, so they wait for the dialog's loop. Each
  // must become a WM_COMMAND: Enter gives IDOK, while Escape, the system close, Alt+F4 and
  // WM_CLOSE give IDCANCEL.
  OnDialog(WM_INITDIALOG, [](HWND dialog, WPARAM, LPARAM) -> INT_PTR {
    DeliverInput(dialog, WM_KEYDOWN, VK_ESCAPE, 0);
    DeliverInput(GetDlgItem(dialog, 1001), WM_KEYDOWN, VK_RETURN, 0);
    DeliverInput(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);  // the window manager's close
    DeliverInput(dialog, WM_SYSKEYDOWN, VK_F4, 0);
    PostMessageA(dialog, WM_CLOSE, 0, 0);
    // The timer is the only thing that may end the dialog, and it does so with 9, so another
    // result would show that one of the requests closed it.
    SetTimer(dialog, 1, 1000, nullptr);
    return TRUE;
  });
  OnDialog(WM_COMMAND, [&](HWND, WPARAM wParam, LPARAM) -> INT_PTR {
    commands.push_back(wParam);
    return FALSE;  // left to the default handling, which must not end the dialog
  });
  HWND seenAtTimer = nullptr;
  OnDialog(WM_TIMER, [&](HWND dialog, WPARAM, LPARAM) -> INT_PTR {
    seenAtTimer = dialog;
    EndDialog(dialog, 9);
    return TRUE;
  });
  EXPECT_EQ(Run(KeepLikeTemplate(true)), 9);
  EXPECT_NE(seenAtTimer, nullptr);
  // The posted WM_CLOSE comes before the input, as posted messages do.
  EXPECT_EQ(commands,
            (std::vector<WPARAM>{MAKEWPARAM(IDCANCEL, BN_CLICKED), MAKEWPARAM(IDCANCEL, BN_CLICKED),
                                 MAKEWPARAM(IDOK, BN_CLICKED), MAKEWPARAM(IDCANCEL, BN_CLICKED),
                                 MAKEWPARAM(IDCANCEL, BN_CLICKED)}));
  // The clock is virtual: exactly 1000 ms means that the dialog lived until its timer.
  EXPECT_EQ(ozmira::testing::VirtualNow(), 1000u);
}

TEST_F(DialogTest, ItsProcedureMayEndItOnEscape) {
  OnDialog(WM_INITDIALOG, [](HWND dialog, WPARAM, LPARAM) -> INT_PTR {
    DeliverInput(dialog, WM_KEYDOWN, VK_ESCAPE, 0);
    return TRUE;
  });
  // The counterpart of the test above: the same key ends the dialog once the procedure itself
  // calls EndDialog for IDCANCEL.
  OnDialog(WM_COMMAND, [](HWND dialog, WPARAM wParam, LPARAM) -> INT_PTR {
    if (LOWORD(wParam) == IDCANCEL) EndDialog(dialog, IDCANCEL);
    return TRUE;
  });
  EXPECT_EQ(Run(KeepLikeTemplate(true)), IDCANCEL);
}

TEST_F(DialogTest, QuitEndsTheDialogAndIsPostedAgainForTheOuterLoop) {
  HWND dialogSeen = nullptr;
  OnDialog(WM_INITDIALOG, [&](HWND dialog, WPARAM, LPARAM) -> INT_PTR {
    dialogSeen = dialog;
    SetTimer(dialog, 1, 30, nullptr);
    return TRUE;
  });
  OnDialog(WM_TIMER, [](HWND, WPARAM, LPARAM) -> INT_PTR {
    PostQuitMessage(9);
    return TRUE;
  });
  // The dialog returns 0 although nobody called EndDialog; the quit code 9 is not its result.
  EXPECT_EQ(Run(KeepLikeTemplate(true)), 0);
  EXPECT_FALSE(IsWindow(dialogSeen));
  MSG message;
  // GetMessageA returns 0 only for WM_QUIT, so the message survived the dialog's loop, and it
  // still carries its exit code.
  EXPECT_EQ(GetMessageA(&message, nullptr, 0, 0), 0);
  EXPECT_EQ(message.wParam, 9u);
}

TEST_F(DialogTest, ItsLoopServesTheThreadsOtherWindowsAndTimers) {
  HWND window = MakeWindow(WS_POPUP | WS_VISIBLE);
  // This window belongs to the same thread but not to the dialog, so its ticks arrive only if the
  // modal loop dispatches messages for other windows too.
  SetTimer(window, 202, 1000, nullptr);
  OnDialog(WM_INITDIALOG, [](HWND dialog, WPARAM, LPARAM) -> INT_PTR {
    SetTimer(dialog, 200, 1000, nullptr);
    SetTimer(dialog, 201, 30, nullptr);
    return TRUE;
  });
  int countdown = 3;
  OnDialog(WM_TIMER, [&](HWND dialog, WPARAM id, LPARAM) -> INT_PTR {
    // The id is tested first, so the fast timer 201 does not count down. The ticks of timer 200
    // bring the countdown to 2, 1, 0 and -1, and the fourth one, at 4000 ms, ends the dialog.
    if (id == 200 && --countdown < 0) EndDialog(dialog, 2);
    return FALSE;
  });
  EXPECT_EQ(Run(KeepLikeTemplate(true)), 2);
  EXPECT_EQ(ozmira::testing::VirtualNow(), 4000u);
  EXPECT_EQ(ReceivedOf({WM_TIMER}).size(), 4u);  // the window ticked throughout
  EXPECT_GE(ReceivedOf({WM_PAINT}).size(), 1u);
}

TEST_F(DialogTest, SetDlgItemTextRepaintsTheControl) {
  platform::Surface before, after;
  OnDialog(WM_INITDIALOG, [](HWND dialog, WPARAM, LPARAM) -> INT_PTR {
    SetTimer(dialog, 1, 100, nullptr);
    return TRUE;
  });
  int ticks = 0;
  OnDialog(WM_TIMER, [&](HWND dialog, WPARAM, LPARAM) -> INT_PTR {
    // The first tick keeps the old pixels and changes the text; the second looks again. The
    // repaint has to happen in the loop between the two, as nothing here asks for it.
    if (++ticks == 1) {
      before = WindowPixels(GetDlgItem(dialog, 1001));
      EXPECT_TRUE(SetDlgItemTextA(dialog, 1001, "WITHIN THE NEXT 9 SECONDS"));
      EXPECT_FALSE(SetDlgItemTextA(dialog, 4242, "no such control"));
    } else {
      after = WindowPixels(GetDlgItem(dialog, 1001));
      EXPECT_EQ(ozmira::testing::WindowText(GetDlgItem(dialog, 1001)), "WITHIN THE NEXT 9 SECONDS");
      EndDialog(dialog, 1);
    }
    return TRUE;
  });
  EXPECT_EQ(Run(KeepLikeTemplate(true)), 1);
  // Equal sizes first, so that the difference found next lies in the drawing and not in the
  // control's dimensions.
  ASSERT_EQ(before.pixels.size(), after.pixels.size());
  EXPECT_NE(before.pixels, after.pixels);
}

TEST_F(DialogTest, EndDialogFromAnotherThreadWakesTheLoop) {
  // The other thread sleeps in real time, which the virtual clock does not follow.
  ozmira::testing::UseRealClock();
  // Declared outside the handler so that it outlives it and can be joined after the dialog.
  // Destroying a thread that is still joinable would terminate the program.
  std::thread ender;
  OnDialog(WM_INITDIALOG, [&](HWND dialog, WPARAM, LPARAM) -> INT_PTR {
    ender = std::thread([dialog] {
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
      EndDialog(dialog, 3);
    });
    return TRUE;
  });
  EXPECT_EQ(Run(KeepLikeTemplate(true)), 3);
  ender.join();
}

TEST_F(DialogTest, WhatCannotBeMadeFailsWithMinusOne) {
  // If a dialog is made after all, it ends at once with 1, so a wrong success shows up as a failed
  // comparison instead of a test that hangs.
  OnDialog(WM_INITDIALOG, [](HWND dialog, WPARAM, LPARAM) -> INT_PTR {
    EndDialog(dialog, 1);
    return TRUE;
  });
  std::vector<std::uint8_t> good = WriteDialogTemplate(KeepLikeTemplate(true));
  DialogTemplate unknownClass = KeepLikeTemplate(true);
  unknownClass.items[0].windowClass = Ordinal(0x0085);  // a combo box: not here
  DialogTemplate unknownNamed = KeepLikeTemplate(true);
  unknownNamed.items[0].windowClass = Named(u"NoSuchClass");
  DialogTemplate ownClass = KeepLikeTemplate(true);
  ownClass.windowClass = Named(u"MyDialogClass");
  struct Row {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  for (const Row& row :
       {Row{"cut short", std::vector<std::uint8_t>(good.begin(), good.end() - 3)},
        Row{"classic template", {0x00, 0x00, 0x00, 0x00, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        Row{"control of a class not here", WriteDialogTemplate(unknownClass)},
        Row{"control of a class not registered", WriteDialogTemplate(unknownNamed)},
        Row{"dialog of its own class", WriteDialogTemplate(ownClass)}}) {
    EXPECT_EQ(Run(row.bytes), -1) << row.name;
    // A failure halfway must not leave the dialog's window behind, even when only one of its
    // controls could not be made.
    EXPECT_TRUE(ozmira::testing::TopLevelWindows().empty()) << row.name;
  }
  // Here the template itself is not found: first an id that the module does not hold, then no
  // module that has it.
  EXPECT_EQ(DialogBoxParamA(Module(good), MAKEINTRESOURCEA(999), nullptr, nullptr, 0), -1);
  EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kTemplate), nullptr, nullptr, 0), -1);
  // With this style the control of the unknown class no longer makes the whole dialog fail: it
  // opens, and the handler ends it with 1. The table's bytes were written before the change, so
  // its rows are not affected.
  unknownClass.style |= DS_NOFAILCREATE;
  EXPECT_EQ(Run(unknownClass), 1);
}

// EndDialog accepts only a dialog: an ordinary window and a null handle both give FALSE.
TEST_F(DialogTest, EndDialogOfSomethingElseFails) {
  HWND window = MakeWindow();
  EXPECT_FALSE(EndDialog(window, 1));
  EXPECT_FALSE(EndDialog(nullptr, 1));
}

}  // namespace
}  // namespace ozmira::test
