/*
 * OzmiraDev: client library of the Ozmira handheld pointing device.
 *
 * A driver process runs the device and publishes its live state in one named
 * shared-memory block, "OZ_SharedData", of 11792 bytes. This library is a thin client
 * of that block: OZ_Initialize maps it, and every other function reads or writes its
 * fields in place. Usable from C and C++.
 *
 * Conventions that hold for every function below:
 *   - A user index selects one of the four handsets, 0 to 3.
 *   - Caller's buffers are written or read only during the call; no size is passed, so
 *     pass buffers of at least the documented size (640 bytes for an information reply,
 *     512 for an infrared code, 530 for the camera image).
 *   - The library never reads or writes outside the block or a caller's buffer of the
 *     documented size, whatever the driver process writes into the block.
 *   - Threads: readings, buttons, settings and OZ_Initialize may be called from several
 *     threads at once (a host may reconnect on one thread while others read); a query
 *     or transfer, whose reply area the block has once, from one thread at a time.
 *   - No function lets an exception reach its caller, also when memory runs out.
 *
 * Two hosts: Linux (libOzmiraDev.so, over the project's own stand-in of the platform's
 * services) and Windows (OzmiraDev.dll, over the platform itself), for 32-bit (x86) and
 * 64-bit (x64) processes alike, built from the same sources with the same 80 exports
 * under the same names. Everything below holds on all of them, except what is marked
 * "Linux:" or "Windows:":
 *   - reconnecting: OZ_Initialize (below);
 *   - saving: the setters (Settings, below);
 *   - doubles: the x86 DLL returns a double in the x87 register, which quiets a
 *     signalling NaN on the way: a field holding 0x7FF0000000000001 reads back as
 *     0x7FF8000000000001. Every other double, other NaNs with their sign and payload
 *     included, comes back bit for bit. The x64 DLL returns a double in an SSE
 *     register, and on Linux too: there every double comes back bit for bit, a
 *     signalling NaN as it was stored.
 *   - widths: the block's layout is the same for both widths, so a 32-bit application
 *     and a 64-bit driver (or the other way round) share one block, and both widths
 *     read and write the one profile file in the Windows folder.
 *
 * Unconnected library (before the first successful OZ_Initialize, or after a failed
 * mapping) and user index outside 0 to 3: nothing is read or written through the
 * missing view or outside the block. A getter then returns 0 (0.0 for doubles) and
 * every output variable receives 0 (nothing pressed); a setter, request or switch
 * stores nothing, writes no profile file and returns its usual result; a query or
 * transfer returns 1 at once, without waiting, and leaves the caller's buffer alone
 * (length outputs receive 0). An out-of-range index is never clamped onto another
 * handset.
 */
#ifndef OZMIRADEV_H
#define OZMIRADEV_H

/* The library's version; CMake's project version is read from these three lines. */
#define OZMIRADEV_VERSION_MAJOR 1
#define OZMIRADEV_VERSION_MINOR 0
#define OZMIRADEV_VERSION_PATCH 0

