// The three browser engines that learners' devices run, behind one small
// interface, so that one description of a session serves them all:
// Chromium and Firefox through puppeteer-core, and WebKit, as WebKitGTK's
// MiniBrowser (Safari's engine, not Safari), through WebKitWebDriver, which
// puppeteer cannot drive. Shared by browser.mjs and bench/first-prompt.mjs.
//
//   const b = await launch("chromium"|"firefox"|"webkit", { browser, driver,
//     javascript, problem, scrollbars, touch });
//
// Then b.goto(url), b.evaluate(fn, ...args) in the page, b.inject(source)
// (a script that the page's policy does not govern), b.type(text),
// b.press(key, { ctrl, shift }), b.click(selector), b.clickAt(x, y) and
// b.drag(x, y, toX, toY) with the mouse, at a point of the viewport,
// b.clicks(x, y, times, gap), a double or triple click with gap ms
// between its clicks, each counted as the browser counts a real one's,
// b.tap(x, y) where b.canTouch, b.viewport(width, height),
// b.twice(kind, gap, x, y), two presses gap ms apart, "key" (Enter), or
// "click" or "tap" at x, y: apart by the times that the browser gives
// them in Chromium, which can be told them, and elsewhere as the driver
// sends them, which a busy machine may stretch; b.hold(key, repeats), a
// held key with its repeats,
// b.print(file) where b.canPrint, the page printed to a PDF file, as the
// engine prints it (WebKitWebDriver has no command to print),
// b.screenshot(file) of the whole page, which the engines take by changing
// the viewport's size for a moment, or b.screenshot(file, { whole: false })
// of what the viewport shows, which leaves the page as it is,
// b.media(features) where b.canEmulateMedia
// (say [{ name: "forced-colors", value: "active" }], or [] for none),
// and b.close(). A viewport narrower than b.minWidth (MiniBrowser's window,
// which GTK keeps at 447 CSS px or more) needs the page in a frame of that
// width, b.enterFrame(selector), which only WebKit has.
// b.beforeScripts(fn), where the engine has it, runs fn in every page that
// loads from then on, before the page's own scripts.
//
// browser is the browser's program; driver WebKitWebDriver, which needs a
// display (xvfb-run -a). javascript: false starts it with JavaScript off.
// problem(text) hears of each console error, uncaught error and request
// beyond the page and data: that the engine reports; WebKit's driver
// reports none of these. scrollbars: "classic" gives scrollbars that take
// room, as Windows and a Firefox without overlay scrollbars draw them, in
// place of overlay ones: the browser's own setting in Chromium and
// Firefox, and in WebKitGTK, which has none, the page's scrollbars styled,
// as Safari then draws them. touch: true has a touch screen in the engines
// that can emulate one (b.canTouch), Chromium and Firefox.
import { spawn } from "node:child_process";
import fs from "node:fs";
import { createRequire } from "node:module";
import net from "node:net";
import os from "node:os";
import path from "node:path";

// The drivers are in the web build, where NODE_PATH names them.
const require = createRequire(import.meta.url);
const puppeteer = require("puppeteer-core");
const { Builder, By, Key, Origin } = require("selenium-webdriver");

const keys = { Enter: Key.ENTER, Tab: Key.TAB, ArrowUp: Key.ARROW_UP, ArrowDown: Key.ARROW_DOWN, PageUp: Key.PAGE_UP,
  End: Key.END };

// Without the background services, Chromium asks no one for anything; as
// root it starts only without its sandbox.
export function chromiumArgs() {
  const args = ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync"];
  if (process.getuid?.() === 0)
    args.push("--no-sandbox");
  return args;
}

