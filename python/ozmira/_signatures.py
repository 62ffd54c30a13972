"""The 80 exports of libOzmiraDev, as include/OzmiraDev.h declares them.

Written by python/generate_signatures.py from the header; do not edit. The header's
conventions:

OzmiraDev: client library of the Ozmira handheld pointing device.

A driver process runs the device and publishes its live state in one named
shared-memory block, "OZ_SharedData", of 11792 bytes. This library is a thin client
of that block: OZ_Initialize maps it, and every other function reads or writes its
fields in place. Usable from C and C++.

Conventions that hold for every function below:
  - A user index selects one of the four handsets, 0 to 3.
  - Caller's buffers are written or read only during the call; no size is passed, so
    pass buffers of at least the documented size (640 bytes for an information reply,
    512 for an infrared code, 530 for the camera image).
  - The library never reads or writes outside the block or a caller's buffer of the
    documented size, whatever the driver process writes into the block.
  - Threads: readings, buttons, settings and OZ_Initialize may be called from several
    threads at once (a host may reconnect on one thread while others read); a query
    or transfer, whose reply area the block has once, from one thread at a time.
  - No function lets an exception reach its caller, also when memory runs out.

Two hosts: Linux (libOzmiraDev.so, over the project's own stand-in of the platform's
services) and Windows (OzmiraDev.dll, over the platform itself), for 32-bit (x86) and
64-bit (x64) processes alike, built from the same sources with the same 80 exports
under the same names. Everything below holds on all of them, except what is marked
"Linux:" or "Windows:":
  - reconnecting: OZ_Initialize (below);
  - saving: the setters (Settings, below);
  - doubles: the x86 DLL returns a double in the x87 register, which quiets a
    signalling NaN on the way: a field holding 0x7FF0000000000001 reads back as
    0x7FF8000000000001. Every other double, other NaNs with their sign and payload
    included, comes back bit for bit. The x64 DLL returns a double in an SSE
    register, and on Linux too: there every double comes back bit for bit, a
    signalling NaN as it was stored.
  - widths: the block's layout is the same for both widths, so a 32-bit application
    and a 64-bit driver (or the other way round) share one block, and both widths
    read and write the one profile file in the Windows folder.

Unconnected library (before the first successful OZ_Initialize, or after a failed
mapping) and user index outside 0 to 3: nothing is read or written through the
missing view or outside the block. A getter then returns 0 (0.0 for doubles) and
every output variable receives 0 (nothing pressed); a setter, request or switch
stores nothing, writes no profile file and returns its usual result; a query or
transfer returns 1 at once, without waiting, and leaves the caller's buffer alone
(length outputs receive 0). An out-of-range index is never clamped onto another
handset.
"""
from ctypes import POINTER, c_bool, c_double, c_int, c_ubyte, c_void_p
from typing import Any, Callable, Optional

from ._signature import Signature

BLOCK_SIZE = 11792
INFO_REPLY_SIZE = 640
IR_CODE_SIZE = 512
IMAGE_SIZE = 530
# Offsets in the block, from include/ozmira/detail/block_fields.hpp.
INFO_REQUEST_OFFSET = 1195
INFO_LENGTH_OFFSET = 1288
IR_CODE_REQUEST_OFFSET = 1188

