"""A driver and `ozmira view` as real processes, for the view's tests and benchmark.

On Linux both run with a private OZMIRA_NAMESPACE and profile folder. With `wine` set
(the Windows build's folder), ozmira-driver.exe and ozmira.exe run under Wine, in that
folder's prefix, and the Linux side talks to them over loopback all the same.
"""

import os
import re
import select
import signal
import subprocess
import tempfile
import time
import uuid

# Generous bounds: seven builds may share the machine.
START_SECONDS = 120
STOP_SECONDS = 20


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


class ViewSession:
    """Starts the driver (with an optional scenario) and the view; stop() ends both."""

    def __init__(self, cli, driver, view_args=(), scenario=None, driver_args=(), wine=None):
        self.folder = tempfile.TemporaryDirectory(prefix="ozmira-view-")
        self.wine = wine
        env = dict(os.environ)
        env["OZMIRA_NAMESPACE"] = "view" + uuid.uuid4().hex[:12]
        env["OZMIRA_PROFILE_DIR"] = self.folder.name
        if wine:
            env.update(WINEPREFIX=os.path.join(wine, "wine-prefix"), WINEDEBUG="-all",
                       WINEDLLOVERRIDES="mscoree,mshtml=")
        self.env = env
        args = list(driver_args)
        if scenario is not None:
            path = os.path.join(self.folder.name, "scenario.txt")
            with open(path, "w") as f:
                f.write(scenario)
            args += ["--scenario", windows_path(path) if wine else path]
        self.driver = self._start(driver, args)
        self._wait_for_driver(cli)
        self.view = self._start(cli, ["view", "--port", "0", *view_args])
        self.url = self._read_url()
        self.base, self.token = self.url.split("/?token=")
        self.host = self.base[len("http://"):]
        self.port = int(self.host.rsplit(":", 1)[1])

    def _start(self, program, args):
        command = ["wine", program, *args] if self.wine else [program, *args]
        return subprocess.Popen(command, env=self.env, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, text=True)

    def _wait_for_driver(self, cli):
        deadline = time.monotonic() + START_SECONDS
        while time.monotonic() < deadline:
            command = ["wine", cli, "status"] if self.wine else [cli, "status"]
            try:
                # A Wine that is still coming up can hold a program a while: ask again.
                if subprocess.run(command, env=self.env, capture_output=True,
                                  timeout=15).returncode == 0:
                    return
            except subprocess.TimeoutExpired:
                pass
            if self.driver.poll() is not None:
                raise RuntimeError("the driver ended: " + self.driver.stderr.read())
            time.sleep(0.2)
        raise RuntimeError("the driver did not come up")

    def _read_url(self):
        deadline = time.monotonic() + START_SECONDS
        line = ""
        while time.monotonic() < deadline:
            ready, _, _ = select.select([self.view.stdout], [], [], 0.5)
            if ready:
                line = self.view.stdout.readline()
                found = re.search(r"http://\S+/\?token=[0-9a-f]+", line)
                if found:
                    return found.group(0)
            if self.view.poll() is not None:
                raise RuntimeError("ozmira view ended: " + line + self.view.stderr.read())
        raise RuntimeError("ozmira view printed no address")

    def host_path(self, path):
        """A path that the view printed, as this side sees it: under Wine, C:\\x is in the
        prefix's drive_c."""
        if self.wine and len(path) > 2 and path[1] == ":":
            drive = "drive_c" if path[0].lower() == "c" else "dosdevices/" + path[0].lower() + ":"
            return os.path.join(self.env["WINEPREFIX"], drive, *path[3:].split("\\"))
        return path

    def path(self, name, token=None):
        """The target of a call, with the session's token unless another is given."""
        return f"{name}?token={self.token if token is None else token}"

    def stop_view(self, sig=signal.SIGTERM):
        """Asks the view to end with `sig`; its exit status and what it printed."""
        self.view.send_signal(sig)
        try:
            out, err = self.view.communicate(timeout=STOP_SECONDS)
        except subprocess.TimeoutExpired:
            self.view.kill()
            out, err = self.view.communicate()
            return None, out, err
        return self.view.returncode, out, err

    def stop(self):
        for process in (self.view, self.driver):
            if process.poll() is None:
                process.send_signal(signal.SIGINT if self.wine else signal.SIGTERM)
                try:
                    process.communicate(timeout=STOP_SECONDS)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.communicate()
        if self.wine:
            subprocess.run(["wineserver", "--kill"], env=self.env, timeout=STOP_SECONDS,
                           capture_output=True)
        self.folder.cleanup()