async function puppeteerEngine(engine, { browser: executablePath, javascript = true, problem, scrollbars, touch = false }) {
  // A new profile, as on a first visit.
  const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), "pole-"));
  const common = { executablePath, headless: true, userDataDir };
  const classic = scrollbars === "classic";
  let instance;
  if (engine === "firefox") {
    instance = await puppeteer.launch({
      ...common, browser: "firefox",
      extraPrefsFirefox: { "javascript.enabled": javascript, "widget.gtk.overlay-scrollbars.enabled": !classic },
    });
  } else {
    instance = await puppeteer.launch({ ...common, args: chromiumArgs(),
      ignoreDefaultArgs: classic ? ["--hide-scrollbars"] : [] });
  }
  const page = await instance.newPage();
  if (!javascript && engine === "chromium")
    await page.setJavaScriptEnabled(false);
  const viewport = (width, height) => page.setViewport({ width, height, hasTouch: touch });
  await viewport(1280, 800);
  let url = "";
  let cdp = null;
  if (problem) {
    page.on("console", (m) => m.type() === "error" && problem(`console error: ${m.text()}`));
    page.on("pageerror", (e) => problem(`page error: ${e.message}`));
    page.on("request", (r) => {
      const u = r.url();
      if (u !== url && !u.startsWith("data:"))
        problem(`request for ${u.slice(0, 80)}`);
    });
  }
  return {
    canEmulateMedia: engine === "chromium",
    minWidth: 0,
    beforeScripts: (fn) => page.evaluateOnNewDocument(fn),
    async goto(to) {
      url = to;
      await page.goto(to);
    },
    evaluate: (fn, ...args) => page.evaluate(fn, ...args),
    inject: (source) => page.evaluate(source),
    type: (text) => page.keyboard.type(text),
    async press(key, { ctrl = false, shift = false } = {}) {
      const held = [ctrl && "Control", shift && "Shift"].filter(Boolean);
      for (const k of held)
        await page.keyboard.down(k);
      await page.keyboard.press(key);
      for (const k of held.reverse())
        await page.keyboard.up(k);
    },
    click: (selector) => page.click(selector),
    clickAt: (x, y) => page.mouse.click(x, y),
    async clicks(x, y, times, gap) {
      await page.mouse.move(x, y);
      for (let n = 1; n <= times; n++) {
        if (n > 1)
          await new Promise((r) => setTimeout(r, gap));
        await page.mouse.down({ clickCount: n });
        await page.mouse.up({ clickCount: n });
      }
    },
    async drag(x, y, toX, toY) {
      await page.mouse.move(x, y);
      await page.mouse.down();
      await page.mouse.move(toX, toY, { steps: 5 });
      await page.mouse.up();
    },
    canTouch: touch,
    tap: (x, y) => page.touchscreen.tap(x, y),
    async twice(kind, gap, x, y) {
      if (engine !== "chromium") {
        for (let n = 0; n < 2; n++) {
          if (n > 0)
            await new Promise((r) => setTimeout(r, gap));
          await (kind === "key" ? page.keyboard.press("Enter") : kind === "tap" ? page.touchscreen.tap(x, y) :
            page.mouse.click(x, y, { clickCount: n + 1 }));
        }
        return;
      }
      cdp ??= await page.createCDPSession();
      // Each sent once its time has come, so that the page has done with
      // the first meanwhile, and stamped gap ms apart however late a busy
      // machine sends the second: each press 50 ms long, its release now.
      const t0 = Date.now() / 1000 - 0.05;
      for (let n = 0; n < 2; n++) {
        if (n > 0)
          await new Promise((r) => setTimeout(r, gap));
        const t = t0 + n * gap / 1000;
        if (kind === "key") {
          const enter = { key: "Enter", code: "Enter", windowsVirtualKeyCode: 13 };
          await cdp.send("Input.dispatchKeyEvent", { type: "keyDown", text: "\r", ...enter, timestamp: t });
          await cdp.send("Input.dispatchKeyEvent", { type: "keyUp", ...enter, timestamp: t + 0.05 });
        } else if (kind === "tap") {
          await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x, y }], timestamp: t });
          await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [], timestamp: t + 0.05 });
        } else {
          const at = { x, y, button: "left", clickCount: n + 1 };
          await cdp.send("Input.dispatchMouseEvent", { type: "mousePressed", ...at, timestamp: t });
          await cdp.send("Input.dispatchMouseEvent", { type: "mouseReleased", ...at, timestamp: t + 0.05 });
        }
      }
    },
    async hold(key, repeats) {
      for (let n = 0; n <= repeats; n++)
        await page.keyboard.down(key);
      await page.keyboard.up(key);
    },
    viewport,
    // Through the protocol itself: puppeteer takes prefers-* features only.
    async media(features) {
      cdp ??= await page.createCDPSession();
      await cdp.send("Emulation.setEmulatedMedia", { features });
    },
    screenshot: (file, { whole = true } = {}) => page.screenshot({ path: file, fullPage: whole }),
    canPrint: true,
    print: (file) => page.pdf({ path: file }),
    async close() {
      await instance.close();
      fs.rmSync(userDataDir, { recursive: true, force: true });
    },
  };
}

