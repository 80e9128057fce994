// The page's side of the browser backend (platform/web/), put before the program's own script.
//
// It is the program's desktop: one canvas per native window, placed over the page; the
// pointer's events in screen pixels (the program's own, each shown as zoom x zoom device
// pixels); the wait that gives the browser its turn; the sound; the text face; vornik.ini kept
// in the browser's storage; and the end of the game. The C++ side calls it through EM_JS
// functions (VORNIK_PAGE.*) and is called back through its exported functions.
"use strict";

// Where the program keeps vornik.ini: $HOME/.config/vornik/ of the page's own file system.
var VORNIK_SETTINGS = "/home/web_user/.config/vornik/vornik.ini";
var VORNIK_STORAGE_KEY = "vornik.ini";
var VORNIK_FACE = "VORNIK Gothic";

var VORNIK_PAGE = (function () {
  const desk = document.getElementById("desk");
  const page = {
    zoom: 1,            // device pixels per program pixel, each way
    origin_x: 0,        // device pixels of the page where screen x 0 lies
    origin_y: 0,
    anchor: null,       // the frame's first place: {x, y, width, height}
    windows: new Map(), // id -> {canvas, context, image, mask, x, y, width, height}
    waker: null,        // the program's wait, to end
    timer: 0,
    wake_queued: false,
    audio: null,        // the AudioContext
    audio_node: null,
    started_audio: false,
    buttons: 0,         // buttons held, bit 1 << BUTTON_ (the backend's numbers)
    touch: null,        // the touch that acts as the left button: {id, x, y, timer, long}
  };

  function dpr() { return window.devicePixelRatio || 1; }

  // The largest whole zoom with which the frame fits the page, and where it stands then:
  // its first place in the middle of the page.
  function layout() {
    const r = dpr();
    const width = window.innerWidth * r, height = window.innerHeight * r;
    const a = page.anchor || { x: 0, y: 0, width: 356, height: 627 };
    page.zoom = Math.max(1, Math.floor(Math.min(width / a.width, height / a.height)));
    page.origin_x = Math.floor((width - a.width * page.zoom) / 2) - a.x * page.zoom;
    page.origin_y = Math.floor((height - a.height * page.zoom) / 2) - a.y * page.zoom;
    for (const w of page.windows.values()) place_canvas(w);
  }

  // A window with a caption gets a title bar of the page's above its client area: the
  // caption, a close box, and a drag that moves the window.
  const BAR_PIXELS = 18;  // program pixels
  function place_canvas(w) {
    const r = dpr(), s = w.canvas.style;
    const left = (page.origin_x + w.x * page.zoom) / r, top = (page.origin_y + w.y * page.zoom) / r;
    s.width = (w.width * page.zoom) / r + "px";
    s.height = (w.height * page.zoom) / r + "px";
    if (!w.bar) {
      s.left = left + "px";
      s.top = top + "px";
      return;
    }
    const bar = (BAR_PIXELS * page.zoom) / r;
    const b = w.box.style;
    b.left = left + "px";
    b.top = top - bar + "px";
    b.width = s.width;
    s.left = "0px";
    s.top = bar + "px";
    w.bar.style.height = bar + "px";
    w.bar.style.fontSize = (12 * page.zoom) / r + "px";
  }

  function make_bar(id, w, title) {
    const box = document.createElement("div");
    box.className = "window";
    const bar = document.createElement("div");
    bar.className = "bar";
    const caption = document.createElement("span");
    caption.className = "caption";
    caption.textContent = title;
    const close = document.createElement("button");
    close.className = "close";
    close.type = "button";
    close.textContent = "\u00d7";
    close.title = "Close";
    bar.append(caption, close);
    box.append(bar, w.canvas);
    close.addEventListener("pointerdown", (e) => e.stopPropagation());
    close.addEventListener("click", (e) => {
      e.stopPropagation();
      Module._web_close(id);
    });
    let drag = null;
    bar.addEventListener("pointerdown", (e) => {
      e.stopPropagation();
      e.preventDefault();
      start_audio();
      bar.setPointerCapture(e.pointerId);
      drag = { id: e.pointerId, x: e.clientX, y: e.clientY, wx: w.x, wy: w.y };
    });
    bar.addEventListener("pointermove", (e) => {
      if (!drag || drag.id !== e.pointerId) return;
      e.stopPropagation();
      const x = drag.wx + Math.round(((e.clientX - drag.x) * dpr()) / page.zoom);
      const y = drag.wy + Math.round(((e.clientY - drag.y) * dpr()) / page.zoom);
      if (x === w.x && y === w.y) return;
      w.x = x;
      w.y = y;
      place_canvas(w);
      Module._web_moved(id, x, y);
    });
    const end = (e) => { e.stopPropagation(); drag = null; };
    bar.addEventListener("pointerup", end);
    bar.addEventListener("pointercancel", end);
    w.box = box;
    w.bar = bar;
    w.caption = caption;
    return box;
  }

  page.set_anchor = function (x, y, width, height) {
    page.anchor = { x, y, width, height };
    layout();
  };

  // `width` x `height`: screen pixels; the canvas holds the presented pixels, `zoom` times
  // fewer each way.
  page.create = function (id, width, height, zoom, popup, caption, title) {
    const canvas = document.createElement("canvas");
    canvas.width = Math.max(1, Math.floor(width / zoom));
    canvas.height = Math.max(1, Math.floor(height / zoom));
    canvas.dataset.window = String(id);
    if (popup) canvas.dataset.popup = "1";
    const context = canvas.getContext("2d");
    const w = {
      canvas, context, image: context.createImageData(canvas.width, canvas.height), mask: null,
      x: 0, y: 0, width, height, zoom, box: canvas, bar: null, caption: null,
    };
    desk.appendChild(caption ? make_bar(id, w, title) : canvas);
    page.windows.set(id, w);
  };
  page.caption = function (id, title) {
    const w = page.windows.get(id);
    if (w && w.caption) w.caption.textContent = title;
  };
  page.destroy = function (id) {
    const w = page.windows.get(id);
    if (!w) return;
    w.box.remove();
    page.windows.delete(id);
  };
  page.show = function (id, shown) {
    const w = page.windows.get(id);
    if (!w) return;
    w.canvas.style.display = shown ? "block" : "none";
    w.box.style.display = shown ? "block" : "none";
  };
  page.place = function (id, x, y, width, height) {
    const w = page.windows.get(id);
    if (!w) return;
    if (width !== w.width || height !== w.height) {
      w.canvas.width = Math.max(1, Math.floor(width / w.zoom));
      w.canvas.height = Math.max(1, Math.floor(height / w.zoom));
      w.image = w.context.createImageData(w.canvas.width, w.canvas.height);
      w.width = width;
      w.height = height;
    }
    w.x = x;
    w.y = y;
    place_canvas(w);
  };
  page.stack = function (id, order) {
    const w = page.windows.get(id);
    if (w) w.box.style.zIndex = String(order);
  };
  // The outline: outside it the canvas is transparent.
  page.shape = function (id, mask, width, height) {
    const w = page.windows.get(id);
    if (!w) return;
    w.mask = mask ? HEAPU8.slice(mask, mask + width * height) : null;
    const px = new Uint32Array(w.image.data.buffer);
    for (let i = 0; i < px.length; ++i) {
      const inside = !w.mask || w.mask[i] !== 0;
      px[i] = inside ? px[i] | 0xff000000 : px[i] & 0x00ffffff;
    }
    w.context.putImageData(w.image, 0, 0);
  };
  page.present = function (id, pixels, width, height, stride, left, top, right, bottom) {
    const w = page.windows.get(id);
    if (!w || width !== w.canvas.width || height !== w.canvas.height) return;
    const out = new Uint32Array(w.image.data.buffer);
    const mask = w.mask;
    const base = pixels >> 2;
    for (let y = top; y < bottom; ++y) {
      let from = base + y * stride + left;
      let to = y * width + left;
      for (let x = left; x < right; ++x, ++from, ++to) {
        const p = HEAPU32[from];
        // 0xAARRGGBB to the canvas's bytes R, G, B, A (a little-endian word 0xAABBGGRR).
        const alpha = !mask || mask[to] !== 0 ? 0xff000000 : 0;
        out[to] = (alpha | ((p & 0xff) << 16) | (p & 0xff00) | ((p >> 16) & 0xff)) >>> 0;
      }
    }
    w.context.putImageData(w.image, 0, 0, left, top, right - left, bottom - top);
  };
  page.icon = function (rgba, width, height) {
    const c = document.createElement("canvas");
    c.width = width;
    c.height = height;
    const ctx = c.getContext("2d");
    const img = ctx.createImageData(width, height);
    img.data.set(HEAPU8.subarray(rgba, rgba + width * height * 4));
    ctx.putImageData(img, 0, 0);
    let link = document.querySelector("link[rel=icon]");
    if (!link) {
      link = document.createElement("link");
      link.rel = "icon";
      document.head.appendChild(link);
    }
    link.href = c.toDataURL("image/png");
  };
  page.cursor = function (visible) {
    desk.style.cursor = visible ? "" : "none";
  };

  // ---- The program's wait -----------------------------------------------------------------
  page.wait = function (timeout_ms, wake_up) {
    page.waker = wake_up;
    if (timeout_ms >= 0) page.timer = setTimeout(page.wake, timeout_ms);
    // The program's main() returns only after its waits: the runtime does not see that end
    // (its first return came at the first wait), so the page watches for it itself.
    if (!page.watching_end) {
      page.watching_end = true;
      Promise.resolve().then(function () {
        Asyncify.whenDone().then(function (status) { Module.onExit(status); },
                                 function (error) { Module.onAbort(String(error)); });
      });
    }
  };
  page.wake = function () {
    page.wake_queued = false;
    const w = page.waker;
    if (!w) return;
    page.waker = null;
    clearTimeout(page.timer);
    w();
  };
  // From inside the program's handlers: the wait ends once they have returned.
  page.wake_soon = function () {
    if (!page.waker || page.wake_queued) return;
    page.wake_queued = true;
    Promise.resolve().then(page.wake);
  };

  // ---- The pointer ------------------------------------------------------------------------
  const BUTTON_LEFT = 1, BUTTON_RIGHT = 2, BUTTON_MIDDLE = 3;
  const LONG_PRESS_MS = 500;      // a touch held this long without moving opens the menu
  const LONG_PRESS_SLOP = 10;     // CSS pixels a touch may move and still be held

  function screen_x(client_x) {
    return Math.floor((client_x * dpr() - page.origin_x) / page.zoom);
  }
  function screen_y(client_y) {
    return Math.floor((client_y * dpr() - page.origin_y) / page.zoom);
  }
  function send(kind, e, button) {
    if (typeof Module._web_pointer !== "function" || !runtimeInitialized) return;
    const held = page.buttons;
    if (kind === 1) page.buttons |= 1 << button;
    if (kind === 2) page.buttons &= ~(1 << button);
    Module._web_pointer(kind, screen_x(e.clientX), screen_y(e.clientY), button, held);
  }
  function button_of(e) {
    return e.button === 2 ? BUTTON_RIGHT : e.button === 1 ? BUTTON_MIDDLE : BUTTON_LEFT;
  }

  desk.addEventListener("pointerdown", function (e) {
    e.preventDefault();
    start_audio();
    desk.setPointerCapture(e.pointerId);
    if (e.pointerType === "touch") {
      if (page.touch) return;  // one finger plays; others are ignored
      const t = { id: e.pointerId, x: e.clientX, y: e.clientY, long: false, timer: 0 };
      t.timer = setTimeout(function () {
        // Held still: the menu, as a right click at that place.
        t.long = true;
        const at = { clientX: t.x, clientY: t.y };
        send(2, at, BUTTON_LEFT);
        send(1, at, BUTTON_RIGHT);
        send(2, at, BUTTON_RIGHT);
      }, LONG_PRESS_MS);
      page.touch = t;
      send(0, e, 0);
      send(1, e, BUTTON_LEFT);
      return;
    }
    send(0, e, 0);
    send(1, e, button_of(e));
  });
  desk.addEventListener("pointermove", function (e) {
    if (e.pointerType === "touch") {
      const t = page.touch;
      if (!t || t.id !== e.pointerId || t.long) return;
      if (Math.hypot(e.clientX - t.x, e.clientY - t.y) > LONG_PRESS_SLOP) clearTimeout(t.timer);
    }
    send(0, e, 0);
  });
  function pointer_up(e) {
    if (e.pointerType === "touch") {
      const t = page.touch;
      if (!t || t.id !== e.pointerId) return;
      clearTimeout(t.timer);
      page.touch = null;
      if (!t.long) send(2, e, BUTTON_LEFT);
      return;
    }
    send(2, e, button_of(e));
  }
  desk.addEventListener("pointerup", pointer_up);
  desk.addEventListener("pointercancel", pointer_up);
  desk.addEventListener("contextmenu", function (e) { e.preventDefault(); });
  window.addEventListener("resize", layout);

  // ---- Sound ------------------------------------------------------------------------------
  // Browsers let a page make sound only after the player has pressed a key, clicked or touched:
  // the context is made then. Until then a timer pulls the player's samples at the same pace
  // and drops them, so that its voice keeps its timing as with a silent device.
  function pull(frames) {
    return Module._web_audio_render(frames) >> 1;
  }
  function start_audio() {
    page.started_audio = true;
    const want = page.audio_wanted;
    if (!want) return;
    if (!page.audio) {
      clearInterval(page.audio_timer);
      page.audio_timer = 0;
      const Context = window.AudioContext || window.webkitAudioContext;
      try {
        page.audio = new Context({ sampleRate: want.rate });
      } catch (error) {
        console.error("vornik: no sound: " + error);
        page.audio_wanted = null;
        return;
      }
      const node = page.audio.createScriptProcessor(want.frames, 0, 1);
      node.onaudioprocess = function (e) {
        const out = e.outputBuffer.getChannelData(0);
        const from = pull(out.length);
        for (let i = 0; i < out.length; ++i) out[i] = HEAP16[from + i] / 32768;
      };
      node.connect(page.audio.destination);
      page.audio_node = node;
    }
    if (page.audio.state !== "running") page.audio.resume();
  }
  window.addEventListener("keydown", start_audio, true);
  page.audio_start = function (rate, frames) {
    if (!(window.AudioContext || window.webkitAudioContext)) return false;
    page.audio_wanted = { rate, frames };
    if (page.started_audio) {
      start_audio();
    } else {
      page.audio_timer = setInterval(function () { pull(frames); }, (frames * 1000) / rate);
    }
    return true;
  };
  page.audio_stop = function () {
    clearInterval(page.audio_timer);
    page.audio_timer = 0;
    page.audio_wanted = null;
    if (!page.audio) return;
    page.audio_node.disconnect();
    page.audio.close();
    page.audio = page.audio_node = null;
  };

  // ---- Text -------------------------------------------------------------------------------
  const text_canvas = document.createElement("canvas");
  const text_context = text_canvas.getContext("2d", { willReadFrequently: true });
  const heights = new Map();
  function face(size) { return size + "px '" + VORNIK_FACE + "'"; }
  function metrics(size) {
    let m = heights.get(size);
    if (!m) {
      text_context.font = face(size);
      const t = text_context.measureText("Hg");
      const ascent = Math.ceil(t.fontBoundingBoxAscent), descent = Math.ceil(t.fontBoundingBoxDescent);
      m = { ascent, height: ascent + descent };
      heights.set(size, m);
    }
    return m;
  }
  page.text_height = function (size) { return metrics(size).height; };
  page.text_width = function (text, size) {
    text_context.font = face(size);
    return Math.round(text_context.measureText(text).width);
  };
  page.text_draw = function (pixels, stride, left, top, right, bottom, x, y, text, size, rgb) {
    const m = metrics(size);
    const width = page.text_width(text, size) + 2, height = m.height;
    if (text_canvas.width < width) text_canvas.width = width;
    if (text_canvas.height < height) text_canvas.height = height;
    text_context.clearRect(0, 0, text_canvas.width, text_canvas.height);
    text_context.font = face(size);
    text_context.fillStyle = "#fff";
    text_context.textBaseline = "alphabetic";
    text_context.fillText(text, 0, m.ascent);
    const x0 = Math.max(x, left), y0 = Math.max(y, top);
    const x1 = Math.min(x + width, right), y1 = Math.min(y + height, bottom);
    if (x0 >= x1 || y0 >= y1) return;
    const ink = text_context.getImageData(x0 - x, y0 - y, x1 - x0, y1 - y0).data;
    const r = (rgb >> 16) & 255, g = (rgb >> 8) & 255, b = rgb & 255;
    const base = pixels >> 2;
    for (let yy = y0; yy < y1; ++yy) {
      for (let xx = x0; xx < x1; ++xx) {
        const a = ink[((yy - y0) * (x1 - x0) + (xx - x0)) * 4 + 3];
        if (a === 0) continue;
        const at = base + yy * stride + xx;
        const p = HEAPU32[at];
        const mix = function (under, over) { return (under * (255 - a) + over * a + 127) / 255 | 0; };
        HEAPU32[at] = (0xff000000 | (mix((p >> 16) & 255, r) << 16) |
                       (mix((p >> 8) & 255, g) << 8) | mix(p & 255, b)) >>> 0;
      }
    }
  };

  // The program's own page (the Web command): the manual beside this page.
  page.address = function (address) {
    const own = "file:///page/doc/manual.html";
    return address === own ? new URL("manual.html", document.baseURI).href : address;
  };

  // The page's part of the screen, screen pixels: x, y, width, height into `out` (int[4]).
  page.area = function (out) {
    const r = dpr();
    const x = Math.ceil(-page.origin_x / page.zoom), y = Math.ceil(-page.origin_y / page.zoom);
    HEAP32[(out >> 2) + 0] = x;
    HEAP32[(out >> 2) + 1] = y;
    HEAP32[(out >> 2) + 2] = Math.floor((window.innerWidth * r - page.origin_x) / page.zoom) - x;
    HEAP32[(out >> 2) + 3] = Math.floor((window.innerHeight * r - page.origin_y) / page.zoom) - y;
  };

  page.layout = layout;
  return page;
})();

