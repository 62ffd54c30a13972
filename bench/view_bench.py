"""What `ozmira view` costs and how fast its page follows the device.

  /usr/bin/python3 bench/view_bench.py BUILD [--seconds S]

1. The server's CPU per connected page, with the driver at 60 updates a second: the
   view's own CPU time (user + system, from /proc) over S seconds with 0, 1, 8 and 32
   pages reading its event stream (plain sockets of this process, reading all they get).
   The floor is the same view in the same run with no page at all: following the driver
   and building 60 states a second. Each figure is the median of three interleaved runs.
2. The time from a counter's change to the page's drawing of it, in headless chromium:
   the state carries the wall-clock time at which the view read the change (it polls the
   counters every 0.2 to 1 ms), the page notes the time of the animation frame that drew
   it, both on this machine's clock. The floor is the browser's own frame period: no
   page can show a change before its next frame.

Only 127.0.0.1 is used; every loop ends by itself. With $OZBENCH_RESULTS set, the rows
also go to that file (bench/results.py).
"""

import os
import selectors
import socket
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "view"))
from view_session import ViewSession  # noqa: E402

import results  # noqa: E402

TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def open_pages(view, count):
    pages = []
    for _ in range(count):
        s = socket.create_connection(("127.0.0.1", view.port), timeout=10)
        s.sendall(f"GET {view.path('/api/events')} HTTP/1.1\r\nHost: {view.host}\r\n\r\n".encode())
        s.setblocking(False)
        pages.append(s)
    return pages


def measure(view, count, seconds):
    """The view's CPU seconds per second, and the states each page got per second."""
    pages = open_pages(view, count)
    selector = selectors.DefaultSelector()
    received = {}
    for s in pages:
        selector.register(s, selectors.EVENT_READ)
        received[s] = 0
    settle = time.monotonic() + 1
    start_cpu = None
    end = settle + seconds
    while True:
        now = time.monotonic()
        if start_cpu is None and now >= settle:
            start_cpu, start = cpu_seconds(view.view.pid), now
            for s in pages:
                received[s] = 0
        if now >= end:
            break
        for key, _ in selector.select(timeout=min(0.05, max(0.0, end - now))):
            data = key.fileobj.recv(1 << 20)
            received[key.fileobj] += data.count(b"\n\n")  # the end of each state
    used = (cpu_seconds(view.view.pid) - start_cpu) / (time.monotonic() - start)
    for s in pages:
        s.close()
    selector.close()
    rate = statistics.median(received.values()) / seconds if pages else 0.0
    return used, rate


def server_cpu(cli, driver, seconds):
    view = ViewSession(cli, driver, driver_args=["--rate", "60"])
    try:
        counts = [0, 1, 8, 32]
        runs = {n: [] for n in counts}
        rates = {n: [] for n in counts}
        for _ in range(3):
            for n in counts:
                used, rate = measure(view, n, seconds)
                runs[n].append(used)
                rates[n].append(rate)
        floor = statistics.median(runs[0])
        print(f"== server CPU with the driver at 60 updates/s ({seconds} s per run, median of 3)")
        print(f"{'pages':>6} {'CPU % of a core':>16} {'x floor':>8} {'per page, %':>12} {'states/s a page':>16}")
        for n in counts:
            used = statistics.median(runs[n])
            per = (used - floor) / n * 100 if n else 0.0
            print(f"{n:>6} {used * 100:>16.2f} {used / floor if floor else float('nan'):>8.2f}"
                  f" {per:>12.3f} {statistics.median(rates[n]):>16.1f}")
            if n:
                results.ratio("view_bench.py", f"the view's CPU with {n} pages", "the view's CPU with no page",
                              "% of a core", used * 100, floor * 100)
    finally:
        view.stop()


def latency(cli, driver, seconds):
    sys.argv = sys.argv[:1]
    import browser_test
    view = ViewSession(cli, driver, driver_args=["--rate", "60"])
    browser = None
    try:
        browser, profile = browser_test.browser()
        browser.get(view.url)
        time.sleep(2)
        browser.execute_script("window.ozmiraView.latencies.length = 0;"
                               "window.frames_ = []; (function f(t) { frames_.push(t);"
                               " if (frames_.length < 2000) requestAnimationFrame(f); })"
                               "(performance.now());")
        time.sleep(seconds)
        latencies = browser.execute_script("return window.ozmiraView.latencies.slice()")
        frames = browser.execute_script("return window.frames_.slice()")
        period = statistics.median(b - a for a, b in zip(frames[1:], frames[2:]))
        latencies.sort()
        q = lambda p: latencies[min(len(latencies) - 1, int(p * len(latencies)))]
        print(f"== counter change to the page's drawing, chromium headless ({len(latencies)} states)")
        print(f"   median {q(0.5):.1f} ms, 90% {q(0.9):.1f} ms, 99% {q(0.99):.1f} ms;"
              f" frame period (floor) {period:.1f} ms; median / floor {q(0.5) / period:.2f}")
        for name, share in (("median", 0.5), ("99th percentile", 0.99)):
            results.ratio("view_bench.py", f"a change to the page's drawing of it, {name}",
                          "the browser's frame period", "ms", q(share), period)
    finally:
        if browser:
            browser.quit()
        view.stop()


if __name__ == "__main__":
    build = sys.argv[1]
    seconds = float(sys.argv[sys.argv.index("--seconds") + 1]) if "--seconds" in sys.argv else 5
    cli = os.path.join(build, "tools", "cli", "ozmira")
    driver = os.path.join(build, "tools", "driver", "ozmira-driver")
    server_cpu(cli, driver, seconds)
    latency(cli, driver, seconds)
