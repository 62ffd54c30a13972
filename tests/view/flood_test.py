"""`ozmira view` answers its page while a local client without the token floods it with
connections that send a request, are refused, and hold their socket open.

Run: flood_test.py CLI DRIVER [--wine]. With --wine, CLI and DRIVER are ozmira.exe and
ozmira-driver.exe, run under Wine in their folder's prefix. Everything talks to
127.0.0.1 only; each flood is bounded in count and time. The test asserts that every
probe is answered (200, never 503 or a closed connection); the time each probe took
is printed, for docs/reliability.md, never asserted.
"""

import http.client
import os
import socket
import sys
import threading
import time
import unittest

from view_session import ViewSession

CLI = DRIVER = None
WINE = False
RATES = (10, 40, 400)  # refused-and-held connections a second
FLOOD_SECONDS = 2
PROBE_EVERY = 0.1


def probe(session):
    """One request of the page on a new connection: its status and how long it took."""
    started = time.monotonic()
    connection = http.client.HTTPConnection("127.0.0.1", session.port, timeout=20)
    try:
        connection.request("GET", session.path("/api/state"), headers={"Host": session.host})
        response = connection.getresponse()
        response.read()
        return response.status, time.monotonic() - started
    except (ConnectionError, http.client.HTTPException) as error:
        return repr(error), time.monotonic() - started
    finally:
        connection.close()


def flood(session, rate, seconds, held, stop):
    """Opens `rate` connections a second for `seconds`, each sending a request without
    the token and then holding its socket, neither reading nor closing it."""
    request = f"GET /api/state HTTP/1.1\r\nHost: {session.host}\r\n\r\n".encode()
    start = time.monotonic()
    for n in range(int(rate * seconds)):
        due = start + n / rate
        while not stop.is_set() and time.monotonic() < due:
            time.sleep(min(0.005, max(0, due - time.monotonic())))
        if stop.is_set():
            return
        try:
            s = socket.create_connection(("127.0.0.1", session.port), timeout=5)
            s.sendall(request)
            held.append(s)
        except OSError:
            pass  # a connection the system refused holds nothing


class Flood(unittest.TestCase):
    def setUp(self):
        wine = os.path.dirname(os.path.abspath(CLI)) if WINE else None
        self.view = ViewSession(CLI, DRIVER, wine=wine)

    def tearDown(self):
        self.view.stop()

    def test_refused_and_held_connections_keep_no_page_out(self):
        v = self.view
        # The page has a state to give once the view has read the driver.
        deadline = time.monotonic() + 60
        while probe(v)[0] != 200 and time.monotonic() < deadline:
            time.sleep(0.1)
        self.assertEqual(probe(v)[0], 200)
        for rate in RATES:
            with self.subTest(rate=rate):
                held, stop = [], threading.Event()
                flooder = threading.Thread(target=flood, args=(v, rate, FLOOD_SECONDS, held, stop))
                flooder.start()
                results = []
                try:
                    end = time.monotonic() + FLOOD_SECONDS
                    while time.monotonic() < end:
                        results.append(probe(v))
                        time.sleep(PROBE_EVERY)
                finally:
                    stop.set()
                    flooder.join()
                    for s in held:
                        s.close()
                times = sorted(t * 1000 for _, t in results)
                print(f"{'wine' if WINE else 'linux'}: {rate}/s, {len(held)} held: "
                      f"{len(results)} probes, median {times[len(times) // 2]:.1f} ms, "
                      f"slowest {times[-1]:.1f} ms", flush=True)
                self.assertEqual([status for status, _ in results], [200] * len(results))


if __name__ == "__main__":
    if "--wine" in sys.argv:
        sys.argv.remove("--wine")
        WINE = True
    CLI, DRIVER = sys.argv[1], sys.argv[2]
    del sys.argv[1:3]
    unittest.main(verbosity=2)