#if defined(_WIN32)
#if defined(OZMIRADEV_BUILDING)
/* The DLL's module-definition file, written from OzmiraDev.exports, names its exports. */
#define OZ_API
#else
#define OZ_API __declspec(dllimport)
#endif
#else
#define OZ_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
#define OZ_BOOL bool
extern "C" {
#else
#include <stdbool.h>
#define OZ_BOOL bool
#endif

/* ---- Connection --------------------------------------------------------------- */

/* Opens "OZ_SharedData" and maps a read-write view of its 11792 bytes, which becomes
 * the view every other function uses. Returns the view's address (valid for the life
 * of the process), or NULL. On failure it returns NULL after telling the user in a
 * message box captioned "Error" which step failed:
 *   "Could not open file mapping - Ozmira is not running failed with error N: TEXT"
 *   "Could not map view of file  failed with error N: TEXT"
 * where N is the system's error code and TEXT its text with its line break. An opening
 * failure keeps an earlier view current; a mapping failure leaves the library
 * unconnected. A block shorter than 11792 bytes fails the mapping. Returns only after
 * the box is closed. To look first and say why without a box, see OzmiraDevProbe.h.
 * Views are never unmapped: each stays valid, showing its own block, after a later call
 * has made another view current.
 * Linux: a later call while the block is still the same object returns the same view
 * and maps nothing more, so a host may reconnect for ever; when the driver has replaced
 * the block (a restarted driver), it maps a fresh view, and the old one stays mapped,
 * holding 12 KiB of memory. A process may hold about 65,500 mappings in all
 * (vm.max_map_count), so after about 65,000 driver restarts in one process's life
 * (fewer, the more mappings the host holds of its own) the next call fails the mapping
 * with error 12 ("Cannot allocate memory"): NULL, the box, the library unconnected, the
 * earlier views still valid. A block owned by another user (other than root) or
 * writable by others fails the opening with the system's access-denied code (13). The
 * block is the driver's: if it shrinks while mapped, the host's next access past its new
 * end kills the host with SIGBUS, which the library cannot catch; the simulated driver
 * never shrinks its block (it removes it by name).
 * Windows: every call maps a new view, so two calls give two addresses, and each view
 * holds 64 KiB of the process's address space for the rest of its life (scarce in a
 * 32-bit process):
 * reconnect only after a failure or a driver restart. A mapping's size is fixed. */
OZ_API void* OZ_Initialize(void);

/* ---- Live readings (each one load of the field, as the driver stored it) ---------- */
/* The library gives the readings no unit and no range: each is the value the driver
 * stores, returned unchanged. What the simulated driver (ozmira-driver) stores is said
 * after "simulated". */

/* The user index (0 to 3) of the handset in use now, as the driver says; not checked,
 * so check it before passing it on. */
OZ_API int OZ_GetCurrentUser(void);
/* The handset's pointer position on the screen, in pixels from the upper-left corner:
 * the raw camera position through the mapping Mx, Bx, My, By (below), which the driver
 * applies. */
OZ_API double OZ_GetX(int user);
OZ_API double OZ_GetY(int user);
/* Where the camera sees the handset, in camera pixels (simulated: within 0 to 1024
 * across and 0 to 768 down); what the calibration measures its two corners in. */
OZ_API double OZ_GetRawX(int user);
OZ_API double OZ_GetRawY(int user);
/* The handset's roll about its pointing axis, as the driver reports it (simulated:
 * degrees, -30 to 30). */
OZ_API double OZ_GetRoll(int user);
/* The handset's distance from the camera, as the driver reports it (simulated: metres,
 * 1.2 to 2.8). */
OZ_API double OZ_GetDistance(int user);
/* The handset's angle ThetaX, as the driver reports it (simulated: radians, -0.4 to
 * 0.4). */
OZ_API double OZ_GetThetaX(int user);
/* The raw button word, all 32 bits; a pressed button is a clear bit (OZ_GetButtons and
 * OZ_GetClickWheel below decode it). */
OZ_API int OZ_GetButton(int user);
/* The driver's counter of the handset's position updates (simulated: counts 0 to 999
 * and starts again). */
OZ_API int OZ_GetXYCounter(int user);
/* The handset's two signal levels; 0 means no signal (simulated: 0 out of the camera's
 * view, else about 30 to 80). The calibration shows a ball for each non-zero one. */
OZ_API int OZ_GetPower1(int user);
OZ_API int OZ_GetPower2(int user);
/* The driver's IRActive byte, 0 to 255: non-zero while it runs the infrared camera
 * (simulated: 1, and 0 after a stop request). */
OZ_API int OZ_GetIRActive(void);
/* The error code the driver keeps, as it reports it (simulated: always 0). */
OZ_API int OZ_GetLastError(void);

/* ---- Settings ------------------------------------------------------------------ */
/* Each getter returns its field as the block holds it; 0 (0.0) while unconnected.
 * Each setter stores its value and then saves: it rewrites all nineteen keys of section
 * "Settings" of the profile file "Ozmira.ini" from the block, in a fixed order,
 * holding the profile's lock from before it reads the first value until the last key
 * is written, so that the file ends with the last values set by any thread or process
 * (docs/profile-file.md). A save waits at most 1 second for another's lock and then
 * writes without it, so no save is dropped for the lock. Exceptions: OZ_SetXYCounterMax
 * only stores, and Stabilize is not a key (its setter saves the nineteen all the same).
 * Returns 1, always: also when the file cannot be written (the value is stored all the
 * same). While unconnected a setter stores nothing, writes no file and returns 1.
 * Linux: the nineteen keys go into the file in one replace, then the folder is flushed,
 * so a reader, a crash or a power cut finds the old file or the new one, and a file
 * that cannot be written is left as it was; a folder on the way, a file or a link that
 * another user controls, a read-only file, or a file larger than 4 MiB, is refused and
 * left untouched (OZMIRA_DEBUG=1 says why on standard error). The simulated driver
 * loads the saved keys at its start; the library itself never reads the file.
 * Windows: each key is written by the platform's own profile writer
 * (WritePrivateProfileStringA with the bare name "Ozmira.ini", so in the Windows
 * folder), one key at a time, under the platform's own rules for that file; none of
 * the Linux rules above applies.
 * Value texts in the file: a double with six decimals and a full stop, whatever the
 * locale (1.5 is "1.500000", two thirds "0.666667"), every finite double in full however
 * large (1e300 has all its 301 digits), an infinity "inf" or "-inf", not-a-number
 * "nan"; an integer in decimal ("-7"); a boolean byte as its number (0 to 255). The
 * block keeps the full value; only the file is rounded. */

/* Only Mx, Bx, My and By have a meaning the library knows: the mapping of raw camera
 * positions to the screen, which the calibration computes and the driver applies. Every
 * other setting is the driver's to interpret, in the driver's units: the library stores
 * it, saves it and returns it unchanged, with no range, and relies on none of what the
 * lines below say each one stands for. The simulated driver keeps them (its value at
 * start in brackets) and acts on none of them. */

/* Sleepingfactor (key with a small f), integer: how the driver lets idle handsets sleep
 * [3]. */
OZ_API int OZ_GetSleepingFactor(void);
OZ_API int OZ_SetSleepingFactor(int value);
/* D0, double: the driver's reference distance of the handset from the camera [1.5]. */
OZ_API double OZ_GetD0(void);
OZ_API int OZ_SetD0(double value);
/* Mx and Bx, doubles: screen x = Mx * raw x + Bx, in pixels [1, 0]. */
OZ_API double OZ_GetMx(void);
OZ_API int OZ_SetMx(double value);
OZ_API double OZ_GetBx(void);
OZ_API int OZ_SetBx(double value);
/* My and By, doubles: screen y = My * raw y + By, in pixels [1, 0]. */
OZ_API double OZ_GetMy(void);
OZ_API int OZ_SetMy(double value);
OZ_API double OZ_GetBy(void);
OZ_API int OZ_SetBy(double value);
/* ActivateCursor, integer: whether the driver moves the system's cursor with the
 * handset in use, as the driver reads it [1]. */
OZ_API int OZ_GetActivateCursor(void);
OZ_API int OZ_SetActivateCursor(int value);
/* Cpixel, double: the driver's size of one camera pixel, in its own unit [0.25]. */
OZ_API double OZ_GetCpixel(void);
OZ_API int OZ_SetCpixel(double value);
/* XYCounterMax, integer: the count of position updates the driver works over [30]. */
OZ_API int OZ_GetXYCounterMax(void);
/* Stores only and writes no file: the key receives the value at the next save of any
 * other setter. Returns 1. */
OZ_API int OZ_SetXYCounterMax(int value);
/* SubframeInterpolation, integer: whether, or how finely, the driver interpolates
 * positions between camera frames [1]. */
OZ_API int OZ_GetSubframeInterpolation(void);
OZ_API int OZ_SetSubframeInterpolation(int value);
/* RotationCompensation, a boolean byte: whether the driver corrects positions for the
 * handset's roll [1]. The getter returns the byte, 0 to 255; the setter stores 1 if
 * value > 0, else 0. */
OZ_API int OZ_GetRotationCompensation(void);
OZ_API int OZ_SetRotationCompensation(int value);
/* ClickStill, integer: how long, in the driver's updates, a handset must hold still for
 * a press to count as a click [5]. */
OZ_API int OZ_GetClickStill(void);
OZ_API int OZ_SetClickStill(int value);
/* Stabilize, one boolean byte per handset: whether the driver steadies that handset's
 * pointer [0]. The getter returns the byte of handset `index`, 0 to 255; 0 for an
 * index outside 0 to 3. */
OZ_API int OZ_GetStabilize(int index);
/* Stores 1 if value > 0, else 0, as the Stabilize byte of handset `index` (value first,
 * index second), then saves the nineteen keys; Stabilize itself is never saved. An
 * index outside 0 to 3 stores and saves nothing. Returns 1. */
OZ_API int OZ_SetStabilize(int value, int index);
/* StabThresh, double: the movement below which the driver's stabilising holds the
 * pointer still, in its own unit [2.0]. */
OZ_API double OZ_GetStabThresh(void);
OZ_API int OZ_SetStabThresh(double value);

/* ---- Button decoding (one read of the button word per call) ------------------- */
/* A pressed button is a clear bit of the handset's word; each output receives 1 when
 * its button is pressed, else 0. Bits 16 to 31 are ignored. Outputs are written in
 * ascending order of their bits, so a variable passed for two outputs ends with the
 * higher bit's flag. Pass NULL for an output you do not need. While unconnected, or for
 * a user outside 0 to 3, every output is 0 (nothing pressed) and the result 0. */

/* Twelve pressed flags, in argument order those of bits 2, 1, 0, 5, 4 (the centre "OK"
 * button), 3, 8, 7, 6, 9 (the calibration's discard button), 12, 15; bits 10, 11, 13 and
 * 14 reach no output. Returns the flag of bit 15. */
OZ_API int OZ_GetButtons(unsigned char* b2, unsigned char* b1, unsigned char* b0, unsigned char* b5,
                         unsigned char* centre, unsigned char* b3, unsigned char* b8,
                         unsigned char* b7, unsigned char* b6, unsigned char* b9,
                         unsigned char* b12, unsigned char* b15, int user);

/* Pressed flags of bits 0 to 4, the click-wheel value (the flags of bits 5 to 10
 * weighted 1, 2, 4, 16, 32, 64: 0 to 119, never 8 to 15), and the pressed flags of bits
 * 12 and 15. */
OZ_API void OZ_GetClickWheel(unsigned char* b0, unsigned char* b1, unsigned char* b2,
                             unsigned char* b3, unsigned char* b4, int* wheel, unsigned char* b12,
                             unsigned char* b15, int user);

/* The handset's virtual-button bytes of groups 2, 3, 0, 1, 4, 5, 6, 7, unchanged (0 to
 * 255), each read just before it is written. Returns the byte of group 7; 0 and every
 * output 0 while unconnected or for a user outside 0 to 3. NULL outputs are skipped. */
OZ_API int OZ_GetVirtualButtons(unsigned char* g2, unsigned char* g3, unsigned char* g0,
                                unsigned char* g1, unsigned char* g4, unsigned char* g5,
                                unsigned char* g6, unsigned char* g7, int user);

/* ---- History averages ---------------------------------------------------------- */
/* The mean of the handset's distance, roll or ThetaX over history slots 0 to n - 1,
 * where n is count clamped to 1..60 (0 or less averages slot 0 alone, 100 averages all
 * 60 and divides by 60). Summed from slot 0 upwards; slots from n on are not read. NaN
 * when an averaged value is NaN; 0.0 while unconnected or for a user outside 0 to 3. */

OZ_API double OZ_GetAverageDistance(int count, int user);
OZ_API double OZ_GetAverageRoll(int count, int user);
OZ_API double OZ_GetAverageThetaX(int count, int user);

/* ---- Requests and mode switches ------------------------------------------------ */
/* A request stores its parameters into the block and then raises its one-byte flag with
 * the value 1, the flag last, so the driver never sees the flag before its parameters.
 * It neither waits nor reads anything back; the driver acts on it and clears the flag.
 * A second request of the same kind made before the driver has served the first
 * overwrites the first one's parameters. Unconnected, a request stores nothing and
 * still returns 1. */

/* Asks the driver to stop the device. Returns 1. */
OZ_API int OZ_StopDevice(void);
/* Asks the driver to send an infrared blast. Returns 1. */
OZ_API int OZ_SendIRBlast(void);
/* Asks the driver to learn an infrared code; OZ_GetIRCode fetches it. Returns 1. */
OZ_API int OZ_LearnCode(void);
/* Asks the driver to run the motor. Stores value unchanged, then the command byte: the
 * level code (level 25, 50 and 75 give 0, 1 and 2; any other level, 100 or 0 or -5,
 * gives 3) in bits 7 and 6, and amount clamped to 0..2268 and divided by 36 (0 to 63)
 * in bits 5 to 0. Returns 1. */
OZ_API int OZ_StartMotor(int level, int amount, int value);
/* Asks the driver to apply the camera threshold, clamped to 0..127. Returns 1. */
OZ_API int OZ_SetThreshold(int threshold);
/* Asks the driver to apply the camera gain, clamped to 0..63. Returns 1. */
OZ_API int OZ_SetGain(int gain);
/* Asks the driver to apply the camera exposure, clamped to 0..255. Returns 1. */
OZ_API int OZ_SetExposure(int exposure);
/* Asks the driver to move the base unit (POD) to channel, passed unchanged. Returns 1.
 * OZ_PODChannel (below) is the query that reads the channel back. */
OZ_API int OZ_SetPODChannel(int channel);
/* Passes value, unchanged, to the driver's debug request. Returns 1. */
OZ_API int OZ_Debug(int value);

/* Mode switches: one boolean byte each, read by the driver whenever it likes. A switch
 * stores 0 or 1 and returns at once; it has no flag and is never read back or saved.
 * Unconnected, it stores nothing and returns what it would have stored. */

/* Absolute mode: on only for value 1 exactly (2 or 100 switch it off). Returns true
 * when it stored 1, false when it stored 0. */
OZ_API OZ_BOOL OZ_SetAbsolute(int value);
/* Each on for value > 0, off otherwise. Returns true when it stored 1, else false. */
OZ_API OZ_BOOL OZ_MoveAtBoundary(int value);
OZ_API OZ_BOOL OZ_MouseClick(int value);
OZ_API OZ_BOOL OZ_QuickClick(int value);
/* On for value > 0, off otherwise. Returns value itself, not the switch: 5 for 5, -3
 * for -3. */
OZ_API int OZ_SetDrawBitmaps(int value);

/* ---- Data transfers and information queries ------------------------------------ */
/* The bytes are the driver's, passed through unchanged (the simulated driver's formats
 * are in docs/driver.md). Every length, from the block or from the caller, is clamped to its
 * area and read once: a negative length copies nothing, one beyond the area copies the
 * whole area and no more, so a buffer of the documented size is never overrun whatever
 * the driver writes. A NULL buffer receives nothing. Unconnected, these return 1 at
 * once, without waiting, and leave buffers alone; length and value outputs receive 0. */

/* Information queries: each stores its selector, raises the query, waits 200 ms (the
 * driver's time to answer; nothing polls) and copies the reply, InfoLength bytes
 * clamped to 0..640, into buffer, which must hold 640 bytes. Always returns 1. The
 * number of bytes copied is not reported. A reply that has not arrived within the
 * 200 ms is missed: buffer receives what the reply area held before (the previous
 * reply, of whatever selector), and nothing at all while that length is 0. */
OZ_API int OZ_GetHandheldCopyright(unsigned char* buffer);      /* selector 0 */
OZ_API int OZ_GetHandheldVersion(unsigned char* buffer);        /* selector 1 */
OZ_API int OZ_GetHandheldDate(unsigned char* buffer);           /* selector 2 */
OZ_API int OZ_GetPODCopyright(unsigned char* buffer);           /* selector 3 */
OZ_API int OZ_GetPODVersion(unsigned char* buffer);             /* selector 4 */
OZ_API int OZ_GetPODDate(unsigned char* buffer);                /* selector 5 */
OZ_API int OZ_GetHandsetAssignmentTable(unsigned char* buffer); /* selector 6 */
OZ_API int OZ_GetRFReceiveStrength(unsigned char* buffer);      /* selector 7 */
OZ_API int OZ_PODChannel(unsigned char* buffer);                /* selector 8, not the setter */
OZ_API int OZ_EnergyMap(unsigned char* buffer);                 /* selector 9 */
/* The queries of selectors 0 to 6, one after the other, into the seven buffers (640
 * bytes each) in argument order: 1.4 seconds. Returns 1. */
OZ_API int OZ_OzmiraInfo(unsigned char* handheldCopyright, unsigned char* handheldVersion,
                         unsigned char* handheldDate, unsigned char* podCopyright,
                         unsigned char* podVersion, unsigned char* podDate,
                         unsigned char* assignmentTable);
/* Asks the driver for its infrared code, waits 200 ms and copies IRCodeLength bytes,
 * clamped to 0..512, into buffer (512 bytes). *length receives the number of bytes
 * copied, 0 to 512 (also when the block says more, or less than 0). A late driver
 * yields the code the area held before: right after OZ_SendIRCode, the code just sent.
 * Returns 1. */
OZ_API int OZ_GetIRCode(unsigned char* buffer, int* length);
/* Clears all 512 bytes of the code area, stores the length it takes (length clamped to
 * 0..512; 0 for a NULL data) in IRCodeLength, copies that many bytes of data, and asks
 * the driver to send the code. Reads no more than 512 bytes of data, whatever length
 * says. The code area is the tail of the information reply area. Returns 1 at once. */
OZ_API int OZ_SendIRCode(const unsigned char* data, int length);
/* Copies the camera image the driver keeps in the block: *value1 and *value2 receive
 * its two header values, buffer (530 bytes) receives ImageLength bytes clamped to
 * 0..530, and *length the number of bytes copied. No request, no wait. Returns 1. */
OZ_API int OZ_Image(int* value1, int* value2, int* length, unsigned char* buffer);

/* ---- Key events ------------------------------------------------------------------ */

/* Presses the key with the scan code in the low 16 bits of scanCode (PC scan code set 1,
 * never as an extended key), holds it for holdMilliseconds (a negative hold counts as
 * 0) and releases it. On Linux the stroke goes to the X11 display of DISPLAY through
 * XTest, as the key the scan code names:
 *   0x01-0x53, 0x56-0x58  the keys of the 84- and 102-key layouts (Esc to keypad full
 *                         stop; the key left of Z, F11, F12); 0x54 is SysRq;
 *   0x59 keypad =, 0x64-0x6E F13-F23, 0x76 F24;
 *   0x70 Katakana/Hiragana (Kana), 0x77 Hiragana, 0x78 Katakana, 0x79 Henkan,
 *   0x7B Muhenkan, 0x7D Yen, 0x5C keypad comma (Japanese); 0x73 Ro and 0x7E keypad
 *   comma (Brazilian);
 * each sent when the display's keymap has that key (whatever the layout puts on it).
 * Refused: every other code (0x00, 0x55, the rest of 0x5A-0x7F, 0x80 and above), and a
 * key the display's keymap lacks. Windows: the scan code goes to the system's input as
 * it is (SendInput, KEYEVENTF_SCANCODE), whatever the code; the list and its refusals
 * above are Linux's, and the system refuses a stroke only when it blocks injected
 * input. Works without OZ_Initialize and without a driver.
 * Returns:
 *    0  both the press and the release went in;
 *   -1  the system refused the press (then nothing else is tried: no hold, no release)
 *       or the release (after the full hold; the press is not withdrawn), for instance
 *       when no display is reachable (DISPLAY unset, OZMIRA_HEADLESS=1, libX11 or
 *       libXtst not installed) or no key has that scan code. The system's asterisk beep
 *       sounds once first: the display's bell, or nothing headless. */
OZ_API int OZ_SendKeyEvent(int scanCode, int holdMilliseconds);

/* ---- Calibration ---------------------------------------------------------------- */

/* Runs the full-screen two-point calibration of the current handset and its keep
 * dialog on the calling thread, dispatching every message of the thread meanwhile (the
 * application's own windows keep working). The user points the handset at the
 * upper-left and then the lower-right screen corner, pressing the centre ("OK") button
 * at each; the new mapping (Mx, Bx, My, By, also saved to "Ozmira.ini") is in force at
 * once, and the keep dialog counts down from 10: a fresh centre press keeps it, the
 * button of output 10 of OZ_GetButtons or the end of the countdown (about 11 seconds)
 * puts the mapping of before back. Closing the window ends the calibration; while the
 * dialog is open that also puts the mapping of before back.
 *
 * The window opens 300 ms after the call: the library connects again and shows the
 * window only then. Its pictures, its font and the display connection are set up while
 * those 300 ms run, so that it paints at once.
 *
 * Returns the code of the quit message that ended it: 0, unless the application posted
 * a quit message of its own first; then that code is returned (a new mapping the keep
 * dialog was asking about is discarded) and the window's own quit message (code 0) is
 * left for the application's loop.
 *
 * Where the calibration cannot go on, it ends at once and returns 0:
 *   - no block (OZ_Initialize has shown its message): no window is shown;
 *   - the library's own file cannot be loaded: after the message box "Unable to load
 *     Library" ("Error"), no window is shown, since without its pictures and its dialog
 *     no calibration could be kept;
 *   - the window cannot be created: after the message box "Unable to create the
 *     calibration window" ("Error");
 *   - a calibration is already running in the process (a call from a window procedure
 *     that the calibration dispatches, or from another thread): nothing happens.
 * Two corners with the same raw reading on an axis (or a reading that is not a number)
 * give no finite mapping: nothing is put into force, the window asks for both corners
 * again and says under the instruction that both corners gave the same reading.
 * A poll of the keep dialog that sees a fresh centre press and the discard button at
 * once discards. Only the fresh centre press that the dialog itself saw keeps: a dialog
 * ended by a quit message, or in any other way, discards, whatever the system's dialog
 * function returned. */
OZ_API int OZ_Calibration(void);

#ifdef __cplusplus
} /* extern "C" */

/* Asks the driver to stop the motor: raises the motor request alone, leaving the
 * command and value of the last OZ_StartMotor in the block (how a driver tells the two
 * apart is its own; the simulated driver's way is in docs/driver.md). Unconnected, stores
 * nothing. Returns 1. Exported with C++ linkage, under its signature-encoding name
 * (_Z12OZ_StopMotorv with g++; ?OZ_StopMotor@@YAHXZ in the Windows DLL). */
OZ_API int OZ_StopMotor();
#elif defined(__GNUC__)
/* The same function for C code built with GCC or Clang: the declaration is bound to the
 * exported C++ symbol, so C calls OZ_StopMotor() by its usual name. The 32-bit Windows
 * compiler puts an underscore before every symbol (the 64-bit one does not), and the
 * import library serves g++'s symbol too. */
#if defined(_WIN32) && !defined(_WIN64)
OZ_API int OZ_StopMotor(void) __asm__("__Z12OZ_StopMotorv");
#else
OZ_API int OZ_StopMotor(void) __asm__("_Z12OZ_StopMotorv");
#endif
#endif

#endif /* OZMIRADEV_H */
