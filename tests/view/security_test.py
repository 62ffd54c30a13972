"""`ozmira view` refuses what it must and stays up under many, slow and silent clients.

Run: security_test.py CLI DRIVER. Everything talks to 127.0.0.1 only.
"""

import http.client
import json
import os
import signal
import socket
import subprocess
import sys
import tempfile
import time
import unittest

from view_session import ViewSession

CLI = DRIVER = None
FOREIGN_ORIGIN = "http://attacker.example"


def request(session, method, target, headers=None, body=None, host=None):
    """One request on a new connection: (status, headers, body)."""
    connection = http.client.HTTPConnection("127.0.0.1", session.port, timeout=20)
    try:
        connection.putrequest(method, target, skip_host=True)
        connection.putheader("Host", session.host if host is None else host)
        for name, value in (headers or {}).items():
            connection.putheader(name, value)
        data = body.encode() if body is not None else None
        if data is not None:
            connection.putheader("Content-Length", str(len(data)))
        connection.endheaders(data)
        response = connection.getresponse()
        return response.status, dict(response.getheaders()), response.read()
    finally:
        connection.close()


def change(session, key="Sleepingfactor", value="7", origin="same", **rest):
    headers = {"Content-Type": "application/json"}
    if origin == "same":
        headers["Origin"] = session.base
    elif origin:
        headers["Origin"] = origin
    return request(session, "POST", session.path("/api/settings"), headers,
                   json.dumps({"key": key, "value": value}), **rest)


class Refusals(unittest.TestCase):
    """What a page of another site, or anyone without the address, may try."""

    @classmethod
    def setUpClass(cls):
        cls.view = ViewSession(CLI, DRIVER, ["--allow-changes"])
        cls.locked = ViewSession(CLI, DRIVER)

    @classmethod
    def tearDownClass(cls):
        cls.view.stop()
        cls.locked.stop()

    def test_refused_requests(self):
        v = self.view
        wrong = "0" * len(v.token)
        cases = [
            ("no token", lambda: request(v, "GET", "/"), 403),
            ("no token for a call", lambda: request(v, "GET", "/api/state"), 403),
            ("wrong token", lambda: request(v, "GET", v.path("/", wrong)), 403),
            ("token cut short", lambda: request(v, "GET", v.path("/api/state", v.token[:-1])), 403),
            ("token in another parameter", lambda: request(v, "GET", f"/?tok={v.token}"), 403),
            ("foreign Host (rebinding)",
             lambda: request(v, "GET", v.path("/api/state"), host=f"attacker.example:{v.port}"), 403),
            ("Host of another port",
             lambda: request(v, "GET", v.path("/api/state"), host=f"127.0.0.1:{v.port + 1}"), 403),
            ("no Host", lambda: request(v, "GET", v.path("/api/state"), host=""), 403),
            ("cross-origin change", lambda: change(v, origin=FOREIGN_ORIGIN), 403),
            ("change without Origin", lambda: change(v, origin=None), 403),
            ("change from a cross-site fetch",
             lambda: request(v, "POST", v.path("/api/settings"),
                             {"Content-Type": "application/json", "Origin": v.base,
                              "Sec-Fetch-Site": "cross-site"},
                             '{"key":"Sleepingfactor","value":"7"}'), 403),
            ("change as a form (no preflight)",
             lambda: request(v, "POST", v.path("/api/settings"),
                             {"Content-Type": "text/plain", "Origin": v.base},
                             '{"key":"Sleepingfactor","value":"7"}'), 415),
            ("change without --allow-changes", lambda: change(self.locked), 403),
            ("a file of the machine", lambda: request(v, "GET", v.path("/etc/passwd")), 404),
            ("a way out of the page", lambda: request(v, "GET", v.path("/../../etc/passwd")), 404),
            ("oversized header",
             lambda: request(v, "GET", v.path("/api/state"), {"X-Filler": "a" * 20000}), 431),
            ("two Host headers, the second foreign",
             lambda: request(v, "GET", v.path("/api/state"), {"Host": "attacker.example"}), 400),
            ("two Origin headers",
             lambda: request(v, "POST", v.path("/api/settings"),
                             {"Content-Type": "application/json", "Origin": v.base,
                              "origin": FOREIGN_ORIGIN},
                             '{"key":"Sleepingfactor","value":"7"}'), 400),
        ]
        for name, send, status in cases:
            with self.subTest(name):
                got, headers, body = send()
                self.assertEqual(got, status, body)
                self.assertNotIn("prefs", body.decode(errors="replace"))
                self.assertFalse([h for h in headers if h.lower().startswith("access-control-")])
        # None of the changes above went through.
        _, _, body = request(v, "GET", v.path("/api/settings"))
        factor = [s for s in json.loads(body)["settings"] if s["key"] == "Sleepingfactor"][0]
        self.assertNotEqual(factor["value"], "7")

    def test_the_header_limit_is_exact(self):
        v = self.view
        for size, status in ((8192, b"200"), (8193, b"431")):
            with self.subTest(size=size):
                line = f"GET {v.path('/api/state')} HTTP/1.1\r\nHost: {v.host}\r\n"
                filler = size - len(line) - len("X-Filler: \r\n\r\n")
                head = line + "X-Filler: " + "a" * filler + "\r\n\r\n"
                self.assertEqual(len(head), size)
                with socket.create_connection(("127.0.0.1", v.port), timeout=20) as s:
                    s.sendall(head.encode())
                    self.assertEqual(s.recv(12).split(b" ")[1], status)

    def test_own_page_and_changes_pass(self):
        v = self.view
        cases = [
            ("page", v.path("/"), "text/html"),
            ("script", v.path("/view.js"), "text/javascript"),
            ("state", v.path("/api/state"), "application/json"),
        ]
        for name, target, kind in cases:
            for host in (v.host, f"localhost:{v.port}"):
                with self.subTest(name, host=host):
                    status, headers, body = request(v, "GET", target, host=host)
                    self.assertEqual(status, 200, body)
                    self.assertTrue(headers["Content-Type"].startswith(kind))
                    csp = headers["Content-Security-Policy"]
                    self.assertIn("default-src 'none'", csp)
                    self.assertIn("script-src 'self'", csp)
                    self.assertIn("frame-ancestors 'none'", csp)
                    self.assertFalse([h for h in headers if h.lower().startswith("access-control-")])
        self.assertIn(v.token.encode(), request(v, "GET", v.path("/"))[2])
        status, _, body = change(v, "Sleepingfactor", "9")
        self.assertEqual(status, 200, body)
        answer = json.loads(body)
        self.assertEqual(answer["value"], "9")
        self.assertTrue(answer["written"], answer)
        with open(os.path.join(v.folder.name, "Ozmira.ini")) as f:
            self.assertIn("Sleepingfactor=9", f.read())

    def test_save_that_cannot_write_says_so(self):
        v = self.view
        profile = os.path.join(v.folder.name, "Ozmira.ini")
        if os.path.exists(profile):
            os.remove(profile)
        os.mkdir(profile)  # a folder where the file should be: no save can replace it
        try:
            status, _, body = change(v, "ClickStill", "3")
        finally:
            os.rmdir(profile)
        self.assertEqual(status, 200, body)
        answer = json.loads(body)
        self.assertFalse(answer["written"], answer)
        self.assertIn("NOT written", answer["message"])


