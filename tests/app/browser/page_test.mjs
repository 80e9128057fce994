// The page (build-web/web/) in a real headless Chromium, driven through its DevTools protocol
// (puppeteer-core) like a player: it loads and shows the frame crisp and whole; the play screen
// at GAME START has the pixels of this machine's own build (tests/app/browser/start_frame); keys
// move the cursor and swap, and a game pad's D-pad moves it too; a right click opens the menu,
// and High Score opens its box, which its title bar moves and its close box closes; a drag
// moves the device; a rebound key survives a reload; touching the drawn SWAP swaps; in mouse
// control a touch swaps and a long press opens the menu; Web opens the manual in a new tab; a
// hidden page saves; Exit leaves a page that offers to play again; the sound starts at the
// first key.
//
// Run by ctest in the browser build (tests/app/browser/CMakeLists.txt gives the environment).
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { createRequire } from "node:module";
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";

const PAGE_DIR = process.env.VORNIK_PAGE_DIR;
const require = createRequire(path.join(process.env.VORNIK_BROWSER_MODULES, "/"));
const puppeteer = require("puppeteer-core");

// The frame window and what lies in it, frame client pixels.
const FRAME_W = 356, FRAME_H = 627;
const SKIN = { x: 30, y: 300 };                      // the body, outside the play screen
const FIELD = { x: 75 + 15, y: 169 + 65, w: 140, h: 180 };  // the play field's cells
const SWAP_BUTTON = { x: 236, y: 532 };              // the middle of the drawn SWAP

let server, address, browser;
const shots = fs.mkdtempSync(path.join(os.tmpdir(), "vornik-page-"));

before(async () => {
  const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
                  ".ttf": "font/ttf", ".png": "image/png", ".txt": "text/plain" };
  server = http.createServer((req, res) => {
    const name = decodeURIComponent(new URL(req.url, "http://x").pathname).replace(/^\/+/, "");
    const file = path.join(PAGE_DIR, name || "index.html");
    if (!file.startsWith(PAGE_DIR) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream" });
    fs.createReadStream(file).pipe(res);
  });
  await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
  address = `http://127.0.0.1:${server.address().port}/index.html`;
  browser = await puppeteer.launch({
    executablePath: process.env.VORNIK_CHROMIUM,
    headless: true,
    args: ["--no-sandbox", "--disable-gpu", "--autoplay-policy=user-gesture-required",
           "--window-size=400,700", "--disable-dev-shm-usage"],
  });
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
});

// A fresh page in a context of its own (its own storage), the frame shown and presented.
async function open_page(context, viewport = { width: 400, height: 700, deviceScaleFactor: 1 }) {
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  page.on("console", (m) => { if (m.type() === "error") errors.push(m.text()); });
  page.vornik_errors = errors;
  await page.setViewport(viewport);
  await page.goto(address);
  await wait_for_frame(page);
  return page;
}

async function wait_for_frame(page) {
  await page.waitForFunction(() => {
    const c = document.querySelector("#desk canvas:not([data-popup])");
    if (!c || c.style.display !== "block") return false;
    // Presented: the middle of the play screen is drawn (opaque).
    return c.getContext("2d").getImageData(164, 300, 1, 1).data[3] === 255;
  }, { timeout: 20000 });
}

// The pixels of a canvas (the frame: data-popup absent), RGBA rows from the top.
async function canvas_pixels(page, selector, area) {
  const b64 = await page.evaluate((selector, area) => {
    const c = document.querySelector(selector);
    const a = area || { x: 0, y: 0, w: c.width, h: c.height };
    const d = c.getContext("2d").getImageData(a.x, a.y, a.w, a.h).data;
    let s = "";
    for (let i = 0; i < d.length; i += 0x8000) s += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));
    return btoa(s);
  }, selector, area || null);
  return Buffer.from(b64, "base64");
}
const FRAME = "#desk canvas:not([data-popup])";
const field = (page) => canvas_pixels(page, FRAME, FIELD);

// Page (CSS) coordinates of a point of the frame's client area.
async function on_frame(page, x, y) {
  return page.evaluate((x, y, w, h) => {
    const r = document.querySelector("#desk canvas:not([data-popup])").getBoundingClientRect();
    return { x: r.left + (x + 0.5) * r.width / w, y: r.top + (y + 0.5) * r.height / h };
  }, x, y, FRAME_W, FRAME_H);
}

const pause = (ms) => new Promise((ok) => setTimeout(ok, ms));