SIGNATURES: tuple[Signature, ...] = (
    Signature(
        'OZ_Initialize',
        'OZ_Initialize',
        c_void_p,
        (),
        'Opens "OZ_SharedData" and maps a read-write view of its 11792 bytes, which becomes\nthe view every other function uses. Returns the view\'s address (valid for the life\nof the process), or NULL. On failure it returns NULL after telling the user in a\nmessage box captioned "Error" which step failed:\n  "Could not open file mapping - Ozmira is not running failed with error N: TEXT"\n  "Could not map view of file  failed with error N: TEXT"\nwhere N is the system\'s error code and TEXT its text with its line break. An opening\nfailure keeps an earlier view current; a mapping failure leaves the library\nunconnected. A block shorter than 11792 bytes fails the mapping. Returns only after\nthe box is closed. To look first and say why without a box, see OzmiraDevProbe.h.\nViews are never unmapped: each stays valid, showing its own block, after a later call\nhas made another view current.\nLinux: a later call while the block is still the same object returns the same view\nand maps nothing more, so a host may reconnect for ever; when the driver has replaced\nthe block (a restarted driver), it maps a fresh view, and the old one stays mapped,\nholding 12 KiB of memory. A process may hold about 65,500 mappings in all\n(vm.max_map_count), so after about 65,000 driver restarts in one process\'s life\n(fewer, the more mappings the host holds of its own) the next call fails the mapping\nwith error 12 ("Cannot allocate memory"): NULL, the box, the library unconnected, the\nearlier views still valid. A block owned by another user (other than root) or\nwritable by others fails the opening with the system\'s access-denied code (13). The\nblock is the driver\'s: if it shrinks while mapped, the host\'s next access past its new\nend kills the host with SIGBUS, which the library cannot catch; the simulated driver\nnever shrinks its block (it removes it by name).\nWindows: every call maps a new view, so two calls give two addresses, and each view\nholds 64 KiB of the process\'s address space for the rest of its life (scarce in a\n32-bit process):\nreconnect only after a failure or a driver restart. A mapping\'s size is fixed.\n\nConnection',
    ),
    Signature(
        'OZ_GetCurrentUser',
        'OZ_GetCurrentUser',
        c_int,
        (),
        'The user index (0 to 3) of the handset in use now, as the driver says; not checked,\nso check it before passing it on.\n\nThe library gives the readings no unit and no range: each is the value the driver\nstores, returned unchanged. What the simulated driver (ozmira-driver) stores is said\nafter "simulated".\n\nLive readings (each one load of the field, as the driver stored it)',
    ),
    Signature(
        'OZ_GetX',
        'OZ_GetX',
        c_double,
        (('user', c_int),),
        'The handset\'s pointer position on the screen, in pixels from the upper-left corner:\nthe raw camera position through the mapping Mx, Bx, My, By (below), which the driver\napplies.\n\nThe library gives the readings no unit and no range: each is the value the driver\nstores, returned unchanged. What the simulated driver (ozmira-driver) stores is said\nafter "simulated".\n\nLive readings (each one load of the field, as the driver stored it)',
    ),
    Signature(
        'OZ_GetY',
        'OZ_GetY',
        c_double,
        (('user', c_int),),
        'The handset\'s pointer position on the screen, in pixels from the upper-left corner:\nthe raw camera position through the mapping Mx, Bx, My, By (below), which the driver\napplies.\n\nThe library gives the readings no unit and no range: each is the value the driver\nstores, returned unchanged. What the simulated driver (ozmira-driver) stores is said\nafter "simulated".\n\nLive readings (each one load of the field, as the driver stored it)',
    ),
    Signature(
        'OZ_GetRawX',
        'OZ_GetRawX',
        c_double,
        (('user', c_int),),
        'Where the camera sees the handset, in camera pixels (simulated: within 0 to 1024\nacross and 0 to 768 down); what the calibration measures its two corners in.\n\nThe library gives the readings no unit and no range: each is the value the driver\nstores, returned unchanged. What the simulated driver (ozmira-driver) stores is said\nafter "simulated".\n\nLive readings (each one load of the field, as the driver stored it)',
    ),
    Signature(
        'OZ_GetRawY',
        'OZ_GetRawY',
        c_double,
        (('user', c_int),),
        'Where the camera sees the handset, in camera pixels (simulated: within 0 to 1024\nacross and 0 to 768 down); what the calibration measures its two corners in.\n\nThe library gives the readings no unit and no range: each is the value the driver\nstores, returned unchanged. What the simulated driver (ozmira-driver) stores is said\nafter "simulated".\n\nLive readings (each one load of the field, as the driver stored it)',
    ),
    Signature(
        'OZ_GetRoll',
        'OZ_GetRoll',
        c_double,
        (('user', c_int),),
        'The handset\'s roll about its pointing axis, as the driver reports it (simulated:\ndegrees, -30 to 30).\n\nThe library gives the readings no unit and no range: each is the value the driver\nstores, returned unchanged. What the simulated driver (ozmira-driver) stores is said\nafter "simulated".\n\nLive readings (each one load of the field, as the driver stored it)',
    ),
    Signature(
        'OZ_GetDistance',
        'OZ_GetDistance',
        c_double,
        (('user', c_int),),
        'The handset\'s distance from the camera, as the driver reports it (simulated: metres,\n1.2 to 2.8).\n\nThe library gives the readings no unit and no range: each is the value the driver\nstores, returned unchanged. What the simulated driver (ozmira-driver) stores is said\nafter "simulated".\n\nLive readings (each one load of the field, as the driver stored it)',
    ),
    Signature(
        'OZ_GetThetaX',
        'OZ_GetThetaX',
        c_double,
        (('user', c_int),),
        'The handset\'s angle ThetaX, as the driver reports it (simulated: radians, -0.4 to\n0.4).\n\nThe library gives the readings no unit and no range: each is the value the driver\nstores, returned unchanged. What the simulated driver (ozmira-driver) stores is said\nafter "simulated".\n\nLive readings (each one load of the field, as the driver stored it)',
    ),
    Signature(
        'OZ_GetButton',
        'OZ_GetButton',
        c_int,
        (('user', c_int),),
        'The raw button word, all 32 bits; a pressed button is a clear bit (OZ_GetButtons and\nOZ_GetClickWheel below decode it).\n\nThe library gives the readings no unit and no range: each is the value the driver\nstores, returned unchanged. What the simulated driver (ozmira-driver) stores is said\nafter "simulated".\n\nLive readings (each one load of the field, as the driver stored it)',
    ),
    Signature(
        'OZ_GetXYCounter',
        'OZ_GetXYCounter',
        c_int,
        (('user', c_int),),
        'The driver\'s counter of the handset\'s position updates (simulated: counts 0 to 999\nand starts again).\n\nThe library gives the readings no unit and no range: each is the value the driver\nstores, returned unchanged. What the simulated driver (ozmira-driver) stores is said\nafter "simulated".\n\nLive readings (each one load of the field, as the driver stored it)',
    ),
    Signature(
        'OZ_GetPower1',
        'OZ_GetPower1',
        c_int,
        (('user', c_int),),
        'The handset\'s two signal levels; 0 means no signal (simulated: 0 out of the camera\'s\nview, else about 30 to 80). The calibration shows a ball for each non-zero one.\n\nThe library gives the readings no unit and no range: each is the value the driver\nstores, returned unchanged. What the simulated driver (ozmira-driver) stores is said\nafter "simulated".\n\nLive readings (each one load of the field, as the driver stored it)',
    ),
    Signature(
        'OZ_GetPower2',
        'OZ_GetPower2',
        c_int,
        (('user', c_int),),
        'The handset\'s two signal levels; 0 means no signal (simulated: 0 out of the camera\'s\nview, else about 30 to 80). The calibration shows a ball for each non-zero one.\n\nThe library gives the readings no unit and no range: each is the value the driver\nstores, returned unchanged. What the simulated driver (ozmira-driver) stores is said\nafter "simulated".\n\nLive readings (each one load of the field, as the driver stored it)',
    ),
    Signature(
        'OZ_GetIRActive',
        'OZ_GetIRActive',
        c_int,
        (),
        'The driver\'s IRActive byte, 0 to 255: non-zero while it runs the infrared camera\n(simulated: 1, and 0 after a stop request).\n\nThe library gives the readings no unit and no range: each is the value the driver\nstores, returned unchanged. What the simulated driver (ozmira-driver) stores is said\nafter "simulated".\n\nLive readings (each one load of the field, as the driver stored it)',
    ),
    Signature(
        'OZ_GetLastError',
        'OZ_GetLastError',
        c_int,
        (),
        'The error code the driver keeps, as it reports it (simulated: always 0).\n\nThe library gives the readings no unit and no range: each is the value the driver\nstores, returned unchanged. What the simulated driver (ozmira-driver) stores is said\nafter "simulated".\n\nLive readings (each one load of the field, as the driver stored it)',
    ),
    Signature(
        'OZ_GetSleepingFactor',
        'OZ_GetSleepingFactor',
        c_int,
        (),
        "Sleepingfactor (key with a small f), integer: how the driver lets idle handsets sleep\n[3].\n\nOnly Mx, Bx, My and By have a meaning the library knows: the mapping of raw camera\npositions to the screen, which the calibration computes and the driver applies. Every\nother setting is the driver's to interpret, in the driver's units: the library stores\nit, saves it and returns it unchanged, with no range, and relies on none of what the\nlines below say each one stands for. The simulated driver keeps them (its value at\nstart in brackets) and acts on none of them.\n\nSettings",
    ),
    Signature(
        'OZ_SetSleepingFactor',
        'OZ_SetSleepingFactor',
        c_int,
        (('value', c_int),),
        "Sleepingfactor (key with a small f), integer: how the driver lets idle handsets sleep\n[3].\n\nOnly Mx, Bx, My and By have a meaning the library knows: the mapping of raw camera\npositions to the screen, which the calibration computes and the driver applies. Every\nother setting is the driver's to interpret, in the driver's units: the library stores\nit, saves it and returns it unchanged, with no range, and relies on none of what the\nlines below say each one stands for. The simulated driver keeps them (its value at\nstart in brackets) and acts on none of them.\n\nSettings",
    ),
    Signature(
        'OZ_GetD0',
        'OZ_GetD0',
        c_double,
        (),
        "D0, double: the driver's reference distance of the handset from the camera [1.5].\n\nOnly Mx, Bx, My and By have a meaning the library knows: the mapping of raw camera\npositions to the screen, which the calibration computes and the driver applies. Every\nother setting is the driver's to interpret, in the driver's units: the library stores\nit, saves it and returns it unchanged, with no range, and relies on none of what the\nlines below say each one stands for. The simulated driver keeps them (its value at\nstart in brackets) and acts on none of them.\n\nSettings",
    ),
    Signature(
        'OZ_SetD0',
        'OZ_SetD0',
        c_int,
        (('value', c_double),),
        "D0, double: the driver's reference distance of the handset from the camera [1.5].\n\nOnly Mx, Bx, My and By have a meaning the library knows: the mapping of raw camera\npositions to the screen, which the calibration computes and the driver applies. Every\nother setting is the driver's to interpret, in the driver's units: the library stores\nit, saves it and returns it unchanged, with no range, and relies on none of what the\nlines below say each one stands for. The simulated driver keeps them (its value at\nstart in brackets) and acts on none of them.\n\nSettings",
    ),
    Signature(
        'OZ_GetMx',
        'OZ_GetMx',
        c_double,
        (),
        "Mx and Bx, doubles: screen x = Mx * raw x + Bx, in pixels [1, 0].\n\nOnly Mx, Bx, My and By have a meaning the library knows: the mapping of raw camera\npositions to the screen, which the calibration computes and the driver applies. Every\nother setting is the driver's to interpret, in the driver's units: the library stores\nit, saves it and returns it unchanged, with no range, and relies on none of what the\nlines below say each one stands for. The simulated driver keeps them (its value at\nstart in brackets) and acts on none of them.\n\nSettings",
    ),
    Signature(
        'OZ_SetMx',
        'OZ_SetMx',
        c_int,
        (('value', c_double),),
        "Mx and Bx, doubles: screen x = Mx * raw x + Bx, in pixels [1, 0].\n\nOnly Mx, Bx, My and By have a meaning the library knows: the mapping of raw camera\npositions to the screen, which the calibration computes and the driver applies. Every\nother setting is the driver's to interpret, in the driver's units: the library stores\nit, saves it and returns it unchanged, with no range, and relies on none of what the\nlines below say each one stands for. The simulated driver keeps them (its value at\nstart in brackets) and acts on none of them.\n\nSettings",
    ),
    Signature(
        'OZ_GetBx',
        'OZ_GetBx',
        c_double,
        (),
        "Mx and Bx, doubles: screen x = Mx * raw x + Bx, in pixels [1, 0].\n\nOnly Mx, Bx, My and By have a meaning the library knows: the mapping of raw camera\npositions to the screen, which the calibration computes and the driver applies. Every\nother setting is the driver's to interpret, in the driver's units: the library stores\nit, saves it and returns it unchanged, with no range, and relies on none of what the\nlines below say each one stands for. The simulated driver keeps them (its value at\nstart in brackets) and acts on none of them.\n\nSettings",
    ),
    Signature(
        'OZ_SetBx',
        'OZ_SetBx',
        c_int,
        (('value', c_double),),
        "Mx and Bx, doubles: screen x = Mx * raw x + Bx, in pixels [1, 0].\n\nOnly Mx, Bx, My and By have a meaning the library knows: the mapping of raw camera\npositions to the screen, which the calibration computes and the driver applies. Every\nother setting is the driver's to interpret, in the driver's units: the library stores\nit, saves it and returns it unchanged, with no range, and relies on none of what the\nlines below say each one stands for. The simulated driver keeps them (its value at\nstart in brackets) and acts on none of them.\n\nSettings",
    ),
    Signature(
        'OZ_GetMy',
        'OZ_GetMy',
        c_double,
        (),
        "My and By, doubles: screen y = My * raw y + By, in pixels [1, 0].\n\nOnly Mx, Bx, My and By have a meaning the library knows: the mapping of raw camera\npositions to the screen, which the calibration computes and the driver applies. Every\nother setting is the driver's to interpret, in the driver's units: the library stores\nit, saves it and returns it unchanged, with no range, and relies on none of what the\nlines below say each one stands for. The simulated driver keeps them (its value at\nstart in brackets) and acts on none of them.\n\nSettings",
    ),
    Signature(
        'OZ_SetMy',
        'OZ_SetMy',
        c_int,
        (('value', c_double),),
        "My and By, doubles: screen y = My * raw y + By, in pixels [1, 0].\n\nOnly Mx, Bx, My and By have a meaning the library knows: the mapping of raw camera\npositions to the screen, which the calibration computes and the driver applies. Every\nother setting is the driver's to interpret, in the driver's units: the library stores\nit, saves it and returns it unchanged, with no range, and relies on none of what the\nlines below say each one stands for. The simulated driver keeps them (its value at\nstart in brackets) and acts on none of them.\n\nSettings",
    ),
    Signature(
        'OZ_GetBy',
        'OZ_GetBy',
        c_double,
        (),
        "My and By, doubles: screen y = My * raw y + By, in pixels [1, 0].\n\nOnly Mx, Bx, My and By have a meaning the library knows: the mapping of raw camera\npositions to the screen, which the calibration computes and the driver applies. Every\nother setting is the driver's to interpret, in the driver's units: the library stores\nit, saves it and returns it unchanged, with no range, and relies on none of what the\nlines below say each one stands for. The simulated driver keeps them (its value at\nstart in brackets) and acts on none of them.\n\nSettings",
    ),
    Signature(
        'OZ_SetBy',
        'OZ_SetBy',
        c_int,
        (('value', c_double),),
        "My and By, doubles: screen y = My * raw y + By, in pixels [1, 0].\n\nOnly Mx, Bx, My and By have a meaning the library knows: the mapping of raw camera\npositions to the screen, which the calibration computes and the driver applies. Every\nother setting is the driver's to interpret, in the driver's units: the library stores\nit, saves it and returns it unchanged, with no range, and relies on none of what the\nlines below say each one stands for. The simulated driver keeps them (its value at\nstart in brackets) and acts on none of them.\n\nSettings",
    ),
    Signature(
        'OZ_GetActivateCursor',
        'OZ_GetActivateCursor',
        c_int,
        (),
        "ActivateCursor, integer: whether the driver moves the system's cursor with the\nhandset in use, as the driver reads it [1].\n\nOnly Mx, Bx, My and By have a meaning the library knows: the mapping of raw camera\npositions to the screen, which the calibration computes and the driver applies. Every\nother setting is the driver's to interpret, in the driver's units: the library stores\nit, saves it and returns it unchanged, with no range, and relies on none of what the\nlines below say each one stands for. The simulated driver keeps them (its value at\nstart in brackets) and acts on none of them.\n\nSettings",
    ),
    Signature(
        'OZ_SetActivateCursor',
        'OZ_SetActivateCursor',
        c_int,
        (('value', c_int),),
        "ActivateCursor, integer: whether the driver moves the system's cursor with the\nhandset in use, as the driver reads it [1].\n\nOnly Mx, Bx, My and By have a meaning the library knows: the mapping of raw camera\npositions to the screen, which the calibration computes and the driver applies. Every\nother setting is the driver's to interpret, in the driver's units: the library stores\nit, saves it and returns it unchanged, with no range, and relies on none of what the\nlines below say each one stands for. The simulated driver keeps them (its value at\nstart in brackets) and acts on none of them.\n\nSettings",
    ),
    Signature(
        'OZ_GetCpixel',
        'OZ_GetCpixel',
        c_double,
        (),
        "Cpixel, double: the driver's size of one camera pixel, in its own unit [0.25].\n\nOnly Mx, Bx, My and By have a meaning the library knows: the mapping of raw camera\npositions to the screen, which the calibration computes and the driver applies. Every\nother setting is the driver's to interpret, in the driver's units: the library stores\nit, saves it and returns it unchanged, with no range, and relies on none of what the\nlines below say each one stands for. The simulated driver keeps them (its value at\nstart in brackets) and acts on none of them.\n\nSettings",
    ),
    Signature(
        'OZ_SetCpixel',
        'OZ_SetCpixel',
        c_int,
        (('value', c_double),),
        "Cpixel, double: the driver's size of one camera pixel, in its own unit [0.25].\n\nOnly Mx, Bx, My and By have a meaning the library knows: the mapping of raw camera\npositions to the screen, which the calibration computes and the driver applies. Every\nother setting is the driver's to interpret, in the driver's units: the library stores\nit, saves it and returns it unchanged, with no range, and relies on none of what the\nlines below say each one stands for. The simulated driver keeps them (its value at\nstart in brackets) and acts on none of them.\n\nSettings",
    ),
    Signature(
        'OZ_GetXYCounterMax',
        'OZ_GetXYCounterMax',
        c_int,
        (),
        "XYCounterMax, integer: the count of position updates the driver works over [30].\n\nOnly Mx, Bx, My and By have a meaning the library knows: the mapping of raw camera\npositions to the screen, which the calibration computes and the driver applies. Every\nother setting is the driver's to interpret, in the driver's units: the library stores\nit, saves it and returns it unchanged, with no range, and relies on none of what the\nlines below say each one stands for. The simulated driver keeps them (its value at\nstart in brackets) and acts on none of them.\n\nSettings",
    ),
    Signature(
        'OZ_SetXYCounterMax',
        'OZ_SetXYCounterMax',
        c_int,
        (('value', c_int),),
        "Stores only and writes no file: the key receives the value at the next save of any\nother setter. Returns 1.\n\nOnly Mx, Bx, My and By have a meaning the library knows: the mapping of raw camera\npositions to the screen, which the calibration computes and the driver applies. Every\nother setting is the driver's to interpret, in the driver's units: the library stores\nit, saves it and returns it unchanged, with no range, and relies on none of what the\nlines below say each one stands for. The simulated driver keeps them (its value at\nstart in brackets) and acts on none of them.\n\nSettings",
    ),
    Signature(
        'OZ_GetSubframeInterpolation',
        'OZ_GetSubframeInterpolation',
        c_int,
        (),
        "SubframeInterpolation, integer: whether, or how finely, the driver interpolates\npositions between camera frames [1].\n\nOnly Mx, Bx, My and By have a meaning the library knows: the mapping of raw camera\npositions to the screen, which the calibration computes and the driver applies. Every\nother setting is the driver's to interpret, in the driver's units: the library stores\nit, saves it and returns it unchanged, with no range, and relies on none of what the\nlines below say each one stands for. The simulated driver keeps them (its value at\nstart in brackets) and acts on none of them.\n\nSettings",
    ),
    Signature(
        'OZ_SetSubframeInterpolation',
        'OZ_SetSubframeInterpolation',
        c_int,
        (('value', c_int),),
        "SubframeInterpolation, integer: whether, or how finely, the driver interpolates\npositions between camera frames [1].\n\nOnly Mx, Bx, My and By have a meaning the library knows: the mapping of raw camera\npositions to the screen, which the calibration computes and the driver applies. Every\nother setting is the driver's to interpret, in the driver's units: the library stores\nit, saves it and returns it unchanged, with no range, and relies on none of what the\nlines below say each one stands for. The simulated driver keeps them (its value at\nstart in brackets) and acts on none of them.\n\nSettings",
    ),
    Signature(
        'OZ_GetRotationCompensation',
        'OZ_GetRotationCompensation',
        c_int,
        (),
        "RotationCompensation, a boolean byte: whether the driver corrects positions for the\nhandset's roll [1]. The getter returns the byte, 0 to 255; the setter stores 1 if\nvalue > 0, else 0.\n\nOnly Mx, Bx, My and By have a meaning the library knows: the mapping of raw camera\npositions to the screen, which the calibration computes and the driver applies. Every\nother setting is the driver's to interpret, in the driver's units: the library stores\nit, saves it and returns it unchanged, with no range, and relies on none of what the\nlines below say each one stands for. The simulated driver keeps them (its value at\nstart in brackets) and acts on none of them.\n\nSettings",
    ),
    Signature(
        'OZ_SetRotationCompensation',
        'OZ_SetRotationCompensation',
        c_int,
        (('value', c_int),),
        "RotationCompensation, a boolean byte: whether the driver corrects positions for the\nhandset's roll [1]. The getter returns the byte, 0 to 255; the setter stores 1 if\nvalue > 0, else 0.\n\nOnly Mx, Bx, My and By have a meaning the library knows: the mapping of raw camera\npositions to the screen, which the calibration computes and the driver applies. Every\nother setting is the driver's to interpret, in the driver's units: the library stores\nit, saves it and returns it unchanged, with no range, and relies on none of what the\nlines below say each one stands for. The simulated driver keeps them (its value at\nstart in brackets) and acts on none of them.\n\nSettings",
    ),
    Signature(
        'OZ_GetClickStill',
        'OZ_GetClickStill',
        c_int,
        (),
        "ClickStill, integer: how long, in the driver's updates, a handset must hold still for\na press to count as a click [5].\n\nOnly Mx, Bx, My and By have a meaning the library knows: the mapping of raw camera\npositions to the screen, which the calibration computes and the driver applies. Every\nother setting is the driver's to interpret, in the driver's units: the library stores\nit, saves it and returns it unchanged, with no range, and relies on none of what the\nlines below say each one stands for. The simulated driver keeps them (its value at\nstart in brackets) and acts on none of them.\n\nSettings",
    ),
    Signature(
        'OZ_SetClickStill',
        'OZ_SetClickStill',
        c_int,
        (('value', c_int),),
        "ClickStill, integer: how long, in the driver's updates, a handset must hold still for\na press to count as a click [5].\n\nOnly Mx, Bx, My and By have a meaning the library knows: the mapping of raw camera\npositions to the screen, which the calibration computes and the driver applies. Every\nother setting is the driver's to interpret, in the driver's units: the library stores\nit, saves it and returns it unchanged, with no range, and relies on none of what the\nlines below say each one stands for. The simulated driver keeps them (its value at\nstart in brackets) and acts on none of them.\n\nSettings",
    ),
    Signature(
        'OZ_GetStabilize',
        'OZ_GetStabilize',
        c_int,
        (('index', c_int),),
        "Stabilize, one boolean byte per handset: whether the driver steadies that handset's\npointer [0]. The getter returns the byte of handset `index`, 0 to 255; 0 for an\nindex outside 0 to 3.\n\nOnly Mx, Bx, My and By have a meaning the library knows: the mapping of raw camera\npositions to the screen, which the calibration computes and the driver applies. Every\nother setting is the driver's to interpret, in the driver's units: the library stores\nit, saves it and returns it unchanged, with no range, and relies on none of what the\nlines below say each one stands for. The simulated driver keeps them (its value at\nstart in brackets) and acts on none of them.\n\nSettings",
    ),
    Signature(
        'OZ_SetStabilize',
        'OZ_SetStabilize',
        c_int,
        (('value', c_int), ('index', c_int),),
        "Stores 1 if value > 0, else 0, as the Stabilize byte of handset `index` (value first,\nindex second), then saves the nineteen keys; Stabilize itself is never saved. An\nindex outside 0 to 3 stores and saves nothing. Returns 1.\n\nOnly Mx, Bx, My and By have a meaning the library knows: the mapping of raw camera\npositions to the screen, which the calibration computes and the driver applies. Every\nother setting is the driver's to interpret, in the driver's units: the library stores\nit, saves it and returns it unchanged, with no range, and relies on none of what the\nlines below say each one stands for. The simulated driver keeps them (its value at\nstart in brackets) and acts on none of them.\n\nSettings",
    ),
    Signature(
        'OZ_GetStabThresh',
        'OZ_GetStabThresh',
        c_double,
        (),
        "StabThresh, double: the movement below which the driver's stabilising holds the\npointer still, in its own unit [2.0].\n\nOnly Mx, Bx, My and By have a meaning the library knows: the mapping of raw camera\npositions to the screen, which the calibration computes and the driver applies. Every\nother setting is the driver's to interpret, in the driver's units: the library stores\nit, saves it and returns it unchanged, with no range, and relies on none of what the\nlines below say each one stands for. The simulated driver keeps them (its value at\nstart in brackets) and acts on none of them.\n\nSettings",
    ),
    Signature(
        'OZ_SetStabThresh',
        'OZ_SetStabThresh',
        c_int,
        (('value', c_double),),
        "StabThresh, double: the movement below which the driver's stabilising holds the\npointer still, in its own unit [2.0].\n\nOnly Mx, Bx, My and By have a meaning the library knows: the mapping of raw camera\npositions to the screen, which the calibration computes and the driver applies. Every\nother setting is the driver's to interpret, in the driver's units: the library stores\nit, saves it and returns it unchanged, with no range, and relies on none of what the\nlines below say each one stands for. The simulated driver keeps them (its value at\nstart in brackets) and acts on none of them.\n\nSettings",
    ),
    Signature(
        'OZ_GetButtons',
        'OZ_GetButtons',
        c_int,
        (('b2', POINTER(c_ubyte)), ('b1', POINTER(c_ubyte)), ('b0', POINTER(c_ubyte)), ('b5', POINTER(c_ubyte)), ('centre', POINTER(c_ubyte)), ('b3', POINTER(c_ubyte)), ('b8', POINTER(c_ubyte)), ('b7', POINTER(c_ubyte)), ('b6', POINTER(c_ubyte)), ('b9', POINTER(c_ubyte)), ('b12', POINTER(c_ubyte)), ('b15', POINTER(c_ubyte)), ('user', c_int),),
        'Twelve pressed flags, in argument order those of bits 2, 1, 0, 5, 4 (the centre "OK"\nbutton), 3, 8, 7, 6, 9 (the calibration\'s discard button), 12, 15; bits 10, 11, 13 and\n14 reach no output. Returns the flag of bit 15.\n\nA pressed button is a clear bit of the handset\'s word; each output receives 1 when\nits button is pressed, else 0. Bits 16 to 31 are ignored. Outputs are written in\nascending order of their bits, so a variable passed for two outputs ends with the\nhigher bit\'s flag. Pass NULL for an output you do not need. While unconnected, or for\na user outside 0 to 3, every output is 0 (nothing pressed) and the result 0.\n\nButton decoding (one read of the button word per call)',
    ),
    Signature(
        'OZ_GetClickWheel',
        'OZ_GetClickWheel',
        None,
        (('b0', POINTER(c_ubyte)), ('b1', POINTER(c_ubyte)), ('b2', POINTER(c_ubyte)), ('b3', POINTER(c_ubyte)), ('b4', POINTER(c_ubyte)), ('wheel', POINTER(c_int)), ('b12', POINTER(c_ubyte)), ('b15', POINTER(c_ubyte)), ('user', c_int),),
        "Pressed flags of bits 0 to 4, the click-wheel value (the flags of bits 5 to 10\nweighted 1, 2, 4, 16, 32, 64: 0 to 119, never 8 to 15), and the pressed flags of bits\n12 and 15.\n\nA pressed button is a clear bit of the handset's word; each output receives 1 when\nits button is pressed, else 0. Bits 16 to 31 are ignored. Outputs are written in\nascending order of their bits, so a variable passed for two outputs ends with the\nhigher bit's flag. Pass NULL for an output you do not need. While unconnected, or for\na user outside 0 to 3, every output is 0 (nothing pressed) and the result 0.\n\nButton decoding (one read of the button word per call)",
    ),
    Signature(
        'OZ_GetVirtualButtons',
        'OZ_GetVirtualButtons',
        c_int,
        (('g2', POINTER(c_ubyte)), ('g3', POINTER(c_ubyte)), ('g0', POINTER(c_ubyte)), ('g1', POINTER(c_ubyte)), ('g4', POINTER(c_ubyte)), ('g5', POINTER(c_ubyte)), ('g6', POINTER(c_ubyte)), ('g7', POINTER(c_ubyte)), ('user', c_int),),
        "The handset's virtual-button bytes of groups 2, 3, 0, 1, 4, 5, 6, 7, unchanged (0 to\n255), each read just before it is written. Returns the byte of group 7; 0 and every\noutput 0 while unconnected or for a user outside 0 to 3. NULL outputs are skipped.\n\nA pressed button is a clear bit of the handset's word; each output receives 1 when\nits button is pressed, else 0. Bits 16 to 31 are ignored. Outputs are written in\nascending order of their bits, so a variable passed for two outputs ends with the\nhigher bit's flag. Pass NULL for an output you do not need. While unconnected, or for\na user outside 0 to 3, every output is 0 (nothing pressed) and the result 0.\n\nButton decoding (one read of the button word per call)",
    ),
    Signature(
        'OZ_GetAverageDistance',
        'OZ_GetAverageDistance',
        c_double,
        (('count', c_int), ('user', c_int),),
        "The mean of the handset's distance, roll or ThetaX over history slots 0 to n - 1,\nwhere n is count clamped to 1..60 (0 or less averages slot 0 alone, 100 averages all\n60 and divides by 60). Summed from slot 0 upwards; slots from n on are not read. NaN\nwhen an averaged value is NaN; 0.0 while unconnected or for a user outside 0 to 3.\n\nHistory averages",
    ),
    Signature(
        'OZ_GetAverageRoll',
        'OZ_GetAverageRoll',
        c_double,
        (('count', c_int), ('user', c_int),),
        "The mean of the handset's distance, roll or ThetaX over history slots 0 to n - 1,\nwhere n is count clamped to 1..60 (0 or less averages slot 0 alone, 100 averages all\n60 and divides by 60). Summed from slot 0 upwards; slots from n on are not read. NaN\nwhen an averaged value is NaN; 0.0 while unconnected or for a user outside 0 to 3.\n\nHistory averages",
    ),
    Signature(
        'OZ_GetAverageThetaX',
        'OZ_GetAverageThetaX',
        c_double,
        (('count', c_int), ('user', c_int),),
        "The mean of the handset's distance, roll or ThetaX over history slots 0 to n - 1,\nwhere n is count clamped to 1..60 (0 or less averages slot 0 alone, 100 averages all\n60 and divides by 60). Summed from slot 0 upwards; slots from n on are not read. NaN\nwhen an averaged value is NaN; 0.0 while unconnected or for a user outside 0 to 3.\n\nHistory averages",
    ),
    Signature(
        'OZ_StopDevice',
        'OZ_StopDevice',
        c_int,
        (),
        "Asks the driver to stop the device. Returns 1.\n\nA request stores its parameters into the block and then raises its one-byte flag with\nthe value 1, the flag last, so the driver never sees the flag before its parameters.\nIt neither waits nor reads anything back; the driver acts on it and clears the flag.\nA second request of the same kind made before the driver has served the first\noverwrites the first one's parameters. Unconnected, a request stores nothing and\nstill returns 1.\n\nRequests and mode switches",
    ),
    Signature(
        'OZ_SendIRBlast',
        'OZ_SendIRBlast',
        c_int,
        (),
        "Asks the driver to send an infrared blast. Returns 1.\n\nA request stores its parameters into the block and then raises its one-byte flag with\nthe value 1, the flag last, so the driver never sees the flag before its parameters.\nIt neither waits nor reads anything back; the driver acts on it and clears the flag.\nA second request of the same kind made before the driver has served the first\noverwrites the first one's parameters. Unconnected, a request stores nothing and\nstill returns 1.\n\nRequests and mode switches",
    ),
    Signature(
        'OZ_LearnCode',
        'OZ_LearnCode',
        c_int,
        (),
        "Asks the driver to learn an infrared code; OZ_GetIRCode fetches it. Returns 1.\n\nA request stores its parameters into the block and then raises its one-byte flag with\nthe value 1, the flag last, so the driver never sees the flag before its parameters.\nIt neither waits nor reads anything back; the driver acts on it and clears the flag.\nA second request of the same kind made before the driver has served the first\noverwrites the first one's parameters. Unconnected, a request stores nothing and\nstill returns 1.\n\nRequests and mode switches",
    ),
    Signature(
        'OZ_StartMotor',
        'OZ_StartMotor',
        c_int,
        (('level', c_int), ('amount', c_int), ('value', c_int),),
        "Asks the driver to run the motor. Stores value unchanged, then the command byte: the\nlevel code (level 25, 50 and 75 give 0, 1 and 2; any other level, 100 or 0 or -5,\ngives 3) in bits 7 and 6, and amount clamped to 0..2268 and divided by 36 (0 to 63)\nin bits 5 to 0. Returns 1.\n\nA request stores its parameters into the block and then raises its one-byte flag with\nthe value 1, the flag last, so the driver never sees the flag before its parameters.\nIt neither waits nor reads anything back; the driver acts on it and clears the flag.\nA second request of the same kind made before the driver has served the first\noverwrites the first one's parameters. Unconnected, a request stores nothing and\nstill returns 1.\n\nRequests and mode switches",
    ),
    Signature(
        'OZ_SetThreshold',
        'OZ_SetThreshold',
        c_int,
        (('threshold', c_int),),
        "Asks the driver to apply the camera threshold, clamped to 0..127. Returns 1.\n\nA request stores its parameters into the block and then raises its one-byte flag with\nthe value 1, the flag last, so the driver never sees the flag before its parameters.\nIt neither waits nor reads anything back; the driver acts on it and clears the flag.\nA second request of the same kind made before the driver has served the first\noverwrites the first one's parameters. Unconnected, a request stores nothing and\nstill returns 1.\n\nRequests and mode switches",
    ),
    Signature(
        'OZ_SetGain',
        'OZ_SetGain',
        c_int,
        (('gain', c_int),),
        "Asks the driver to apply the camera gain, clamped to 0..63. Returns 1.\n\nA request stores its parameters into the block and then raises its one-byte flag with\nthe value 1, the flag last, so the driver never sees the flag before its parameters.\nIt neither waits nor reads anything back; the driver acts on it and clears the flag.\nA second request of the same kind made before the driver has served the first\noverwrites the first one's parameters. Unconnected, a request stores nothing and\nstill returns 1.\n\nRequests and mode switches",
    ),
    Signature(
        'OZ_SetExposure',
        'OZ_SetExposure',
        c_int,
        (('exposure', c_int),),
        "Asks the driver to apply the camera exposure, clamped to 0..255. Returns 1.\n\nA request stores its parameters into the block and then raises its one-byte flag with\nthe value 1, the flag last, so the driver never sees the flag before its parameters.\nIt neither waits nor reads anything back; the driver acts on it and clears the flag.\nA second request of the same kind made before the driver has served the first\noverwrites the first one's parameters. Unconnected, a request stores nothing and\nstill returns 1.\n\nRequests and mode switches",
    ),
    Signature(
        'OZ_SetPODChannel',
        'OZ_SetPODChannel',
        c_int,
        (('channel', c_int),),
        "Asks the driver to move the base unit (POD) to channel, passed unchanged. Returns 1.\nOZ_PODChannel (below) is the query that reads the channel back.\n\nA request stores its parameters into the block and then raises its one-byte flag with\nthe value 1, the flag last, so the driver never sees the flag before its parameters.\nIt neither waits nor reads anything back; the driver acts on it and clears the flag.\nA second request of the same kind made before the driver has served the first\noverwrites the first one's parameters. Unconnected, a request stores nothing and\nstill returns 1.\n\nRequests and mode switches",
    ),
    Signature(
        'OZ_Debug',
        'OZ_Debug',
        c_int,
        (('value', c_int),),
        "Passes value, unchanged, to the driver's debug request. Returns 1.\n\nA request stores its parameters into the block and then raises its one-byte flag with\nthe value 1, the flag last, so the driver never sees the flag before its parameters.\nIt neither waits nor reads anything back; the driver acts on it and clears the flag.\nA second request of the same kind made before the driver has served the first\noverwrites the first one's parameters. Unconnected, a request stores nothing and\nstill returns 1.\n\nRequests and mode switches",
    ),
    Signature(
        'OZ_SetAbsolute',
        'OZ_SetAbsolute',
        c_bool,
        (('value', c_int),),
        'Absolute mode: on only for value 1 exactly (2 or 100 switch it off). Returns true\nwhen it stored 1, false when it stored 0.\n\nMode switches: one boolean byte each, read by the driver whenever it likes. A switch\nstores 0 or 1 and returns at once; it has no flag and is never read back or saved.\nUnconnected, it stores nothing and returns what it would have stored.\n\nRequests and mode switches',
    ),
    Signature(
        'OZ_MoveAtBoundary',
        'OZ_MoveAtBoundary',
        c_bool,
        (('value', c_int),),
        'Each on for value > 0, off otherwise. Returns true when it stored 1, else false.\n\nMode switches: one boolean byte each, read by the driver whenever it likes. A switch\nstores 0 or 1 and returns at once; it has no flag and is never read back or saved.\nUnconnected, it stores nothing and returns what it would have stored.\n\nRequests and mode switches',
    ),
    Signature(
        'OZ_MouseClick',
        'OZ_MouseClick',
        c_bool,
        (('value', c_int),),
        'Each on for value > 0, off otherwise. Returns true when it stored 1, else false.\n\nMode switches: one boolean byte each, read by the driver whenever it likes. A switch\nstores 0 or 1 and returns at once; it has no flag and is never read back or saved.\nUnconnected, it stores nothing and returns what it would have stored.\n\nRequests and mode switches',
    ),
    Signature(
        'OZ_QuickClick',
        'OZ_QuickClick',
        c_bool,
        (('value', c_int),),
        'Each on for value > 0, off otherwise. Returns true when it stored 1, else false.\n\nMode switches: one boolean byte each, read by the driver whenever it likes. A switch\nstores 0 or 1 and returns at once; it has no flag and is never read back or saved.\nUnconnected, it stores nothing and returns what it would have stored.\n\nRequests and mode switches',
    ),
    Signature(
        'OZ_SetDrawBitmaps',
        'OZ_SetDrawBitmaps',
        c_int,
        (('value', c_int),),
        'On for value > 0, off otherwise. Returns value itself, not the switch: 5 for 5, -3\nfor -3.\n\nMode switches: one boolean byte each, read by the driver whenever it likes. A switch\nstores 0 or 1 and returns at once; it has no flag and is never read back or saved.\nUnconnected, it stores nothing and returns what it would have stored.\n\nRequests and mode switches',
    ),
    Signature(
        'OZ_GetHandheldCopyright',
        'OZ_GetHandheldCopyright',
        c_int,
        (('buffer', POINTER(c_ubyte)),),
        "selector 0\n\nInformation queries: each stores its selector, raises the query, waits 200 ms (the\ndriver's time to answer; nothing polls) and copies the reply, InfoLength bytes\nclamped to 0..640, into buffer, which must hold 640 bytes. Always returns 1. The\nnumber of bytes copied is not reported. A reply that has not arrived within the\n200 ms is missed: buffer receives what the reply area held before (the previous\nreply, of whatever selector), and nothing at all while that length is 0.\n\nThe bytes are the driver's, passed through unchanged (the simulated driver's formats\nare in docs/driver.md). Every length, from the block or from the caller, is clamped to its\narea and read once: a negative length copies nothing, one beyond the area copies the\nwhole area and no more, so a buffer of the documented size is never overrun whatever\nthe driver writes. A NULL buffer receives nothing. Unconnected, these return 1 at\nonce, without waiting, and leave buffers alone; length and value outputs receive 0.\n\nData transfers and information queries",
    ),
    Signature(
        'OZ_GetHandheldVersion',
        'OZ_GetHandheldVersion',
        c_int,
        (('buffer', POINTER(c_ubyte)),),
        "selector 1\n\nInformation queries: each stores its selector, raises the query, waits 200 ms (the\ndriver's time to answer; nothing polls) and copies the reply, InfoLength bytes\nclamped to 0..640, into buffer, which must hold 640 bytes. Always returns 1. The\nnumber of bytes copied is not reported. A reply that has not arrived within the\n200 ms is missed: buffer receives what the reply area held before (the previous\nreply, of whatever selector), and nothing at all while that length is 0.\n\nThe bytes are the driver's, passed through unchanged (the simulated driver's formats\nare in docs/driver.md). Every length, from the block or from the caller, is clamped to its\narea and read once: a negative length copies nothing, one beyond the area copies the\nwhole area and no more, so a buffer of the documented size is never overrun whatever\nthe driver writes. A NULL buffer receives nothing. Unconnected, these return 1 at\nonce, without waiting, and leave buffers alone; length and value outputs receive 0.\n\nData transfers and information queries",
    ),
    Signature(
        'OZ_GetHandheldDate',
        'OZ_GetHandheldDate',
        c_int,
        (('buffer', POINTER(c_ubyte)),),
        "selector 2\n\nInformation queries: each stores its selector, raises the query, waits 200 ms (the\ndriver's time to answer; nothing polls) and copies the reply, InfoLength bytes\nclamped to 0..640, into buffer, which must hold 640 bytes. Always returns 1. The\nnumber of bytes copied is not reported. A reply that has not arrived within the\n200 ms is missed: buffer receives what the reply area held before (the previous\nreply, of whatever selector), and nothing at all while that length is 0.\n\nThe bytes are the driver's, passed through unchanged (the simulated driver's formats\nare in docs/driver.md). Every length, from the block or from the caller, is clamped to its\narea and read once: a negative length copies nothing, one beyond the area copies the\nwhole area and no more, so a buffer of the documented size is never overrun whatever\nthe driver writes. A NULL buffer receives nothing. Unconnected, these return 1 at\nonce, without waiting, and leave buffers alone; length and value outputs receive 0.\n\nData transfers and information queries",
    ),
    Signature(
        'OZ_GetPODCopyright',
        'OZ_GetPODCopyright',
        c_int,
        (('buffer', POINTER(c_ubyte)),),
        "selector 3\n\nInformation queries: each stores its selector, raises the query, waits 200 ms (the\ndriver's time to answer; nothing polls) and copies the reply, InfoLength bytes\nclamped to 0..640, into buffer, which must hold 640 bytes. Always returns 1. The\nnumber of bytes copied is not reported. A reply that has not arrived within the\n200 ms is missed: buffer receives what the reply area held before (the previous\nreply, of whatever selector), and nothing at all while that length is 0.\n\nThe bytes are the driver's, passed through unchanged (the simulated driver's formats\nare in docs/driver.md). Every length, from the block or from the caller, is clamped to its\narea and read once: a negative length copies nothing, one beyond the area copies the\nwhole area and no more, so a buffer of the documented size is never overrun whatever\nthe driver writes. A NULL buffer receives nothing. Unconnected, these return 1 at\nonce, without waiting, and leave buffers alone; length and value outputs receive 0.\n\nData transfers and information queries",
    ),
    Signature(
        'OZ_GetPODVersion',
        'OZ_GetPODVersion',
        c_int,
        (('buffer', POINTER(c_ubyte)),),
        "selector 4\n\nInformation queries: each stores its selector, raises the query, waits 200 ms (the\ndriver's time to answer; nothing polls) and copies the reply, InfoLength bytes\nclamped to 0..640, into buffer, which must hold 640 bytes. Always returns 1. The\nnumber of bytes copied is not reported. A reply that has not arrived within the\n200 ms is missed: buffer receives what the reply area held before (the previous\nreply, of whatever selector), and nothing at all while that length is 0.\n\nThe bytes are the driver's, passed through unchanged (the simulated driver's formats\nare in docs/driver.md). Every length, from the block or from the caller, is clamped to its\narea and read once: a negative length copies nothing, one beyond the area copies the\nwhole area and no more, so a buffer of the documented size is never overrun whatever\nthe driver writes. A NULL buffer receives nothing. Unconnected, these return 1 at\nonce, without waiting, and leave buffers alone; length and value outputs receive 0.\n\nData transfers and information queries",
    ),
    Signature(
        'OZ_GetPODDate',
        'OZ_GetPODDate',
        c_int,
        (('buffer', POINTER(c_ubyte)),),
        "selector 5\n\nInformation queries: each stores its selector, raises the query, waits 200 ms (the\ndriver's time to answer; nothing polls) and copies the reply, InfoLength bytes\nclamped to 0..640, into buffer, which must hold 640 bytes. Always returns 1. The\nnumber of bytes copied is not reported. A reply that has not arrived within the\n200 ms is missed: buffer receives what the reply area held before (the previous\nreply, of whatever selector), and nothing at all while that length is 0.\n\nThe bytes are the driver's, passed through unchanged (the simulated driver's formats\nare in docs/driver.md). Every length, from the block or from the caller, is clamped to its\narea and read once: a negative length copies nothing, one beyond the area copies the\nwhole area and no more, so a buffer of the documented size is never overrun whatever\nthe driver writes. A NULL buffer receives nothing. Unconnected, these return 1 at\nonce, without waiting, and leave buffers alone; length and value outputs receive 0.\n\nData transfers and information queries",
    ),
    Signature(
        'OZ_GetHandsetAssignmentTable',
        'OZ_GetHandsetAssignmentTable',
        c_int,
        (('buffer', POINTER(c_ubyte)),),
        "selector 6\n\nInformation queries: each stores its selector, raises the query, waits 200 ms (the\ndriver's time to answer; nothing polls) and copies the reply, InfoLength bytes\nclamped to 0..640, into buffer, which must hold 640 bytes. Always returns 1. The\nnumber of bytes copied is not reported. A reply that has not arrived within the\n200 ms is missed: buffer receives what the reply area held before (the previous\nreply, of whatever selector), and nothing at all while that length is 0.\n\nThe bytes are the driver's, passed through unchanged (the simulated driver's formats\nare in docs/driver.md). Every length, from the block or from the caller, is clamped to its\narea and read once: a negative length copies nothing, one beyond the area copies the\nwhole area and no more, so a buffer of the documented size is never overrun whatever\nthe driver writes. A NULL buffer receives nothing. Unconnected, these return 1 at\nonce, without waiting, and leave buffers alone; length and value outputs receive 0.\n\nData transfers and information queries",
    ),
    Signature(
        'OZ_GetRFReceiveStrength',
        'OZ_GetRFReceiveStrength',
        c_int,
        (('buffer', POINTER(c_ubyte)),),
        "selector 7\n\nInformation queries: each stores its selector, raises the query, waits 200 ms (the\ndriver's time to answer; nothing polls) and copies the reply, InfoLength bytes\nclamped to 0..640, into buffer, which must hold 640 bytes. Always returns 1. The\nnumber of bytes copied is not reported. A reply that has not arrived within the\n200 ms is missed: buffer receives what the reply area held before (the previous\nreply, of whatever selector), and nothing at all while that length is 0.\n\nThe bytes are the driver's, passed through unchanged (the simulated driver's formats\nare in docs/driver.md). Every length, from the block or from the caller, is clamped to its\narea and read once: a negative length copies nothing, one beyond the area copies the\nwhole area and no more, so a buffer of the documented size is never overrun whatever\nthe driver writes. A NULL buffer receives nothing. Unconnected, these return 1 at\nonce, without waiting, and leave buffers alone; length and value outputs receive 0.\n\nData transfers and information queries",
    ),
    Signature(
        'OZ_PODChannel',
        'OZ_PODChannel',
        c_int,
        (('buffer', POINTER(c_ubyte)),),
        "selector 8, not the setter\n\nInformation queries: each stores its selector, raises the query, waits 200 ms (the\ndriver's time to answer; nothing polls) and copies the reply, InfoLength bytes\nclamped to 0..640, into buffer, which must hold 640 bytes. Always returns 1. The\nnumber of bytes copied is not reported. A reply that has not arrived within the\n200 ms is missed: buffer receives what the reply area held before (the previous\nreply, of whatever selector), and nothing at all while that length is 0.\n\nThe bytes are the driver's, passed through unchanged (the simulated driver's formats\nare in docs/driver.md). Every length, from the block or from the caller, is clamped to its\narea and read once: a negative length copies nothing, one beyond the area copies the\nwhole area and no more, so a buffer of the documented size is never overrun whatever\nthe driver writes. A NULL buffer receives nothing. Unconnected, these return 1 at\nonce, without waiting, and leave buffers alone; length and value outputs receive 0.\n\nData transfers and information queries",
    ),
    Signature(
        'OZ_EnergyMap',
        'OZ_EnergyMap',
        c_int,
        (('buffer', POINTER(c_ubyte)),),
        "selector 9\n\nInformation queries: each stores its selector, raises the query, waits 200 ms (the\ndriver's time to answer; nothing polls) and copies the reply, InfoLength bytes\nclamped to 0..640, into buffer, which must hold 640 bytes. Always returns 1. The\nnumber of bytes copied is not reported. A reply that has not arrived within the\n200 ms is missed: buffer receives what the reply area held before (the previous\nreply, of whatever selector), and nothing at all while that length is 0.\n\nThe bytes are the driver's, passed through unchanged (the simulated driver's formats\nare in docs/driver.md). Every length, from the block or from the caller, is clamped to its\narea and read once: a negative length copies nothing, one beyond the area copies the\nwhole area and no more, so a buffer of the documented size is never overrun whatever\nthe driver writes. A NULL buffer receives nothing. Unconnected, these return 1 at\nonce, without waiting, and leave buffers alone; length and value outputs receive 0.\n\nData transfers and information queries",
    ),
    Signature(
        'OZ_OzmiraInfo',
        'OZ_OzmiraInfo',
        c_int,
        (('handheldCopyright', POINTER(c_ubyte)), ('handheldVersion', POINTER(c_ubyte)), ('handheldDate', POINTER(c_ubyte)), ('podCopyright', POINTER(c_ubyte)), ('podVersion', POINTER(c_ubyte)), ('podDate', POINTER(c_ubyte)), ('assignmentTable', POINTER(c_ubyte)),),
        "The queries of selectors 0 to 6, one after the other, into the seven buffers (640\nbytes each) in argument order: 1.4 seconds. Returns 1.\n\nThe bytes are the driver's, passed through unchanged (the simulated driver's formats\nare in docs/driver.md). Every length, from the block or from the caller, is clamped to its\narea and read once: a negative length copies nothing, one beyond the area copies the\nwhole area and no more, so a buffer of the documented size is never overrun whatever\nthe driver writes. A NULL buffer receives nothing. Unconnected, these return 1 at\nonce, without waiting, and leave buffers alone; length and value outputs receive 0.\n\nData transfers and information queries",
    ),
    Signature(
        'OZ_GetIRCode',
        'OZ_GetIRCode',
        c_int,
        (('buffer', POINTER(c_ubyte)), ('length', POINTER(c_int)),),
        "Asks the driver for its infrared code, waits 200 ms and copies IRCodeLength bytes,\nclamped to 0..512, into buffer (512 bytes). *length receives the number of bytes\ncopied, 0 to 512 (also when the block says more, or less than 0). A late driver\nyields the code the area held before: right after OZ_SendIRCode, the code just sent.\nReturns 1.\n\nThe bytes are the driver's, passed through unchanged (the simulated driver's formats\nare in docs/driver.md). Every length, from the block or from the caller, is clamped to its\narea and read once: a negative length copies nothing, one beyond the area copies the\nwhole area and no more, so a buffer of the documented size is never overrun whatever\nthe driver writes. A NULL buffer receives nothing. Unconnected, these return 1 at\nonce, without waiting, and leave buffers alone; length and value outputs receive 0.\n\nData transfers and information queries",
    ),
    Signature(
        'OZ_SendIRCode',
        'OZ_SendIRCode',
        c_int,
        (('data', POINTER(c_ubyte)), ('length', c_int),),
        "Clears all 512 bytes of the code area, stores the length it takes (length clamped to\n0..512; 0 for a NULL data) in IRCodeLength, copies that many bytes of data, and asks\nthe driver to send the code. Reads no more than 512 bytes of data, whatever length\nsays. The code area is the tail of the information reply area. Returns 1 at once.\n\nThe bytes are the driver's, passed through unchanged (the simulated driver's formats\nare in docs/driver.md). Every length, from the block or from the caller, is clamped to its\narea and read once: a negative length copies nothing, one beyond the area copies the\nwhole area and no more, so a buffer of the documented size is never overrun whatever\nthe driver writes. A NULL buffer receives nothing. Unconnected, these return 1 at\nonce, without waiting, and leave buffers alone; length and value outputs receive 0.\n\nData transfers and information queries",
    ),
    Signature(
        'OZ_Image',
        'OZ_Image',
        c_int,
        (('value1', POINTER(c_int)), ('value2', POINTER(c_int)), ('length', POINTER(c_int)), ('buffer', POINTER(c_ubyte)),),
        "Copies the camera image the driver keeps in the block: *value1 and *value2 receive\nits two header values, buffer (530 bytes) receives ImageLength bytes clamped to\n0..530, and *length the number of bytes copied. No request, no wait. Returns 1.\n\nThe bytes are the driver's, passed through unchanged (the simulated driver's formats\nare in docs/driver.md). Every length, from the block or from the caller, is clamped to its\narea and read once: a negative length copies nothing, one beyond the area copies the\nwhole area and no more, so a buffer of the documented size is never overrun whatever\nthe driver writes. A NULL buffer receives nothing. Unconnected, these return 1 at\nonce, without waiting, and leave buffers alone; length and value outputs receive 0.\n\nData transfers and information queries",
    ),
    Signature(
        'OZ_SendKeyEvent',
        'OZ_SendKeyEvent',
        c_int,
        (('scanCode', c_int), ('holdMilliseconds', c_int),),
        "Presses the key with the scan code in the low 16 bits of scanCode (PC scan code set 1,\nnever as an extended key), holds it for holdMilliseconds (a negative hold counts as\n0) and releases it. On Linux the stroke goes to the X11 display of DISPLAY through\nXTest, as the key the scan code names:\n  0x01-0x53, 0x56-0x58  the keys of the 84- and 102-key layouts (Esc to keypad full\n                        stop; the key left of Z, F11, F12); 0x54 is SysRq;\n  0x59 keypad =, 0x64-0x6E F13-F23, 0x76 F24;\n  0x70 Katakana/Hiragana (Kana), 0x77 Hiragana, 0x78 Katakana, 0x79 Henkan,\n  0x7B Muhenkan, 0x7D Yen, 0x5C keypad comma (Japanese); 0x73 Ro and 0x7E keypad\n  comma (Brazilian);\neach sent when the display's keymap has that key (whatever the layout puts on it).\nRefused: every other code (0x00, 0x55, the rest of 0x5A-0x7F, 0x80 and above), and a\nkey the display's keymap lacks. Windows: the scan code goes to the system's input as\nit is (SendInput, KEYEVENTF_SCANCODE), whatever the code; the list and its refusals\nabove are Linux's, and the system refuses a stroke only when it blocks injected\ninput. Works without OZ_Initialize and without a driver.\nReturns:\n   0  both the press and the release went in;\n  -1  the system refused the press (then nothing else is tried: no hold, no release)\n      or the release (after the full hold; the press is not withdrawn), for instance\n      when no display is reachable (DISPLAY unset, OZMIRA_HEADLESS=1, libX11 or\n      libXtst not installed) or no key has that scan code. The system's asterisk beep\n      sounds once first: the display's bell, or nothing headless.\n\nKey events",
    ),
    Signature(
        'OZ_Calibration',
        'OZ_Calibration',
        c_int,
        (),
        'Runs the full-screen two-point calibration of the current handset and its keep\ndialog on the calling thread, dispatching every message of the thread meanwhile (the\napplication\'s own windows keep working). The user points the handset at the\nupper-left and then the lower-right screen corner, pressing the centre ("OK") button\nat each; the new mapping (Mx, Bx, My, By, also saved to "Ozmira.ini") is in force at\nonce, and the keep dialog counts down from 10: a fresh centre press keeps it, the\nbutton of output 10 of OZ_GetButtons or the end of the countdown (about 11 seconds)\nputs the mapping of before back. Closing the window ends the calibration; while the\ndialog is open that also puts the mapping of before back.\n\nThe window opens 300 ms after the call: the library connects again and shows the\nwindow only then. Its pictures, its font and the display connection are set up while\nthose 300 ms run, so that it paints at once.\n\nReturns the code of the quit message that ended it: 0, unless the application posted\na quit message of its own first; then that code is returned (a new mapping the keep\ndialog was asking about is discarded) and the window\'s own quit message (code 0) is\nleft for the application\'s loop.\n\nWhere the calibration cannot go on, it ends at once and returns 0:\n  - no block (OZ_Initialize has shown its message): no window is shown;\n  - the library\'s own file cannot be loaded: after the message box "Unable to load\n    Library" ("Error"), no window is shown, since without its pictures and its dialog\n    no calibration could be kept;\n  - the window cannot be created: after the message box "Unable to create the\n    calibration window" ("Error");\n  - a calibration is already running in the process (a call from a window procedure\n    that the calibration dispatches, or from another thread): nothing happens.\nTwo corners with the same raw reading on an axis (or a reading that is not a number)\ngive no finite mapping: nothing is put into force, the window asks for both corners\nagain and says under the instruction that both corners gave the same reading.\nA poll of the keep dialog that sees a fresh centre press and the discard button at\nonce discards. Only the fresh centre press that the dialog itself saw keeps: a dialog\nended by a quit message, or in any other way, discards, whatever the system\'s dialog\nfunction returned.\n\nCalibration',
    ),
    Signature(
        'OZ_StopMotor',
        '_Z12OZ_StopMotorv',
        c_int,
        (),
        "Asks the driver to stop the motor: raises the motor request alone, leaving the\ncommand and value of the last OZ_StartMotor in the block (how a driver tells the two\napart is its own; the simulated driver's way is in docs/driver.md). Unconnected, stores\nnothing. Returns 1. Exported with C++ linkage, under its signature-encoding name\n(_Z12OZ_StopMotorv with g++; ?OZ_StopMotor@@YAHXZ in the Windows DLL).",
    ),
)


