// The page of `ozmira view`: draws each state the server streams, and asks the server
// for the camera image, the information replies and the settings on a click.
"use strict";

const token = new URLSearchParams(location.search).get("token") || "";
const colours = ["#e53935", "#1e88e5", "#43a047", "#fb8c00"];
const cameraWidth = 1024, cameraHeight = 768;  // the camera's raw coordinates
const trailLength = 40;
// The screen the pointers move on: the browser's own, as the page usually runs on the
// machine whose screen the handsets point at.
const screenWidth = window.screen.width || 1024, screenHeight = window.screen.height || 768;

// What tests and the benchmark read: states drawn, and for the latest ones the time from
// the server's reading to the page's drawing, both on this machine's clock.
const stats = { states: 0, drawn: 0, latencies: [], last: null };
window.ozmiraView = stats;

const $ = (id) => document.getElementById(id);
const api = (name) => `/api/${name}?token=${encodeURIComponent(token)}`;
const trails = [[], [], [], []];
const cards = [];
let latest = null, drawPending = false, arrivals = [];

function element(tag, className, text) {
  const e = document.createElement(tag);
  if (className) e.className = className;
  if (text !== undefined) e.textContent = text;
  return e;
}

function makeCards(names) {
  const template = $("handset-template");
  for (let u = 0; u < 4; ++u) {
    const card = template.content.firstElementChild.cloneNode(true);
    card.dataset.user = u;
    card.querySelector(".user").textContent = u;
    card.querySelector(".swatch").style.background = colours[u];
    const buttons = card.querySelector(".buttons");
    for (const name of names) {
      const b = element("span", "button", name);
      b.dataset.button = name;
      buttons.appendChild(b);
    }
    const virtual = card.querySelector(".virtual");
    for (let g = 0; g < 8; ++g) {
      const group = element("span", "group");
      group.dataset.group = g;
      for (let bit = 0; bit < 8; ++bit) group.appendChild(element("span", "bit"));
      virtual.appendChild(group);
    }
    $("handsets").appendChild(card);
    cards.push(card);
  }
  $("legend").textContent =
    `The screen, ${screenWidth} x ${screenHeight}: each handset's pointer in its colour, ` +
    "the current one ringed, with a short trail.";
}

function fixed(v, digits) { return v === null ? "—" : v.toFixed(digits); }

function signalText(h) {
  if (h.power1 && h.power2) return `both (${h.power1}, ${h.power2})`;
  if (h.power1 || h.power2) return `one (${h.power1 || h.power2})`;
  return "none";
}

function drawCamera(canvas, h) {
  const g = canvas.getContext("2d");
  g.fillStyle = "#000";
  g.fillRect(0, 0, canvas.width, canvas.height);
  if (h.rawX === null || h.rawY === null) return;
  const x = (h.rawX / cameraWidth) * canvas.width, y = (h.rawY / cameraHeight) * canvas.height;
  // One dot per signal that is there, the second beside the first along the roll.
  const roll = h.roll === null ? 0 : (h.roll * Math.PI) / 180;
  [h.power1, h.power2].forEach((power, i) => {
    if (!power) return;
    const dx = (i ? 10 : -10) * Math.cos(roll), dy = (i ? 10 : -10) * Math.sin(roll);
    g.fillStyle = "#fff";
    g.beginPath();
    g.arc(x + dx, y + dy, 2 + power / 25, 0, 2 * Math.PI);
    g.fill();
  });
}

function drawScreen(state) {
  const canvas = $("screen"), g = canvas.getContext("2d");
  const sx = canvas.width / screenWidth, sy = canvas.height / screenHeight;
  g.fillStyle = "#111";
  g.fillRect(0, 0, canvas.width, canvas.height);
  g.strokeStyle = "#555";
  g.strokeRect(0.5, 0.5, canvas.width - 1, canvas.height - 1);
  state.device.handsets.forEach((h, u) => {
    const trail = trails[u];
    if (h.x !== null && h.y !== null) {
      // A pointer off the screen is drawn at its edge.
      trail.push([Math.min(Math.max(h.x * sx, 0), canvas.width),
                  Math.min(Math.max(h.y * sy, 0), canvas.height)]);
      if (trail.length > trailLength) trail.shift();
    }
    if (!trail.length) return;
    g.strokeStyle = colours[u];
    g.globalAlpha = 0.5;
    g.beginPath();
    trail.forEach(([x, y], i) => (i ? g.lineTo(x, y) : g.moveTo(x, y)));
    g.stroke();
    g.globalAlpha = 1;
    const [x, y] = trail[trail.length - 1];
    // A handset out of the camera's view keeps its last place, faded.
    g.globalAlpha = h.power1 || h.power2 ? 1 : 0.3;
    g.fillStyle = colours[u];
    g.beginPath();
    g.arc(x, y, 7, 0, 2 * Math.PI);
    g.fill();
    g.globalAlpha = 1;
    if (u === state.device.currentUser) {
      g.strokeStyle = "#fff";
      g.lineWidth = 3;
      g.beginPath();
      g.arc(x, y, 12, 0, 2 * Math.PI);
      g.stroke();
      g.lineWidth = 1;
    }
  });
}