// The shown popups (menus and boxes): their sizes, program pixels.
function popups(page) {
  return page.evaluate(() => [...document.querySelectorAll("#desk canvas[data-popup]")]
    .filter((c) => c.style.display === "block").map((c) => ({ w: c.width, h: c.height })));
}

async function press(page, key, ms = 150) {
  await page.keyboard.press(key);
  await pause(ms);
}

test("the page loads and shows the frame whole, crisp and outlined", async () => {
  const context = await browser.createBrowserContext();
  const page = await open_page(context, { width: 800, height: 1300, deviceScaleFactor: 1.5 });
  const look = await page.evaluate(() => {
    const c = document.querySelector("#desk canvas:not([data-popup])");
    const r = c.getBoundingClientRect();
    const d = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
    let clear = 0;
    for (let i = 3; i < d.length; i += 4) clear += d[i] === 0;
    return { title: document.title, w: c.width, h: c.height, css_w: r.width, css_h: r.height,
             left: r.left, top: r.top, zoom: VORNIK_PAGE.zoom, clear,
             corner: d[3], rendering: getComputedStyle(c).imageRendering };
  });
  await page.screenshot({ path: path.join(shots, "loaded.png") });
  assert.equal(look.title, "VORNIK");
  assert.deepEqual([look.w, look.h], [FRAME_W, FRAME_H]);
  // 1300 x 1.5 device pixels hold the frame three times: each pixel is 3 x 3 device pixels.
  assert.equal(look.zoom, 3);
  assert.ok(Math.abs(look.css_w - FRAME_W * 3 / 1.5) < 0.01, `${look.css_w}`);
  assert.ok(Math.abs(look.css_h - FRAME_H * 3 / 1.5) < 0.01, `${look.css_h}`);
  assert.equal(look.rendering, "pixelated");
  // In the middle of the page; transparent outside the outline (the corner, and more).
  assert.ok(Math.abs(look.left + look.css_w / 2 - 400) <= 1 && Math.abs(look.top + look.css_h / 2 - 650) <= 1);
  assert.equal(look.corner, 0);
  assert.ok(look.clear > 1000, `${look.clear} transparent pixels`);
  assert.deepEqual(page.vornik_errors, []);
  await context.close();
});

test("options reach the game through the page's address: --scale=2 doubles every pixel", async () => {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 800, height: 1300, deviceScaleFactor: 1 });
  await page.goto(address + "?--scale=2");
  await wait_for_frame(page);
  const look = await page.evaluate(() => {
    const c = document.querySelector("#desk canvas:not([data-popup])");
    const r = c.getBoundingClientRect();
    return [c.width, c.height, r.width, r.height];
  });
  assert.deepEqual(look, [FRAME_W, FRAME_H, FRAME_W * 2, FRAME_H * 2]);
  const at = await on_frame(page, SKIN.x, SKIN.y);
  await page.mouse.click(at.x, at.y, { button: "right" });
  await pause(300);
  assert.equal((await popups(page)).length, 1, "no menu");
  await context.close();
});

test("the play screen at GAME START has the pixels of this machine's build", async () => {
  const reference = path.join(shots, "start_frame.rgba");
  const made = spawnSync(process.env.VORNIK_START_FRAME, [reference], { encoding: "utf8" });
  assert.equal(made.status, 0, `start_frame: ${made.error || made.stderr}`);
  const data = fs.readFileSync(reference);
  const header = data.indexOf(10);
  const [w, h] = data.subarray(0, header).toString().split(" ").map(Number);
  const want = data.subarray(header + 1);
  assert.deepEqual([w, h], [FRAME_W, FRAME_H]);

  const context = await browser.createBrowserContext();
  const page = await open_page(context);
  const got = await canvas_pixels(page, FRAME);
  const banner = await page.evaluate(() => performance.now());
  await page.screenshot({ path: path.join(shots, "game_start.png") });
  let differ = 0, first = -1;
  for (let i = 0; i < w * h; ++i) {
    const a = want[i * 4 + 3], b = got[i * 4 + 3];
    const same = a === b && (a === 0 || (want[i * 4] === got[i * 4] && want[i * 4 + 1] === got[i * 4 + 1] &&
                                         want[i * 4 + 2] === got[i * 4 + 2]));
    if (!same) {
      ++differ;
      if (first < 0) first = i;
    }
  }
  assert.equal(differ, 0, `${differ} pixels differ, the first at (${first % w}, ${Math.floor(first / w)}); read ${banner} ms into the page`);
  await context.close();
});