class Exports:
    """The Python types of the exports, for type checkers; Library fills them in."""

    OZ_Initialize: Callable[[], Optional[int]]
    OZ_GetCurrentUser: Callable[[], int]
    OZ_GetX: Callable[[int], float]
    OZ_GetY: Callable[[int], float]
    OZ_GetRawX: Callable[[int], float]
    OZ_GetRawY: Callable[[int], float]
    OZ_GetRoll: Callable[[int], float]
    OZ_GetDistance: Callable[[int], float]
    OZ_GetThetaX: Callable[[int], float]
    OZ_GetButton: Callable[[int], int]
    OZ_GetXYCounter: Callable[[int], int]
    OZ_GetPower1: Callable[[int], int]
    OZ_GetPower2: Callable[[int], int]
    OZ_GetIRActive: Callable[[], int]
    OZ_GetLastError: Callable[[], int]
    OZ_GetSleepingFactor: Callable[[], int]
    OZ_SetSleepingFactor: Callable[[int], int]
    OZ_GetD0: Callable[[], float]
    OZ_SetD0: Callable[[float], int]
    OZ_GetMx: Callable[[], float]
    OZ_SetMx: Callable[[float], int]
    OZ_GetBx: Callable[[], float]
    OZ_SetBx: Callable[[float], int]
    OZ_GetMy: Callable[[], float]
    OZ_SetMy: Callable[[float], int]
    OZ_GetBy: Callable[[], float]
    OZ_SetBy: Callable[[float], int]
    OZ_GetActivateCursor: Callable[[], int]
    OZ_SetActivateCursor: Callable[[int], int]
    OZ_GetCpixel: Callable[[], float]
    OZ_SetCpixel: Callable[[float], int]
    OZ_GetXYCounterMax: Callable[[], int]
    OZ_SetXYCounterMax: Callable[[int], int]
    OZ_GetSubframeInterpolation: Callable[[], int]
    OZ_SetSubframeInterpolation: Callable[[int], int]
    OZ_GetRotationCompensation: Callable[[], int]
    OZ_SetRotationCompensation: Callable[[int], int]
    OZ_GetClickStill: Callable[[], int]
    OZ_SetClickStill: Callable[[int], int]
    OZ_GetStabilize: Callable[[int], int]
    OZ_SetStabilize: Callable[[int, int], int]
    OZ_GetStabThresh: Callable[[], float]
    OZ_SetStabThresh: Callable[[float], int]
    OZ_GetButtons: Callable[[Any, Any, Any, Any, Any, Any, Any, Any, Any, Any, Any, Any, int], int]
    OZ_GetClickWheel: Callable[[Any, Any, Any, Any, Any, Any, Any, Any, int], None]
    OZ_GetVirtualButtons: Callable[[Any, Any, Any, Any, Any, Any, Any, Any, int], int]
    OZ_GetAverageDistance: Callable[[int, int], float]
    OZ_GetAverageRoll: Callable[[int, int], float]
    OZ_GetAverageThetaX: Callable[[int, int], float]
    OZ_StopDevice: Callable[[], int]
    OZ_SendIRBlast: Callable[[], int]
    OZ_LearnCode: Callable[[], int]
    OZ_StartMotor: Callable[[int, int, int], int]
    OZ_SetThreshold: Callable[[int], int]
    OZ_SetGain: Callable[[int], int]
    OZ_SetExposure: Callable[[int], int]
    OZ_SetPODChannel: Callable[[int], int]
    OZ_Debug: Callable[[int], int]
    OZ_SetAbsolute: Callable[[int], bool]
    OZ_MoveAtBoundary: Callable[[int], bool]
    OZ_MouseClick: Callable[[int], bool]
    OZ_QuickClick: Callable[[int], bool]
    OZ_SetDrawBitmaps: Callable[[int], int]
    OZ_GetHandheldCopyright: Callable[[Any], int]
    OZ_GetHandheldVersion: Callable[[Any], int]
    OZ_GetHandheldDate: Callable[[Any], int]
    OZ_GetPODCopyright: Callable[[Any], int]
    OZ_GetPODVersion: Callable[[Any], int]
    OZ_GetPODDate: Callable[[Any], int]
    OZ_GetHandsetAssignmentTable: Callable[[Any], int]
    OZ_GetRFReceiveStrength: Callable[[Any], int]
    OZ_PODChannel: Callable[[Any], int]
    OZ_EnergyMap: Callable[[Any], int]
    OZ_OzmiraInfo: Callable[[Any, Any, Any, Any, Any, Any, Any], int]
    OZ_GetIRCode: Callable[[Any, Any], int]
    OZ_SendIRCode: Callable[[Any, int], int]
    OZ_Image: Callable[[Any, Any, Any, Any], int]
    OZ_SendKeyEvent: Callable[[int, int], int]
    OZ_Calibration: Callable[[], int]
    OZ_StopMotor: Callable[[], int]
