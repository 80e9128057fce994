// The page's CPU beside the least a page of its kind can cost (a canvas of the frame's size
// with one pixel redrawn every 32 ms), each in a headless Chromium of its own, at the same
// time, so that a loaded machine weighs on both alike: SECONDS of play with a key every 0.5 s,
// SECONDS of play without keys, SECONDS paused (S). CPU as a share of one core, summed over
// every process of that Chromium (browser, renderer, GPU and the rest), from /proc.
// Run by tests/app/perf/web_cpu, which builds the page and installs puppeteer-core first.
import { createRequire } from "node:module";
import fs from "node:fs";
import http from "node:http";
import path from "node:path";

const [page_dir, modules, chromium, seconds_text, runs_text] = process.argv.slice(2);
const seconds = Number(seconds_text), runs = Number(runs_text);
const require = createRequire(path.join(modules, "/"));
const puppeteer = require("puppeteer-core");
const TICK = 100;  // clock ticks a second in /proc's counts (USER_HZ)

const LEAST = `<!DOCTYPE html><html><body style="margin:0;background:#20242a">
<canvas id="c" width="356" height="627"></canvas><script>
const c = document.getElementById("c").getContext("2d");
const one = c.createImageData(1, 1);
let n = 0;
setInterval(() => { one.data[0] = n++ & 255; one.data[3] = 255; c.putImageData(one, 160, 300); }, 32);
</script></body></html>`;

const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm", ".ttf": "font/ttf" };
const server = http.createServer((req, res) => {
  const name = new URL(req.url, "http://x").pathname.replace(/^\/+/, "");
  if (name === "least.html") {
    res.writeHead(200, { "Content-Type": "text/html" });
    res.end(LEAST);
    return;
  }
  const file = path.join(page_dir, name || "index.html");
  if (!file.startsWith(page_dir) || !fs.existsSync(file)) {
    res.writeHead(404);
    res.end();
    return;
  }
  res.writeHead(200, { "Content-Type": types[path.extname(file)] || "application/octet-stream" });
  fs.createReadStream(file).pipe(res);
});
await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
const base = `http://127.0.0.1:${server.address().port}/`;

// Every process below `root`, and its own CPU ticks (user and system), summed.
function tree_ticks(root) {
  const parents = new Map();
  for (const pid of fs.readdirSync("/proc").filter((d) => /^\d+$/.test(d))) {
    try {
      const stat = fs.readFileSync(`/proc/${pid}/stat`, "utf8");
      const f = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      parents.set(Number(pid), { ppid: Number(f[1]), ticks: Number(f[11]) + Number(f[12]) });
    } catch (error) { /* gone */ }
  }
  let sum = 0;
  for (const [pid, p] of parents) {
    for (let q = pid; q > 1; q = parents.get(q) ? parents.get(q).ppid : 0) {
      if (q === root) {
        sum += p.ticks;
        break;
      }
    }
  }
  return sum;
}

async function start(url) {
  const browser = await puppeteer.launch({
    executablePath: chromium, headless: true,
    args: ["--no-sandbox", "--disable-gpu", "--window-size=400,700"],
  });
  const page = await browser.newPage();
  await page.setViewport({ width: 400, height: 700 });
  await page.goto(url);
  return { browser, page, pid: browser.process().pid };
}

const pause = (ms) => new Promise((ok) => setTimeout(ok, ms));

async function measure(both, ms, with_keys) {
  const start_ticks = both.map((b) => tree_ticks(b.pid));
  const start_time = Date.now();
  let keys = 0;
  while (Date.now() - start_time < ms) {
    await pause(500);
    if (with_keys) {
      // Left and right in turn, to both pages alike.
      const key = keys++ % 2 ? "ArrowRight" : "ArrowLeft";
      await Promise.all(both.map((b) => b.page.keyboard.press(key)));
    }
  }
  const elapsed = (Date.now() - start_time) / 1000;
  return both.map((b, i) => (100 * (tree_ticks(b.pid) - start_ticks[i])) / TICK / elapsed);
}

const rows = [];
for (let run = 0; run < runs; ++run) {
  const both = [await start(base + "index.html"), await start(base + "least.html")];
  await pause(1000);
  await both[0].page.keyboard.press("Space");  // ends the banner
  await pause(500);
  // The field's pixels before and after: rows rise while the game plays.
  const field = () => both[0].page.evaluate(() => {
    const c = document.querySelector("#desk canvas:not([data-popup])");
    return Array.from(c.getContext("2d").getImageData(90, 234, 140, 180).data).join(",");
  });
  const field_before = await field();
  const keys = await measure(both, seconds * 1000, true);
  const play = await measure(both, seconds * 1000, false);
  const rose = field_before !== (await field());
  await both[0].page.keyboard.press("KeyS");  // pause
  await pause(500);
  const paused = await measure(both, seconds * 1000, false);
  for (const b of both) await b.browser.close();
  const row = { keys, play, paused };
  rows.push(row);
  const f = (a) => `page ${a[0].toFixed(1)}%, least ${a[1].toFixed(1)}%, ${(a[0] / a[1]).toFixed(2)}x`;
  console.log(`run ${run + 1}: playing with keys: ${f(keys)}; playing: ${f(play)}; paused: ${f(paused)}` +
              (rose ? "" : " (the field did not change: the game did not play)"));
}
const median = (v) => v.slice().sort((a, b) => a - b)[Math.floor(v.length / 2)];
for (const k of ["keys", "play", "paused"]) {
  const page = median(rows.map((r) => r[k][0])), least = median(rows.map((r) => r[k][1]));
  const ratio = median(rows.map((r) => r[k][0] / r[k][1]));
  console.log(`median ${k === "keys" ? "playing with keys" : k === "play" ? "playing" : "paused"}: page ${page.toFixed(1)}% of a core, least page ${least.toFixed(1)}%, ratio ${ratio.toFixed(2)} (goal: at most 1.5)`);
}
server.close();