test("keys move the cursor and swap", async () => {
  const context = await browser.createBrowserContext();
  const page = await open_page(context);
  await press(page, "Space", 300);  // ends the banner
  const start = await field(page);
  await press(page, "ArrowLeft");
  const left = await field(page);
  await press(page, "ArrowRight");
  const back = await field(page);
  assert.ok(!start.equals(left), "Left moved nothing");
  assert.ok(start.equals(back), "Right did not bring the cursor back");

  await press(page, "Enter", 900);  // NEXT: a row rises at once
  for (let i = 0; i < 4; ++i) await press(page, "ArrowDown", 80);  // the cursor onto it
  for (let i = 0; i < 3; ++i) await press(page, "ArrowLeft", 80);  // the first column
  await pause(300);
  // A new row may have holes: the first column, from the left, whose swap changes the field.
  let before, swapped;
  for (let column = 0; column < 5; ++column) {
    before = await field(page);
    assert.ok(before.equals(await field(page)), "the field does not stand still");
    await press(page, "Space", 400);
    swapped = await field(page);
    if (!before.equals(swapped)) break;
    await press(page, "ArrowRight");
  }
  await press(page, "Space", 400);
  const again = await field(page);
  await page.screenshot({ path: path.join(shots, "keys.png") });
  assert.ok(!before.equals(swapped), "Space swapped nothing");
  assert.ok(before.equals(again), "a second swap did not undo the first");
  assert.deepEqual(page.vornik_errors, []);
  await context.close();
});

test("a game pad's D-pad moves the cursor", async () => {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  // A pad of the Gamepad API's standard layout, as the browser would report it once a button
  // has been pressed; the test holds its buttons through window.vornik_pad.
  await page.evaluateOnNewDocument(() => {
    const buttons = Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 }));
    window.vornik_pad = { buttons };
    const pad = { id: "test pad", index: 0, connected: true, mapping: "standard",
                  timestamp: 0, axes: [0, 0, 0, 0], buttons };
    navigator.getGamepads = () => [pad, null, null, null];
  });
  await page.setViewport({ width: 400, height: 700 });
  await page.goto(address);
  await wait_for_frame(page);
  const hold = (index, down) => page.evaluate((index, down) => {
    const b = window.vornik_pad.buttons[index];
    b.pressed = b.touched = down;
    b.value = down ? 1 : 0;
  }, index, down);
  const tap = async (index) => {
    await hold(index, true);
    await pause(150);
    await hold(index, false);
    await pause(150);
  };
  await tap(0);  // south: ends the banner
  await pause(200);
  const start = await field(page);
  await tap(14);  // D-pad left
  const left = await field(page);
  await tap(15);  // D-pad right
  assert.ok(!start.equals(left), "the D-pad moved nothing");
  assert.ok(start.equals(await field(page)), "right did not bring the cursor back");
  await context.close();
});

test("a right click opens the menu, and High Score opens its box", async () => {
  const context = await browser.createBrowserContext();
  const page = await open_page(context);
  const at = await on_frame(page, SKIN.x, SKIN.y);
  await page.mouse.click(at.x, at.y, { button: "right" });
  await pause(300);
  const menu = await popups(page);
  assert.equal(menu.length, 1, "no menu");
  await page.screenshot({ path: path.join(shots, "menu.png") });
  await press(page, "ArrowDown", 80);
  await press(page, "ArrowDown", 80);
  await press(page, "ArrowDown", 80);
  await press(page, "Enter", 400);
  const boxes = await popups(page);
  await page.screenshot({ path: path.join(shots, "high_score.png") });
  assert.equal(boxes.length, 1, "no High Score box");
  assert.notDeepEqual(boxes[0], menu[0]);
  const caption = await page.evaluate(() =>
    [...document.querySelectorAll("#desk .caption")].filter((c) => c.closest(".window").style.display === "block")
      .map((c) => c.textContent));
  assert.deepEqual(caption, ["High Score"]);
  // The box's title bar moves it, and its close box closes it.
  const bar = await page.evaluate(() => {
    const r = [...document.querySelectorAll("#desk .bar")].find((b) => b.closest(".window").style.display === "block")
      .getBoundingClientRect();
    return { x: r.left + 20, y: r.top + r.height / 2 };
  });
  const box_at = () => page.evaluate(() => {
    const r = document.querySelector("#desk canvas[data-popup]").getBoundingClientRect();
    return { x: r.left, y: r.top };
  });
  const was = await box_at();
  await page.mouse.move(bar.x, bar.y);
  await page.mouse.down();
  await page.mouse.move(bar.x + 15, bar.y + 25, { steps: 5 });
  await page.mouse.up();
  await pause(200);
  const now = await box_at();
  assert.deepEqual([now.x - was.x, now.y - was.y], [15, 25]);
  await page.click("#desk .window .close");
  await pause(300);
  assert.equal((await popups(page)).length, 0);
  await context.close();
});

