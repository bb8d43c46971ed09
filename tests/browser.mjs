// The web page in a real browser, used as a learner would use it: typed at,
// Ctrl+D, a paste, both buttons, a second run; no console error, no request
// but the page's own, no WCAG 2.1 A or AA violation that axe-core finds.
//
//   node browser.mjs test chromium|firefox BROWSER PAGE SHOTS
//   node browser.mjs time chromium|firefox BROWSER PAGE LOADS
//
// test leaves screenshots in the folder SHOTS; time prints the median time
// from navigation to the first prompt over LOADS loads, in milliseconds.
import fs from "node:fs";
import http from "node:http";
import os from "node:os";
import path from "node:path";
import { createRequire } from "node:module";
import puppeteer from "puppeteer-core";

const [mode, kind, executablePath, pagePath, arg] = process.argv.slice(2);
const patience = 10000;
// Long enough that a page that went on without waiting would have shown
// its next prompt.
const settle = 300;
const prompt = (k) => `Zadej ${k}. prvek pole: `;
const header = "Prvky pole:\n";
const results = (sum, product) => `Soucet prvku je ${sum}\nSoucin prvku je ${product}\n`;

let failures = 0;
function expect(ok, what) {
  if (!ok) {
    failures++;
    console.error(`FAIL: ${kind}: ${what}`);
  }
}
function expectEqual(got, want, what) {
  expect(got === want, `${what}\n  want: ${JSON.stringify(want)}\n  got:  ${JSON.stringify(got)}`);
}

// The page over HTTP, as any static web server serves it; any other request
// is answered 404 and counted.
function serve() {
  const page = fs.readFileSync(pagePath);
  const server = http.createServer((req, res) => {
    if (req.url === "/pole.html") {
      res.writeHead(200, { "Content-Type": "text/html; charset=utf-8" });
      res.end(page);
    } else {
      expect(false, `the page asked the server for ${req.url}`);
      res.writeHead(404);
      res.end();
    }
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

async function launch() {
  const common = { executablePath, headless: true, userDataDir: fs.mkdtempSync(path.join(os.tmpdir(), "pole-")) };
  if (kind === "firefox")
    return puppeteer.launch({ ...common, browser: "firefox" });
  // Without the background services, Chromium asks no one for anything; as
  // root it starts only without its sandbox.
  const args = ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync"];
  if (process.getuid?.() === 0)
    args.push("--no-sandbox");
  return puppeteer.launch({ ...common, args });
}

async function open(browser, url, watched) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1280, height: 800 });
  if (watched) {
    page.on("console", (m) => expect(m.type() !== "error", `console error: ${m.text()}`));
    page.on("pageerror", (e) => expect(false, `page error: ${e.message}`));
    page.on("request", (r) => {
      const u = r.url();
      expect(u === url || u.startsWith("data:"), `request for ${u.slice(0, 80)}`);
    });
  }
  await page.goto(url);
  return page;
}

const transcript = (page) => page.$eval("#terminal", (e) => e.textContent);
const focused = (page) => page.evaluate(() => document.activeElement?.id ?? "");
async function waitFor(page, text) {
  try {
    await page.waitForFunction((t) => document.querySelector("#terminal").textContent === t,
      { timeout: patience, polling: 50 }, text);
  } catch {
    expectEqual(await transcript(page), text, "the transcript");
    throw new Error("gave up");
  }
}
const pause = (ms) => new Promise((r) => setTimeout(r, ms));

async function typeLine(page, text) {
  expectEqual(await focused(page), "line", `focus before typing ${text}`);
  await page.keyboard.type(text);
  await page.keyboard.press("Enter");
}

async function withCtrl(page, key) {
  await page.keyboard.down("Control");
  await page.keyboard.press(key);
  await page.keyboard.up("Control");
}

// The README's session, a value at a time: each prompt shows only once the
// value before it has been sent.
async function session(page, shots) {
  const values = ["3", "-7", "12", "+4", "2"];
  let want = header;
  for (let k = 1; k <= 5; k++) {
    want += prompt(k);
    await waitFor(page, want);
    await pause(settle);
    expectEqual(await transcript(page), want, `nothing more before value ${k}`);
    if (k === 3)
      await screenshots(page, shots, "-running");
    await typeLine(page, values[k - 1]);
    want += values[k - 1] + "\n";
  }
  await waitFor(page, want + results(14, -2016));
  expectEqual(await page.$eval("#status", (e) => e.textContent),
    "Program skončil bez chyby (návratová hodnota 0).", "the status");
  expect(await page.$eval("#line", (e) => e.disabled), "the field is disabled at the end");
  expectEqual(await focused(page), "again", "focus at the end");
}

