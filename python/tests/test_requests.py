"""Requests, switches, queries and transfers, as the driver receives and answers them."""
from __future__ import annotations

import struct

import pytest
from support import Driver, wait_until

import ozmira

# request, its arguments, what the driver then logs
REQUESTS = [
    ("set_threshold", (500,), "camera threshold 127"),
    ("set_threshold", (-3,), "camera threshold 0"),
    ("set_gain", (40,), "camera gain 40"),
    ("set_exposure", (2**31 - 1,), "camera exposure 255"),
    ("set_pod_channel", (99,), "POD channel 99 refused"),
    ("debug", (-(2**31),), "debug value -2147483648"),
    ("start_motor", (75, 100, 9), "motor start: level code 2 (75%), amount step 2 (72), value 9"),
    ("stop_motor", (), "motor stop"),
    ("send_ir_blast", (), "infrared blast sent"),
    ("learn_code", (), "learned infrared code 1"),
    ("stop_device", (), "device stopped"),
]


@pytest.mark.parametrize("request_name, arguments, logged", REQUESTS)
def test_the_driver_receives_each_request(
    device: ozmira.Device, driver: Driver, request_name: str, arguments: tuple, logged: str
) -> None:
    assert getattr(device, request_name)(*arguments) is None
    driver.wait_for_log(logged)


@pytest.mark.parametrize(
    "request_name, arguments, error",
    [
        ("set_gain", (2**31,), ValueError),
        ("start_motor", (25, 2**32, 0), ValueError),
        ("set_exposure", ("10",), TypeError),
        ("set_pod_channel", (1.0,), TypeError),
    ],
)
def test_a_bad_argument_sends_nothing(
    device: ozmira.Device, driver: Driver, request_name: str, arguments: tuple, error: type
) -> None:
    with pytest.raises(error):
        getattr(device, request_name)(*arguments)
    device.debug(1)  # a request served after it shows the refused one never reached the driver
    log = driver.wait_for_log("debug value 1")
    assert "camera" not in log and "motor" not in log and "POD" not in log


@pytest.mark.parametrize(
    "switch", ["set_absolute", "set_move_at_boundary", "set_mouse_click", "set_quick_click"]
)
def test_a_switch_takes_a_truth_value(device: ozmira.Device, switch: str) -> None:
    assert getattr(device, switch)(True) is True
    assert getattr(device, switch)(False) is False
    with pytest.raises(TypeError):
        getattr(device, switch)(1)


def test_draw_bitmaps_switches(device: ozmira.Device) -> None:
    assert device.set_draw_bitmaps(True) is None
    with pytest.raises(TypeError):
        device.set_draw_bitmaps(5)


def test_queries_give_exactly_the_bytes_of_the_reply(device: ozmira.Device) -> None:
    # The driver's length counts a text's closing NUL; nothing of the area behind it.
    assert device.handheld_version() == b"Handheld firmware 2.4.1 (simulated)\0"
    assert device.pod_date() == b"2024-02-05\0"
    assert len(device.energy_map() or b"") == 16
    strengths = device.rf_receive_strength()
    assert strengths is not None and len(strengths) == 4 and all(0 <= s <= 100 for s in strengths)
    assert len(device.assignment_table() or b"") == 16


def test_pod_channel_reads_back_what_was_set(device: ozmira.Device, driver: Driver) -> None:
    device.set_pod_channel(7)
    driver.wait_for_log("POD channel 7")
    assert device.pod_channel() == struct.pack("<i", 7)


def test_ozmira_info_gives_seven_exact_replies(device: ozmira.Device) -> None:
    info = device.ozmira_info()
    assert info.handheld_copyright == device.handheld_copyright()
    assert info.pod_version is not None and info.pod_version.startswith(b"POD firmware")
    assert info.pod_version.endswith(b")\0")
    assert len(info.assignment_table or b"") == 16


def test_a_reply_the_driver_does_not_give_is_none(driver: Driver) -> None:
    driver.start("--no-replies")
    device = ozmira.Device()
    assert device.handheld_version() is None
    assert device.ir_code() is None
    assert set(device.ozmira_info()) == {None}


def test_an_infrared_code_goes_out_and_comes_back(device: ozmira.Device, driver: Driver) -> None:
    code = bytes([38, 90, 45]) + bytes(range(200)) * 2 + bytes(109)  # all 512 bytes
    device.send_ir_code(code)
    driver.wait_for_log("sent infrared code (512 bytes)")
    assert device.ir_code() == code
    device.send_ir_code(bytearray(b"\x26\x5a"))
    driver.wait_for_log("sent infrared code (2 bytes)")
    assert device.ir_code() == b"\x26\x5a"


@pytest.mark.parametrize(
    "code, error", [(bytes(513), ValueError), ("265a", TypeError), (3, TypeError)]
)
def test_a_bad_infrared_code_sends_nothing(
    device: ozmira.Device, driver: Driver, code: object, error: type
) -> None:
    with pytest.raises(error):
        device.send_ir_code(code)
    device.debug(2)
    assert "sent infrared code" not in driver.wait_for_log("debug value 2")


def test_the_camera_image(device: ozmira.Device) -> None:
    wait_until(lambda: device.image().value1 != 0)
    image = device.image()
    assert (image.value1, image.value2, len(image.data)) == (24, 18, 24 * 18)


def test_hostile_lengths_never_overrun(driver: Driver) -> None:
    driver.start("--hostile-lengths")
    device = ozmira.Device()
    for _ in range(10):
        assert len(device.image().data) <= 530
        assert len(device.ir_code() or b"") <= 512