test("Web opens the game's manual in a new tab", async () => {
  const context = await browser.createBrowserContext();
  const page = await open_page(context);
  const at = await on_frame(page, SKIN.x, SKIN.y);
  await page.mouse.click(at.x, at.y, { button: "right" });
  await pause(300);
  for (let i = 0; i < 4; ++i) await press(page, "ArrowDown", 80);
  const opened = context.waitForTarget((t) => t.url().endsWith("/manual.html"), { timeout: 5000 });
  await press(page, "Enter", 300);  // Web
  const tab = await (await opened).page();
  await tab.waitForSelector("body");
  assert.match(await tab.title(), /VORNIK/);
  assert.equal((await popups(page)).length, 0, "a box says the page could not be opened");
  await context.close();
});

test("a drag on the device's body moves it", async () => {
  const context = await browser.createBrowserContext();
  const page = await open_page(context);
  const frame_at = () => page.evaluate(() => {
    const r = document.querySelector("#desk canvas:not([data-popup])").getBoundingClientRect();
    return { x: r.left, y: r.top };
  });
  const was = await frame_at();
  const at = await on_frame(page, SKIN.x, SKIN.y);
  await page.mouse.move(at.x, at.y);
  await page.mouse.down();
  await page.mouse.move(at.x + 30, at.y - 20, { steps: 6 });
  await page.mouse.up();
  await pause(200);
  const now = await frame_at();
  assert.deepEqual([now.x - was.x, now.y - was.y], [30, -20]);
  await context.close();
});

test("a rebound key survives a reload", async () => {
  const context = await browser.createBrowserContext();
  let page = await open_page(context);
  const at = await on_frame(page, SKIN.x, SKIN.y);
  await page.mouse.click(at.x, at.y, { button: "right" });
  await pause(300);
  await press(page, "ArrowDown", 80);
  await press(page, "ArrowDown", 80);
  await press(page, "Enter", 400);  // Keybord Custom
  // OK has the focus; Tab to Up, then to Left, whose button opens the capture box.
  await press(page, "Tab", 80);
  await press(page, "Tab", 80);
  await press(page, "Space", 400);
  await press(page, "KeyA", 400);  // Left is A now
  await page.screenshot({ path: path.join(shots, "rebound.png") });
  // OK, clicked: the box's template is 210 x 209 dialog units, OK at (80, 190) size 50 x 14.
  const ok = await page.evaluate(() => {
    const c = [...document.querySelectorAll("#desk canvas[data-popup]")].find((c) => c.style.display === "block");
    const r = c.getBoundingClientRect();
    return { x: r.left + (105 / 210) * r.width, y: r.top + (197 / 209) * r.height };
  });
  await page.mouse.click(ok.x, ok.y);
  await pause(400);
  assert.equal((await popups(page)).length, 0);
  const kept = await page.evaluate(() => localStorage.getItem("vornik.ini"));
  assert.match(kept || "", /LEFT=65\r\n/);

  await page.reload();
  await wait_for_frame(page);
  await press(page, "Space", 300);  // ends the banner
  const start = await field(page);
  await press(page, "ArrowLeft");
  assert.ok(start.equals(await field(page)), "the old key still moves the cursor");
  await press(page, "KeyA");
  assert.ok(!start.equals(await field(page)), "A does not move the cursor");
  await context.close();
});

test("touching the drawn SWAP swaps", async () => {
  const context = await browser.createBrowserContext();
  const page = await open_page(context, { width: 400, height: 700, deviceScaleFactor: 1, hasTouch: true, isMobile: true });
  await press(page, "Space", 300);  // ends the banner
  await press(page, "Enter", 900);  // NEXT: a row rises at once
  for (let i = 0; i < 4; ++i) await press(page, "ArrowDown", 80);
  for (let i = 0; i < 3; ++i) await press(page, "ArrowLeft", 80);
  await pause(300);
  // A column whose swap changes the field, found with the keys; then the touch swaps back.
  let before, swapped;
  for (let column = 0; column < 5; ++column) {
    before = await field(page);
    await press(page, "Space", 400);
    swapped = await field(page);
    if (!before.equals(swapped)) break;
    await press(page, "ArrowRight");
  }
  assert.ok(!before.equals(swapped), "no column swapped");
  const swap = await on_frame(page, SWAP_BUTTON.x, SWAP_BUTTON.y);
  await page.touchscreen.tap(swap.x, swap.y);
  await pause(400);
  await page.screenshot({ path: path.join(shots, "touch_swap.png") });
  assert.ok(before.equals(await field(page)), "touching SWAP did not swap the pair back");
  await context.close();
});