def stream(session, receive_buffer=None):
    """An open event stream, its header read."""
    s = socket.socket()
    if receive_buffer:
        s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, receive_buffer)
    s.settimeout(20)
    s.connect(("127.0.0.1", session.port))
    s.sendall(f"GET {session.path('/api/events')} HTTP/1.1\r\nHost: {session.host}\r\n\r\n".encode())
    return s


def read_states(s, enough, limit=30):
    """The states that arrive on the stream until `enough(states)` holds, or the stream
    ends, or `limit` seconds pass (a bound that only ends a hung test)."""
    end = time.monotonic() + limit
    seen, states = b"", []
    while not enough(states) and time.monotonic() < end:
        s.settimeout(max(0.05, end - time.monotonic()))
        try:
            chunk = s.recv(65536)
        except socket.timeout:
            break
        if not chunk:
            break
        seen += chunk
        *lines, seen = seen.split(b"\n")
        states += [json.loads(line[6:]) for line in lines if line.startswith(b"data: ")]
    return states


def count_events(s, seconds):
    """How many states arrive on the stream within `seconds` (an upper bound on a rate,
    which a loaded machine can only make smaller)."""
    return len(read_states(s, lambda states: False, seconds))


class Load(unittest.TestCase):
    """Many connections, silent ones and slow ones leave the view answering."""

    def setUp(self):
        self.view = ViewSession(CLI, DRIVER)
        self.sockets = []

    def tearDown(self):
        for s in self.sockets:
            s.close()
        self.view.stop()

    def test_two_hundred_connections_at_once(self):
        v = self.view
        for i in range(200):
            s = socket.create_connection(("127.0.0.1", v.port), timeout=20)
            if i % 2:
                s.sendall(b"GET / HTTP/1.1\r\nHo")  # half a request, never finished
            self.sockets.append(s)
        started = time.monotonic()
        status, _, body = request(v, "GET", v.path("/api/state"))
        self.assertEqual(status, 200, body)
        self.assertLess(time.monotonic() - started, 10)
        self.assertEqual(request(v, "GET", v.path("/"))[0], 200)

    def test_a_page_that_reads_nothing_stalls_no_other(self):
        v = self.view
        silent = stream(v, receive_buffer=4096)  # never read from
        self.sockets.append(silent)
        time.sleep(3)  # long enough to fill its buffers at 60 states a second
        reader = stream(v)
        self.sockets.append(reader)
        # States keep reaching the reader; a stalled server would give none.
        self.assertGreaterEqual(len(read_states(reader, lambda states: len(states) >= 30)), 30)
        self.assertEqual(request(v, "GET", v.path("/api/state"))[0], 200)

    def test_a_slow_page_skips_to_the_latest_state(self):
        v = self.view
        slow = stream(v, receive_buffer=4096)
        self.sockets.append(slow)
        time.sleep(4)  # 240 states come and go meanwhile
        # What the buffers held, then a state made after the page began to read again:
        # far fewer than the 240 made while it did not read.
        reading = time.time() * 1000
        states = read_states(slow, lambda states: bool(states) and states[-1]["time"] >= reading)
        self.assertTrue(states and states[-1]["time"] >= reading, states[-3:])
        self.assertLess(len(states), 120)

    def test_a_request_too_slow_is_cut(self):
        v = self.view
        s = socket.create_connection(("127.0.0.1", v.port), timeout=30)
        self.sockets.append(s)
        s.sendall(b"GET / HTTP/1.1\r\n")
        started = time.monotonic()
        self.assertEqual(s.recv(100), b"")  # closed by the server, without an answer
        self.assertLess(time.monotonic() - started, 25)

    def test_states_come_at_most_sixty_a_second(self):
        reader = stream(self.view)
        self.sockets.append(reader)
        count_events(reader, 0.5)
        self.assertLessEqual(count_events(reader, 2), 2 * 60 + 2)


