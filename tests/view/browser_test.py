"""`ozmira view` in a real, headless chromium: the handsets move on the page, a press of
the scenario's centre button lights up, the camera image, the information replies and a
saved setting show; a screenshot of the page stays in the build folder.

Run: browser_test.py CLI DRIVER SCREENSHOT [--wine]. With --wine, CLI and DRIVER are the
Windows programs, run under Wine in the prefix beside them; the Linux browser connects
over loopback. The browser is $OZMIRA_CHROMIUM, else chromium on PATH, driven through
chromedriver ($OZMIRA_CHROMEDRIVER, else on PATH).
"""

import os
import shutil
import sys
import tempfile
import time
import unittest

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

from view_session import ViewSession

CLI = DRIVER = SCREENSHOT = None
WINE = False
WAIT = 60  # seconds for anything the page must show; generous on a loaded machine


def scenario(seconds=600):
    """Handsets 0 and 1 circle over the camera's area; 0 presses the centre button for
    a second in every three."""
    import math
    lines = ["0 user 0", "0 power 0 60 45", "0 power 1 50 0", "0 power 2 0 0", "0 power 3 0 0"]
    t = 0.0
    while t < seconds:
        a = t * 0.8
        lines.append(f"{t:.2f} raw 0 {512 + 380 * math.cos(a):.1f} {384 + 280 * math.sin(a):.1f}")
        lines.append(f"{t:.2f} raw 1 {512 + 250 * math.sin(a):.1f} {384 + 200 * math.cos(2 * a):.1f}")
        t += 0.1
    for start in range(1, seconds, 3):
        lines += [f"{start} press 0 centre", f"{start + 1} release 0 centre"]
    lines.sort(key=lambda line: float(line.split()[0]))
    return "\n".join(lines) + "\n"


def browser():
    chromium = os.environ.get("OZMIRA_CHROMIUM") or shutil.which("chromium")
    chromedriver = os.environ.get("OZMIRA_CHROMEDRIVER") or shutil.which("chromedriver")
    if not chromium or not chromedriver:
        raise RuntimeError("chromium and chromedriver are missing (scripts/setup.sh installs them)")
    options = webdriver.ChromeOptions()
    options.binary_location = chromium
    profile = tempfile.mkdtemp(prefix="ozmira-view-chromium-")
    for flag in ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--window-size=1400,1000", "--screen-info={1024x768}", f"--user-data-dir={profile}"]:
        options.add_argument(flag)
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # chromium will not start as root without it
    driver = webdriver.Chrome(service=Service(chromedriver), options=options)
    driver.set_page_load_timeout(WAIT)
    return driver, profile


class BrowserTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.view = ViewSession(CLI, DRIVER, ["--allow-changes"], scenario=scenario(),
                               wine=os.path.dirname(os.path.abspath(CLI)) if WINE else None)
        try:
            cls.browser, cls.profile = browser()
        except BaseException:
            cls.view.stop()
            raise
        cls.browser.get(cls.view.url)

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        shutil.rmtree(cls.profile, ignore_errors=True)
        cls.view.stop()

    def wait_for(self, what, condition):
        try:
            return WebDriverWait(self.browser, WAIT, poll_frequency=0.05).until(
                lambda b: condition(b))
        except Exception:
            # What the page showed instead, and its screenshot, for the CI's artefacts.
            self.save_whole_page()
            shown = self.browser.execute_script(
                "return [document.getElementById('driver').textContent,"
                " document.getElementById('connection').textContent,"
                " JSON.stringify({states: ozmiraView.states, drawn: ozmiraView.drawn})]")
            self.fail(f"the page never showed {what}; it showed {shown}, browser log "
                      f"{self.browser.get_log('browser')}")

    def lit(self, button, user=0):
        selector = f'.handset[data-user="{user}"] .button[data-button="{button}"]'
        return "on" in self.browser.find_element(By.CSS_SELECTOR, selector).get_attribute(
            "class").split()

    def answered(self, status):
        """The status line `status` once it holds an answer (marked good or bad), else
        None."""
        line = self.browser.find_element(By.ID, status)
        return line if {"good", "bad"} & set(line.get_attribute("class").split()) else None

    def card(self, user):
        return self.browser.find_element(By.CSS_SELECTOR, f'.handset[data-user="{user}"]')

    def test_1_handsets_move_and_centre_lights(self):
        self.wait_for("the driver alive",
                      lambda b: b.find_element(By.ID, "driver").text == "alive")
        self.assertIn("OZ_SharedData", self.browser.find_element(By.ID, "block").text)
        self.assertIn("current", self.card(0).get_attribute("class").split())
        self.assertNotIn("current", self.card(1).get_attribute("class").split())
        first = self.card(0).get_attribute("data-x")
        self.wait_for("handset 0 moving", lambda b: self.card(0).get_attribute("data-x") != first)
        first = self.card(1).get_attribute("data-y")
        self.wait_for("handset 1 moving", lambda b: self.card(1).get_attribute("data-y") != first)
        self.wait_for("the centre button pressed", lambda b: self.lit("centre"))
        self.assertFalse(self.lit("discard"))
        self.wait_for("the centre button released", lambda b: not self.lit("centre"))
        stats = self.browser.execute_script("return window.ozmiraView")
        self.assertGreater(stats["drawn"], 10)
        # The page refuses nothing of its own: no script error, no CSP violation.
        # (A refused favicon is the browser's own request, without the token.)
        errors = [e for e in self.browser.get_log("browser") if e["level"] == "SEVERE"
                  and "favicon" not in e["message"]]
        self.assertEqual(errors, [])

    def test_2_image_info_and_a_saved_setting(self):
        self.browser.find_element(By.ID, "fetch-image").click()
        self.wait_for("the camera image",
                      lambda b: " x " in b.find_element(By.ID, "image-status").text)
        self.browser.find_element(By.ID, "fetch-info").click()
        self.wait_for("the information replies",
                      lambda b: b.find_element(By.ID, "info-status").text == "every reply came")
        self.assertIn("simulated", self.browser.find_element(By.ID, "info").text)
        field = self.wait_for("an editable setting", lambda b: b.find_element(
            By.CSS_SELECTOR, 'input[data-key="ClickStill"]'))
        field.clear()
        field.send_keys("4")
        field.find_element(By.XPATH, "following-sibling::button").click()
        # The page says "saving ClickStill…" first; its answer is marked good or bad.
        answer = self.wait_for("the save's answer", lambda b: self.answered("settings-status"))
        status = answer.text
        self.assertIn("good", answer.get_attribute("class").split(), status)
        self.assertIn(": saved to ", status)
        saved = self.view.host_path(status.split(": saved to ", 1)[1])
        with open(saved, encoding="latin-1") as f:
            self.assertIn("ClickStill=4", f.read())
        # For the screenshot: a moment with the centre held, after the replies came.
        self.wait_for("the centre button pressed again", lambda b: self.lit("centre"))
        self.save_whole_page()

    def save_whole_page(self):
        for _ in range(2):  # a new width can change the height
            size = self.browser.execute_script(
                "window.scrollTo(0, 0); const e = document.documentElement;"
                "return [e.scrollWidth, e.scrollHeight];")
            self.browser.set_window_size(max(size[0], 1200), size[1] + 140)
        os.makedirs(os.path.dirname(os.path.abspath(SCREENSHOT)), exist_ok=True)
        self.assertTrue(self.browser.save_screenshot(SCREENSHOT))


if __name__ == "__main__":
    if "--wine" in sys.argv:
        sys.argv.remove("--wine")
        WINE = True
    CLI, DRIVER, SCREENSHOT = sys.argv[1:4]
    del sys.argv[1:4]
    unittest.main(verbosity=2)