// A port that nothing listens on now, for the driver to take.
function freePort() {
  return new Promise((resolve) => {
    const s = net.createServer().listen(0, "127.0.0.1", () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

// A WebDriver session with MiniBrowser, from a driver of its own, on the
// display of this test's own sandbox, which no other test can take. The
// driver is asked once it listens; a driver that ends first, or a browser
// that never comes, is told with what the driver said.
async function webkitSession(browser, driver, args) {
  const port = await freePort();
  const service = spawn(driver, [`--port=${port}`], { stdio: ["ignore", "ignore", "pipe"] });
  let said = "";
  service.stderr.on("data", (d) => { said += d; });
  const ended = new Promise((resolve) => service.on("exit", (code, signal) => resolve(code ?? signal)));
  const fail = (why) => {
    service.kill();
    return new Error(`WebKitWebDriver ${why}; it said: ${JSON.stringify(said)}`);
  };
  while (!await listens(port)) {
    const code = await Promise.race([ended, new Promise((r) => setTimeout(r, 50, null))]);
    if (code !== null)
      throw fail(`ended (${code}) before it listened on port ${port}`);
  }
  let timer;
  const late = new Promise((resolve) => { timer = setTimeout(resolve, startup, { late: true }); });
  const started = await Promise.race([
    new Builder().usingServer(`http://127.0.0.1:${port}`).withCapabilities({
      browserName: "MiniBrowser", "webkitgtk:browserOptions": { binary: browser, args },
    }).build().then((session) => ({ session }), (error) => ({ error })),
    ended.then((code) => ({ code })), late]);
  clearTimeout(timer);
  if (started.session)
    return { session: started.session, service };
  throw fail(started.error ? `gave no session: ${started.error.message}` :
    started.late ? `gave no session in ${startup} ms` : `ended (${started.code})`);
}
// How long MiniBrowser may take to start, on a machine whose every core is
// busy, before the test gives up on it and says so.
const startup = 120000;

// Whether something listens on the port.
function listens(port) {
  return new Promise((resolve) => {
    const c = net.connect(port, "127.0.0.1", () => { c.end(); resolve(true); });
    c.on("error", () => resolve(false));
  });
}

// Scrollbars that take room, as Safari draws them when they are always
// shown, for the page and every element in it.
const classicScrollbars = `(function () {
  const sheet = new CSSStyleSheet();
  sheet.replaceSync("::-webkit-scrollbar { width: 15px; height: 15px; background: #eee }" +
    " ::-webkit-scrollbar-thumb { background: #999 }");
  document.adoptedStyleSheets = [...document.adoptedStyleSheets, sheet];
})()`;

async function webkitEngine({ browser, driver, javascript = true, scrollbars }) {
  const args = ["--automation"];
  if (!javascript)
    args.push("--enable-javascript=false");
  const { session, service } = await webkitSession(browser, driver, args);
  await session.manage().setTimeouts({ script: 30000 });
  // What the window adds to the page's viewport, so that a viewport of a
  // size is a window of that size and this.
  let frame = null;
  const measure = async () => {
    frame ??= await session.executeScript("return [outerWidth - innerWidth, outerHeight - innerHeight]");
  };
  const resize = async (width, height) => {
    await measure();
    await session.manage().window().setRect({ width: width + frame[0], height: height + frame[1] });
  };
  // Painted once the page has had two frames.
  const painted = () => session.executeAsyncScript(
    "const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(done))");
  // GTK keeps the window as wide as MiniBrowser's toolbar at the least.
  await resize(1, 800);
  const minWidth = await session.executeScript("return innerWidth");
  let size = [1280, 800];
  await resize(...size);
  // The iframe that the page runs in, if any: see enterFrame.
  let framed = null;
  const inParent = async (fn) => {
    await session.switchTo().defaultContent();
    try {
      return await fn(await session.findElement(By.css(framed)));
    } finally {
      await session.switchTo().frame(await session.findElement(By.css(framed)));
    }
  };
  return {
    canEmulateMedia: false,
    canPrint: false,
    // A frame is as narrow as it is told to be.
    get minWidth() {
      return framed ? 0 : minWidth;
    },
    async goto(to) {
      framed = null;
      await session.get(to);
      await resize(...size);
      if (scrollbars === "classic")
        await session.executeScript(classicScrollbars);
    },
    // From now on the page is the one in the iframe that selector finds:
    // its viewport is the frame's size, and a screenshot is of the frame.
    async enterFrame(selector) {
      framed = selector;
      await session.switchTo().frame(await session.findElement(By.css(selector)));
      if (scrollbars === "classic")
        await session.executeScript(classicScrollbars);
    },
    async evaluate(fn, ...args) {
      const r = await session.executeAsyncScript(`const done = arguments[arguments.length - 1];
        Promise.resolve().then(() => (${fn}).apply(null, Array.prototype.slice.call(arguments, 0, -1)))
          .then((value) => done({ value }), (e) => done({ error: String(e && e.stack || e) }));`, ...args);
      if (r.error)
        throw new Error(r.error);
      return r.value;
    },
    inject: (source) => session.executeScript(source),
    type: (text) => session.actions().sendKeys(text).perform(),
    async press(key, { ctrl = false, shift = false } = {}) {
      const a = session.actions();
      const held = [ctrl && Key.CONTROL, shift && Key.SHIFT].filter(Boolean);
      for (const k of held)
        a.keyDown(k);
      a.sendKeys(keys[key] ?? key);
      for (const k of held.reverse())
        a.keyUp(k);
      await a.perform();
    },
    click: async (selector) => (await session.findElement(By.css(selector))).click(),
    // A frame stands at the window's top left, so that its viewport's
    // points are the window's.
    clickAt: (x, y) => session.actions().move({ x: Math.round(x), y: Math.round(y), origin: Origin.VIEWPORT })
      .click().perform(),
    clicks(x, y, times, gap) {
      let a = session.actions().move({ x: Math.round(x), y: Math.round(y), origin: Origin.VIEWPORT });
      for (let n = 1; n <= times; n++)
        a = (n > 1 ? a.pause(gap) : a).press().release();
      return a.perform();
    },
    drag: (x, y, toX, toY) => session.actions().move({ x: Math.round(x), y: Math.round(y), origin: Origin.VIEWPORT })
      .press().move({ x: Math.round(toX), y: Math.round(toY), origin: Origin.VIEWPORT, duration: 100 })
      .release().perform(),
    canTouch: false,
    async twice(kind, gap, x, y) {
      let a = kind === "key" ? session.actions() :
        session.actions().move({ x: Math.round(x), y: Math.round(y), origin: Origin.VIEWPORT });
      for (let n = 0; n < 2; n++) {
        if (n > 0)
          a = a.pause(gap);
        a = kind === "key" ? a.sendKeys(Key.ENTER) : a.press().release();
      }
      await a.perform();
    },
    async hold(key, repeats) {
      let a = session.actions();
      for (let n = 0; n <= repeats; n++)
        a = a.keyDown(keys[key] ?? key);
      await a.keyUp(keys[key] ?? key).perform();
    },
    async viewport(width, height) {
      size = [width, height];
      if (framed)
        await inParent((f) => session.executeScript(
          "arguments[0].style.width = arguments[1] + 'px'; arguments[0].style.height = arguments[2] + 'px'",
          f, width, height));
      else
        await resize(width, height);
    },
    // The whole page, as tall as it is: the driver takes only what the
    // window shows. A frame stands at the window's top left, and the shot
    // is of the whole window, which holds it whole and is no narrower than
    // minWidth: WebKitGTK's own shot of an element leaves its top black.
    async screenshot(file, { whole = true } = {}) {
      if (!whole) {
        fs.writeFileSync(file, Buffer.from(await session.takeScreenshot(), "base64"));
        return;
      }
      const [width, height] = size;
      const tall = Math.max(height, await session.executeScript("return document.documentElement.scrollHeight"));
      await this.viewport(width, tall);
      if (framed)
        await resize(Math.max(width, minWidth), tall);
      await session.executeScript("scrollTo(0, 0)");
      await painted();
      fs.writeFileSync(file, Buffer.from(await session.takeScreenshot(), "base64"));
      if (framed)
        await resize(1280, 800);
      await this.viewport(width, height);
    },
    async close() {
      await session.quit();
      service.kill();
    },
  };
}

export function launch(engine, options) {
  return engine === "webkit" ? webkitEngine(options) : puppeteerEngine(engine, options);
}