// The settings file between the page's file system and the browser's storage.
// The program finds its manual beside itself: here, the page is where the program lives.
var VORNIK_PROGRAM = "/page/vornik";
function vornik_place_program() {
  FS.mkdirTree("/page/doc");
  FS.writeFile("/page/doc/manual.html", "the manual is beside the page: manual.html\n");
  const readlink = FS.readlink;
  FS.readlink = function (path) {
    if (path === "/proc/self/exe") return VORNIK_PROGRAM;
    return readlink.apply(FS, arguments);
  };
}

function vornik_load_settings() {
  FS.mkdirTree(VORNIK_SETTINGS.substring(0, VORNIK_SETTINGS.lastIndexOf("/")));
  let kept = null;
  try { kept = window.localStorage.getItem(VORNIK_STORAGE_KEY); } catch (error) { kept = null; }
  if (kept !== null) {
    const bytes = new Uint8Array(kept.length);
    for (let i = 0; i < kept.length; ++i) bytes[i] = kept.charCodeAt(i) & 255;
    FS.writeFile(VORNIK_SETTINGS, bytes);
  }
  // The program saves by writing a new file and renaming it over the old one: once renamed,
  // the new file goes to the storage too.
  const rename = FS.rename;
  FS.rename = function (from, to) {
    const result = rename.call(FS, from, to);
    if (to === VORNIK_SETTINGS) vornik_store_settings();
    return result;
  };
}
function vornik_store_settings() {
  try {
    const bytes = FS.readFile(VORNIK_SETTINGS);
    let text = "";
    for (let i = 0; i < bytes.length; ++i) text += String.fromCharCode(bytes[i]);
    window.localStorage.setItem(VORNIK_STORAGE_KEY, text);
  } catch (error) {
    console.error("vornik: the settings could not be kept in the browser's storage: " + error);
  }
}