// Ctrl+D after text sends it without a line break, and the program waits;
// in an empty field it ends the input. Started with the button, in a clean
// transcript.
async function ctrlDSession(page) {
  await page.click("#again");
  await waitFor(page, header + prompt(1));
  expectEqual(await focused(page), "line", "focus in a new run");
  await typeLine(page, "4");
  await waitFor(page, header + prompt(1) + "4\n" + prompt(2));
  await page.keyboard.type("5");
  await withCtrl(page, "d");
  const waiting = header + prompt(1) + "4\n" + prompt(2) + "5";
  await waitFor(page, waiting);
  await pause(settle);
  expectEqual(await transcript(page), waiting, "waiting after 5 and Ctrl+D");
  await withCtrl(page, "d");
  await waitFor(page, waiting + prompt(3) + prompt(4) + prompt(5) + results(9, 0));
}

// Pasted lines go as if typed, what follows the last line break stays in
// the field, and the button sends it and ends the input. The lines are
// copied from a text area that the test adds, so that the paste is the
// browser's own: Firefox gives a page's own paste event no data.
async function pasteSession(page) {
  await page.click("#again");
  await waitFor(page, header + prompt(1));
  await page.evaluate(() => {
    const t = document.createElement("textarea");
    t.id = "clipboard";
    t.value = "7\n8\n9";
    document.body.append(t);
  });
  await page.focus("#clipboard");
  await withCtrl(page, "a");
  await withCtrl(page, "c");
  await page.focus("#line");
  await withCtrl(page, "v");
  await waitFor(page, header + prompt(1) + "7\n8\n" + prompt(2) + prompt(3));
  expectEqual(await page.$eval("#line", (e) => e.value), "9", "the field after the paste");
  await page.click("#end");
  await waitFor(page, header + prompt(1) + "7\n8\n" + prompt(2) + prompt(3) + "9" +
    prompt(4) + prompt(5) + results(24, 0));
}

async function accessible(page, axe, what) {
  const violations = await page.evaluate(async (source) => {
    window.eval(source);
    const r = await window.axe.run(document, {
      runOnly: { type: "tag", values: ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa"] },
    });
    return r.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`);
  }, axe);
  expectEqual(violations.join("; "), "", `axe, ${what}`);
}

async function screenshots(page, shots, suffix) {
  for (const [width, height] of [[1280, 800], [360, 740]]) {
    await page.setViewport({ width, height });
    await page.screenshot({ path: path.join(shots, `${kind}${suffix}-${width}x${height}.png`), fullPage: true });
  }
  // 320 CSS px, as a phone gives it or 1280 px at 400%: nothing to scroll sideways.
  await page.setViewport({ width: 320, height: 640 });
  const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
  expect(overflow <= 0, `${overflow} px wider than 320 px`);
  await page.setViewport({ width: 1280, height: 800 });
}

async function test(browser, shots) {
  const axe = fs.readFileSync(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");
  const server = await serve();
  const url = `http://127.0.0.1:${server.address().port}/pole.html`;
  fs.mkdirSync(shots, { recursive: true });
  try {
    const page = await open(browser, url, true);
    await session(page, shots);
    await accessible(page, axe, "at the end of a run");
    await screenshots(page, shots, "");
    if (kind === "chromium") {
      await page.emulateMediaFeatures([{ name: "prefers-color-scheme", value: "dark" }]);
      await accessible(page, axe, "dark");
      await screenshots(page, shots, "-dark");
      await page.emulateMediaFeatures([]);
    }
    await ctrlDSession(page);
    await pasteSession(page);
    // From a file, as from a USB stick.
    const local = await open(browser, "file://" + path.resolve(pagePath), true);
    await waitFor(local, header + prompt(1));
  } finally {
    server.close();
  }
}

// Navigation to the first prompt, as the page's own clock counts it: an
// observer that is there before the page's scripts notes the time.
async function time(browser, loads) {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument((p) => {
    new MutationObserver((_, observer) => {
      const t = document.querySelector("#terminal");
      if (t && t.textContent.endsWith(p)) {
        window.firstPrompt = performance.now();
        observer.disconnect();
      }
    }).observe(document, { subtree: true, childList: true, characterData: true });
  }, prompt(1));
  const url = "file://" + path.resolve(pagePath);
  const times = [];
  for (let i = 0; i < loads; i++) {
    await page.goto(url);
    const ms = await page.waitForFunction(() => window.firstPrompt, { timeout: patience });
    times.push(await ms.jsonValue());
  }
  times.sort((a, b) => a - b);
  console.log(times[Math.floor(times.length / 2)].toFixed(1));
}

const browser = await launch();
try {
  if (mode === "time")
    await time(browser, Number(arg));
  else
    await test(browser, arg);
} catch (e) {
  expect(false, e.stack);
} finally {
  await browser.close();
}
if (mode === "test")
  console.log(failures ? `${kind}: ${failures} failures` : `${kind}: ok`);
process.exit(failures ? 1 : 0);