function drawCard(card, h, state) {
  const u = h.user, set = (cls, text) => { card.querySelector(cls).textContent = text; };
  card.classList.toggle("current", u === state.device.currentUser);
  card.dataset.x = h.x;
  card.dataset.y = h.y;
  set(".signal", signalText(h));
  set(".xy", `${fixed(h.x, 1)}, ${fixed(h.y, 1)}`);
  set(".raw", `${fixed(h.rawX, 1)}, ${fixed(h.rawY, 1)}`);
  set(".roll", fixed(h.roll, 1));
  set(".distance", fixed(h.distance, 2));
  set(".theta", fixed(h.thetaX, 2));
  set(".counter", h.counter);
  set(".wheel", h.wheel);
  card.querySelector(".wheel-meter").value = h.wheel;
  card.querySelectorAll(".button").forEach((b, i) => b.classList.toggle("on", !!h.pressed[i]));
  card.querySelectorAll(".group").forEach((group, g) => {
    const byte = state.virtualButtons[u][g];
    group.querySelectorAll(".bit").forEach((bit, i) => bit.classList.toggle("on", !!(byte & (1 << i))));
  });
  drawCamera(card.querySelector(".camera"), h);
}

function draw() {
  drawPending = false;
  const state = latest;
  if (!cards.length) makeCards(state.buttonNames);
  const d = $("driver");
  d.textContent = state.device.driver;
  d.className = `driver ${state.device.driver}`;
  $("block").textContent = state.block;
  $("current").textContent = state.device.currentUser;
  drawScreen(state);
  state.device.handsets.forEach((h, u) => drawCard(cards[u], h, state));
  stats.drawn += 1;
  stats.latencies.push(performance.timeOrigin + performance.now() - state.time);
  if (stats.latencies.length > 1000) stats.latencies.shift();
}

function receive(event) {
  latest = JSON.parse(event.data);
  stats.states += 1;
  stats.last = latest;
  const now = performance.now();
  arrivals.push(now);
  arrivals = arrivals.filter((t) => now - t < 1000);
  $("rate").textContent = arrivals.length;
  // Drawn once per frame of the browser: states that come faster only replace the next.
  if (!drawPending) {
    drawPending = true;
    requestAnimationFrame(draw);
  }
}

function connect() {
  const source = new EventSource(api("events"));
  const c = $("connection");
  source.onopen = () => { c.textContent = "live"; c.className = "connection"; };
  source.onmessage = receive;
  source.onerror = () => { c.textContent = "connection lost, retrying"; c.className = "connection lost"; };
}

function say(id, text, kind) {
  const p = $(id);
  p.textContent = text;
  p.className = `status ${kind || ""}`;
}

async function call(name, options) {
  const response = await fetch(api(name), options);
  const body = await response.json();
  if (!response.ok) throw new Error(body.error || response.statusText);
  return body;
}

async function fetchImage() {
  say("image-status", "asking the driver…");
  try {
    const image = await call("image");
    const canvas = $("image");
    canvas.width = image.width;
    canvas.height = image.height;
    const g = canvas.getContext("2d"), pixels = g.createImageData(image.width, image.height);
    image.grey.forEach((v, i) => pixels.data.set([v, v, v, 255], 4 * i));
    g.putImageData(pixels, 0, 0);
    say("image-status", `${image.width} x ${image.height}, at ${new Date().toLocaleTimeString()}`);
  } catch (e) {
    say("image-status", e.message, "bad");
  }
}

function replyText(value) {
  if (value === null) return "missing: no reply within 200 ms";
  return Array.isArray(value) ? value.join(" ") : String(value);
}

async function fetchInfo() {
  say("info-status", "asking the driver (about two seconds)…");
  try {
    const info = await call("info");
    const table = $("info");
    table.replaceChildren();
    for (const [key, value] of Object.entries(info.replies)) {
      const row = table.insertRow();
      row.insertCell().textContent = key;
      row.insertCell().textContent = replyText(value);
    }
    say("info-status", info.missing ? `missing: ${info.missing}` : "every reply came",
        info.missing ? "bad" : "good");
  } catch (e) {
    say("info-status", e.message, "bad");
  }
}

async function save(key, input) {
  say("settings-status", `saving ${key}…`);
  try {
    const result = await call("settings", {
      method: "POST",
      headers: { "Content-Type": "application/json" },
      body: JSON.stringify({ key, value: input.value }),
    });
    input.value = result.value;
    say("settings-status", `${result.key} = ${result.value}: ${result.message}`,
        result.written ? "good" : "bad");
  } catch (e) {
    say("settings-status", e.message, "bad");
  }
}

async function fetchSettings() {
  try {
    const s = await call("settings");
    say("settings-mode", s.changes
      ? `Editable: a change is saved to ${s.profile || "no profile file"}.`
      : "Read-only: start ozmira view with --allow-changes to edit them.");
    const table = $("settings");
    table.replaceChildren();
    for (const setting of s.settings) {
      const row = table.insertRow();
      row.insertCell().textContent = setting.key;
      const cell = row.insertCell();
      if (s.changes && setting.writable) {
        const input = element("input");
        input.value = setting.value;
        input.dataset.key = setting.key;
        const button = element("button", "", "Save");
        button.type = "button";
        button.addEventListener("click", () => save(setting.key, input));
        cell.append(input, " ", button);
      } else {
        cell.textContent = setting.value;
      }
      row.insertCell().textContent = setting.note;
    }
  } catch (e) {
    say("settings-status", e.message, "bad");
  }
}

$("fetch-image").addEventListener("click", fetchImage);
$("fetch-info").addEventListener("click", fetchInfo);
$("fetch-settings").addEventListener("click", fetchSettings);
connect();
fetchSettings();