class DualStack(unittest.TestCase):
    def test_an_ipv4_client_of_the_ipv6_wildcard_names_it_by_its_ipv4_address(self):
        view = ViewSession(CLI, DRIVER, ["--listen", "::"])
        try:
            # request() connects over IPv4, to 127.0.0.1.
            for host, status in ((f"127.0.0.1:{view.port}", 200), (f"[::1]:{view.port}", 200),
                                 (f"localhost:{view.port}", 403)):
                with self.subTest(host=host):
                    self.assertEqual(request(view, "GET", view.path("/"), host=host)[0], status)
        finally:
            view.stop()


class Ending(unittest.TestCase):
    def test_ctrl_c_and_sigterm_end_it_cleanly(self):
        for sig in (signal.SIGINT, signal.SIGTERM):
            with self.subTest(signal=sig.name):
                view = ViewSession(CLI, DRIVER)
                try:
                    reader = stream(view)
                    status, out, err = view.stop_view(sig)
                    reader.close()
                    self.assertEqual(status, 0, err)
                    self.assertIn("stopped", out)
                    self.assertEqual(err, "")
                finally:
                    view.stop()


class Opening(unittest.TestCase):
    def test_open_hands_the_browser_a_private_file_not_the_token(self):
        with tempfile.TemporaryDirectory() as folder:
            seen = os.path.join(folder, "seen")
            browser = os.path.join(folder, "browser")
            with open(browser, "w") as f:
                f.write(f'#!/bin/sh\n{{ echo "$@"; stat -c %a "$1" "$(dirname "$1")"; cat "$1"; }} > {seen}\n')
            os.chmod(browser, 0o700)
            os.environ["OZMIRA_BROWSER"] = browser
            try:
                view = ViewSession(CLI, DRIVER, ["--open"])
            finally:
                del os.environ["OZMIRA_BROWSER"]
            try:
                deadline = time.monotonic() + 30
                while not os.path.exists(seen) and time.monotonic() < deadline:
                    time.sleep(0.05)
                with open(seen) as f:
                    argument, _, folder_mode, *page = f.read().splitlines()
            finally:
                view.stop_view()
                view.stop()
            self.assertNotIn(view.token, argument)
            self.assertEqual(folder_mode, "700")  # no other user reaches the file
            self.assertIn(view.url, "".join(page))
            self.assertFalse(os.path.exists(argument))  # gone with the view


class Arguments(unittest.TestCase):
    def test_wrong_arguments(self):
        for args, text in [
            (["--port", "70000"], "--port wants"),
            (["--listen", "example.org"], "--listen wants"),
            (["--listen", "127.0.0.1:80"], "--listen wants"),  # a port goes to --port
            (["--listen", "::1::"], "--listen wants"),
            (["--bogus"], "unknown argument"),
        ]:
            with self.subTest(args=args):
                env = dict(os.environ, OZMIRA_NAMESPACE="viewargs" + str(os.getpid()))
                r = subprocess.run([CLI, "view", *args], capture_output=True, text=True,
                                   env=env, timeout=30)
                self.assertEqual(r.returncode, 2, r.stderr)
                self.assertIn(text, r.stderr)


if __name__ == "__main__":
    CLI, DRIVER = sys.argv[1], sys.argv[2]
    del sys.argv[1:3]
    unittest.main(verbosity=2)