var Module = typeof Module !== "undefined" ? Module : {};
Module.arguments = Module.arguments || (function () {
  // Options of the program from the page's address: index.html?--scale=2 or ?--mute.
  const q = window.location.search.substring(1);
  return q ? q.split("&").filter(Boolean).map(decodeURIComponent) : [];
})();
Module.preRun = (Module.preRun || []).concat([function () {
  vornik_place_program();
  vornik_load_settings();
  // The dialog face is loaded before the program draws its first text.
  addRunDependency("face");
  const font = new FontFace(VORNIK_FACE, "url(vornik-gothic.ttf)");
  font.load().then(function (loaded) {
    document.fonts.add(loaded);
  }, function (error) {
    console.error("vornik: the dialog face could not be loaded: " + error);
  }).then(function () { removeRunDependency("face"); });
}]);
Module.print = function (text) { console.log(text); };
Module.printErr = function (text) { console.error(text); };
Module.onExit = function (status) {
  document.getElementById("desk").style.display = "none";
  document.getElementById("ended").style.display = "flex";
  document.title = "VORNIK: the game has ended";
  window.vornik_exit_status = status;
};
Module.onAbort = function (what) {
  const f = document.getElementById("failed");
  f.textContent = "The game stopped with an error: " + what;
  f.style.display = "block";
};
document.getElementById("again").addEventListener("click", function () {
  window.location.reload();
});