test("in mouse control a touch on the field swaps, and a long press opens the menu", async () => {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  // The player chose mouse control in an earlier visit.
  await page.evaluateOnNewDocument(() => {
    if (!localStorage.getItem("vornik.ini")) localStorage.setItem("vornik.ini", "MOUSE=1\r\n");
  });
  await page.setViewport({ width: 400, height: 700, deviceScaleFactor: 1, hasTouch: true, isMobile: true });
  await page.goto(address);
  await wait_for_frame(page);
  const cell = await on_frame(page, FIELD.x + 28 * 2 + 14, FIELD.y + 18 * 9 + 9);  // column 2, bottom row
  await page.touchscreen.tap(cell.x, cell.y);  // ends the banner
  await pause(300);
  const screen = await on_frame(page, 75 + 90, 169 + 30);
  await page.mouse.click(screen.x, screen.y, { button: "right" });  // NEXT: a row rises
  await pause(900);
  await page.mouse.move(cell.x, cell.y);  // the cursor under the pointer, nothing pressed
  await pause(300);
  const before = await field(page);
  assert.ok(before.equals(await field(page)), "the field does not stand still");
  await page.touchscreen.tap(cell.x, cell.y);
  await pause(400);
  const swapped = await field(page);
  await page.screenshot({ path: path.join(shots, "touch.png") });
  assert.ok(!before.equals(swapped), "the touch swapped nothing");

  const body = await on_frame(page, SKIN.x, SKIN.y);
  await page.touchscreen.touchStart(body.x, body.y);
  await pause(800);
  await page.touchscreen.touchEnd();
  await pause(200);
  await page.screenshot({ path: path.join(shots, "long_press.png") });
  assert.equal((await popups(page)).length, 1, "a long press opened no menu");
  await context.close();
});

test("a hidden page saves, and Exit ends the game with a page that offers to play again", async () => {
  const context = await browser.createBrowserContext();
  const page = await open_page(context);
  assert.equal(await page.evaluate(() => localStorage.getItem("vornik.ini")), null);
  // The tab goes to the background, as when another one is chosen or it is being closed.
  await page.evaluate(() => {
    Object.defineProperty(document, "hidden", { configurable: true, get: () => true });
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => "hidden" });
    document.dispatchEvent(new Event("visibilitychange"));
  });
  await pause(200);
  assert.match(await page.evaluate(() => localStorage.getItem("vornik.ini")) || "", /HIGHTSCORE=0\r\n/);
  await page.evaluate(() => {
    delete document.hidden;
    delete document.visibilityState;
    localStorage.removeItem("vornik.ini");
  });

  const at = await on_frame(page, SKIN.x, SKIN.y);
  await page.mouse.click(at.x, at.y, { button: "right" });
  await pause(300);
  for (let i = 0; i < 6; ++i) await press(page, "ArrowDown", 80);
  await press(page, "Enter", 500);  // Exit
  const ended = await page.evaluate(() => ({
    shown: getComputedStyle(document.getElementById("ended")).display,
    text: document.getElementById("ended").innerText,
    status: window.vornik_exit_status,
    kept: localStorage.getItem("vornik.ini"),
  }));
  await page.screenshot({ path: path.join(shots, "ended.png") });
  assert.equal(ended.shown, "flex");
  assert.match(ended.text, /The game has ended\.[\s\S]*Play again/);
  assert.equal(ended.status, 0);
  assert.match(ended.kept || "", /UP=38\r\n/);  // the program's own save at its end
  await Promise.all([page.waitForNavigation(), page.click("#again")]);
  await wait_for_frame(page);
  await context.close();
});

test("the sound starts at the first key", async () => {
  const context = await browser.createBrowserContext();
  const page = await open_page(context);
  const state = () => page.evaluate(() => VORNIK_PAGE.audio && VORNIK_PAGE.audio.state);
  await pause(500);  // the fanfare has been asked for
  assert.equal(await page.evaluate(() => VORNIK_PAGE.audio_wanted !== null), true);
  assert.equal(await state(), null);
  await press(page, "ArrowUp", 300);
  assert.equal(await state(), "running");
  await context.close();
});
