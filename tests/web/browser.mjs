// The page in a real browser, as a learner uses it, and what a learner with
// low vision or a screen reader's user needs of it: each session and check
// is written once and run alike in every engine (engines.mjs).
//
//   node browser.mjs chromium|firefox|webkit SESSION BROWSER PAGE SHOTS [DRIVER]
//
// SESSION is one of those at the end; DRIVER is WebKitWebDriver, for
// WebKit. The session's screenshots go to SHOTS/ENGINE/SESSION, new.
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import { createRequire } from "node:module";
import { checks } from "./checks.mjs";
import { launch } from "./engines.mjs";
import { calm, cannotStart, endedWell as ok, header, product, prompt, sum } from "./texts.mjs";
import { policyOf } from "../../web/page.mjs";

const [engine, name, browser, pagePath, shotsDir, driver] = process.argv.slice(2);
const shots = path.join(shotsDir, engine, name);
const patience = 10000;
// Long enough that a page that went on without waiting would have shown
// its next prompt.
const settle = 300;
const results = (s, p) => sum(s) + product(p);

const { expect, expectEqual, pause, skip, finish } = checks(`${engine}/${name}`, `its screenshots are in ${shots}`);

// The page over HTTP, as any static web server serves it, with its own
// policy once more as a report-only header, so that every engine reports
// a breach to the server. Any other request is answered 404 and counted.
const html = fs.readFileSync(pagePath, "utf8");
const policy = policyOf(html);
function serve() {
  const server = http.createServer((req, res) => {
    if (req.url === "/frame.html") {
      res.writeHead(200, { "Content-Type": "text/html; charset=utf-8" });
      res.end(`<!DOCTYPE html><title>frame</title><link rel="icon" href="data:,">
        <style>body { margin: 0 }</style>
        <iframe src="/pole.html" title="pole" style="border: 0; width: 360px; height: 740px"></iframe>`);
      return;
    }
    if (req.url === "/pole.html") {
      res.writeHead(200, {
        "Content-Type": "text/html; charset=utf-8",
        "Content-Security-Policy-Report-Only": `${policy}; report-uri /policy-breach`,
      });
      res.end(html);
      return;
    }
    if (req.url === "/no-scripts.html") {
      res.writeHead(200, { "Content-Type": "text/html; charset=utf-8", "Content-Security-Policy": "script-src 'none'" });
      res.end(html);
      return;
    }
    let body = "";
    req.on("data", (chunk) => { body += chunk; });
    req.on("end", () => {
      expect(false, `the page asked the server for ${req.url} ${body.slice(0, 300)}`);
      res.writeHead(404);
      res.end();
    });
  });
  return new Promise((resolve) => server.listen(0, "127.0.0.1", () => resolve(server)));
}

// What the page itself notices, from the moment this is called: errors
// that nothing caught, breaches of its policy, and what it writes to the
// console as an error or a warning, which is where emscripten's module
// reports its failures. Every engine's, WebKit's too, whose driver tells
// of none of these. Also the time of each press of a key or a pointer, as
// the browser gives it.
async function watch(d) {
  await d.evaluate(() => {
    window.presses = [];
    for (const type of ["keydown", "pointerdown"])
      document.addEventListener(type, (e) => window.presses.push(e.timeStamp), true);
    window.problems = [];
    const note = (what) => window.problems.push(what);
    addEventListener("error", (e) => note(`error: ${e.message}`));
    addEventListener("unhandledrejection", (e) => note(`unhandled: ${e.reason}`));
    document.addEventListener("securitypolicyviolation", (e) => note(`policy: ${e.violatedDirective}`));
    for (const kind of ["error", "warn"]) {
      const write = console[kind];
      console[kind] = (...args) => {
        note(`console.${kind}: ${args.join(" ")}`);
        write.apply(console, args);
      };
    }
  });
}
async function noProblems(d, where) {
  expectEqual((await d.evaluate(() => window.problems)).join("; "), "", `problems ${where}`);
}

// What the run now going shows; each run keeps those before it above it.
const transcript = (d) => d.evaluate(() => document.querySelector("#terminal .run:last-child")?.textContent ?? "");
const everything = (d) => d.evaluate(() => document.getElementById("terminal").textContent);
const focused = (d) => d.evaluate(() => document.activeElement?.id ?? "");
const field = (d) => d.evaluate(() => document.getElementById("line").value);
// The field's label, as its name is read: what the program asks while it
// waits.
const words = (text) => text.replace(/\s+/g, " ").trim();
const label = async (d) => words(await d.evaluate(() => document.getElementById("line").labels[0].textContent));

// Two frames, in which the page's layout and what it does after it are
// done.
const frames = (d) => d.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));

// Where the field is, as a learner sees it: right after the last line box
// of its label, on the same line, and to the end of that line within the
// output's box; its focus
// ring over no letter of the label; the field, its ring and the send
// button within the visual viewport, which is the part of the window that
// an on-screen keyboard leaves; the prompt written once in the form, but
// for the runs before; and how much of the output's box, within its
// padding, is left below the last line, which the end of what the program
// wrote fills, the field's line, as a terminal's last line does.
const layout = (d, asked) => d.evaluate((asked) => {
  const terminal = document.getElementById("terminal"), field = document.getElementById("line");
  const send = document.getElementById("send");
  const textBoxes = (node) => {
    const boxes = [], walk = document.createTreeWalker(node, NodeFilter.SHOW_TEXT), range = document.createRange();
    for (let n; (n = walk.nextNode());) {
      range.selectNodeContents(n);
      boxes.push(...[...range.getClientRects()].filter((r) => r.width > 0));
    }
    return boxes;
  };
  const shown = field.getClientRects().length > 0, f = field.getBoundingClientRect();
  const last = textBoxes(field.labels[0]).pop();
  const boxes = textBoxes(terminal).concat(shown ? [f] : []);
  const s = getComputedStyle(terminal), t = terminal.getBoundingClientRect();
  const bottom = t.bottom - parseFloat(s.paddingBottom) - parseFloat(s.borderBottomWidth);
  const below = bottom - Math.max(...boxes.map((b) => b.bottom));
  const times = (e) => e.innerText.split(asked).length - 1;
  const fs = getComputedStyle(field);
  const ring = fs.outlineStyle === "none" ? 0 : parseFloat(fs.outlineWidth) + parseFloat(fs.outlineOffset);
  const letters = [], range = document.createRange();
  for (let n, walk = document.createTreeWalker(field.labels[0], NodeFilter.SHOW_TEXT); (n = walk.nextNode());)
    for (let i = 0; i < n.data.length; i++)
      if (/\S/.test(n.data[i])) {
        range.setStart(n, i);
        range.setEnd(n, i + 1);
        letters.push({ letter: n.data[i], box: range.getBoundingClientRect() });
      }
  const covered = letters.filter(({ box }) => box.right > f.left - ring && box.left < f.right + ring &&
    box.bottom > f.top - ring && box.top < f.bottom + ring).map(({ letter }) => letter).join("");
  const right = t.left + terminal.clientLeft + terminal.clientWidth - parseFloat(s.paddingRight);
  const view = visualViewport, b = send.getBoundingClientRect();
  const sight = (top, bottom) => top >= view.offsetTop - 0.5 && bottom <= view.offsetTop + view.height + 0.5;
  return {
    onTheLine: shown && last !== undefined && f.top < last.bottom && f.bottom > last.top &&
      f.left >= last.right - 1 && f.left - last.right < 16,
    toTheEnd: !shown || (f.right <= right + 0.5 && f.right > right - 2),
    covered,
    inSight: !shown || (sight(f.top - ring, f.bottom + ring) && sight(b.top, b.bottom)),
    empty: Math.round(below),
    lineHeight: parseFloat(s.lineHeight),
    times: asked ? times(field.form) - [...terminal.querySelectorAll(".run:not(:last-child)")]
      .reduce((sum, run) => sum + times(run), 0) : 1,
  };
}, asked);
async function expectLayout(d, asked, what) {
  // The page lays the field out once a frame.
  await frames(d);
  const at = await layout(d, asked);
  expect(!asked || at.onTheLine, `the field on the prompt's line, ${what}`);
  expect(at.toTheEnd, `the field to the end of its line, within the output's box, ${what}`);
  expectEqual(at.covered, "", `letters under the field's focus ring, ${what}`);
  expect(at.inSight, `the field, its ring and the send button in sight, ${what}`);
  expectEqual(at.times, 1, `times the prompt is on the page, ${what}`);
  expect(at.empty < at.lineHeight / 2, `${at.empty} px of the output's box empty below its last line, ${what}`);
}
// What get() gives once it gives want, or when patience runs out.
async function settled(get, want) {
  let got;
  for (const end = Date.now() + patience; (got = await get()) !== want && Date.now() < end;)
    await pause(50);
  return got;
}
async function waitFor(d, text) {
  const got = await settled(() => transcript(d), text);
  if (got !== text) {
    expectEqual(got, text, "the transcript");
    throw new Error("gave up");
  }
}
// The page moves the focus a frame after the change that calls for it,
// which a busy machine may be slow to paint.
const waitForFocus = (d, id) => settled(() => focused(d), id);

async function typeLine(d, text) {
  expectEqual(await waitForFocus(d, "line"), "line", `focus before typing ${text}`);
  await d.type(text);
  await d.press("Enter");
}

// A real paste: the clipboard filled by a copy, as another program fills
// it (a Windows one with CRLF, say), then Ctrl+V in the field, with the
// caret at caret if given.
async function paste(d, text, caret) {
  await d.evaluate((t) => {
    const c = document.createElement("textarea");
    c.id = "clipboard";
    c.value = "-";
    c.addEventListener("copy", (e) => {
      e.preventDefault();
      e.clipboardData.setData("text/plain", t);
    });
    document.body.append(c);
    c.select();
  }, text);
  await d.press("c", { ctrl: true });
  await d.evaluate((at) => {
    document.getElementById("clipboard").remove();
    const line = document.getElementById("line");
    line.focus();
    at ??= line.value.length;
    line.setSelectionRange(at, at);
  }, caret);
  await d.press("v", { ctrl: true });
}

// The end of a run: the transcript, the status in words, no error box, and
// the field done with.
async function expectEnd(d, text, what) {
  await waitFor(d, text);
  await waitForFocus(d, "again");
  // The field goes a frame after the focus.
  await settled(() => d.evaluate(() => document.getElementById("line").getClientRects().length), 0);
  const end = await d.evaluate(() => ({
    status: document.getElementById("status").textContent,
    errors: document.getElementById("errors").hidden,
    stderr: document.getElementById("stderr").textContent,
    shown: document.getElementById("line").getClientRects().length > 0,
    focus: document.activeElement?.id,
    said: document.getElementById("said").textContent,
  }));
  expectEqual(end.status, ok, `the status after ${what}`);
  expect(end.errors && end.stderr === "", `an error box after ${what}: ${end.stderr}`);
  expect(!end.shown, `the field is gone after ${what}`);
  expectEqual(end.said, "", `what the live region holds after ${what}, where no prompt waits`);
  await expectLayout(d, null, `after ${what}`);
  expectEqual(end.focus, "again", `focus after ${what}`);
}

// A moment after the last press, as a learner who has read the results
// presses again: once the page's clock is calm ms past it.
const aMomentLater = (d) => d.evaluate((calm) => new Promise((r) =>
  setTimeout(r, Math.max(0, (window.presses.at(-1) ?? -Infinity) + calm + 1 - performance.now()))), calm);

// Enter where the last run left the focus, on "Spustit znovu", a moment
// later: a new run below the last, which keeps its results and its status.
async function again(d) {
  const before = await everything(d);
  await aMomentLater(d);
  await d.press("Enter");
  await waitFor(d, header + prompt(1));
  expectEqual(await everything(d), before + ok + "\n" + header + prompt(1), "the runs before a new one, the last with its status");
  expectEqual(await waitForFocus(d, "line"), "line", "focus in a new run");
  // "Spustit znovu" goes out of the page a frame later, once a screen
  // reader knows where the focus went; out of sight it goes at once.
  const gone = () => d.evaluate(() => document.getElementById("again").hidden);
  expect(await settled(gone, true), "Spustit znovu gone in a new run");
}

// The README's session, a value at a time: each prompt shows only once the
// value before it has been sent.
async function readme(d, shoot) {
  const values = ["3", "-7", "12", "+4", "2"];
  let want = header;
  for (let k = 1; k <= 5; k++) {
    want += prompt(k);
    await waitFor(d, want);
    await pause(settle);
    expectEqual(await transcript(d), want, `nothing more before value ${k}`);
    expectEqual(await label(d), words(k === 1 ? header + prompt(1) : prompt(k)),
      `the field's label before value ${k}`);
    await expectLayout(d, words(prompt(k)), `before value ${k}`);
    if (k === 3 && shoot) {
      await screenshots(d, "-running");
      if (d.canEmulateMedia)
        await forcedColours(d, "-running");
    }
    await typeLine(d, values[k - 1]);
    want += values[k - 1] + "\n";
  }
  await expectEnd(d, want + results(14, -2016), "the README's session");
}

// Ctrl+D after text sends it without a line break, and the program waits;
// in an empty field it ends the input.
async function ctrlD(d) {
  await again(d);
  await typeLine(d, "4");
  await waitFor(d, header + prompt(1) + "4\n" + prompt(2));
  await d.type("5");
  await d.press("d", { ctrl: true });
  const waiting = header + prompt(1) + "4\n" + prompt(2) + "5";
  await waitFor(d, waiting);
  await pause(settle);
  expectEqual(await transcript(d), waiting, "waiting after 5 and Ctrl+D");
  expectEqual(await label(d), words(prompt(2) + "5"), "the field's label after 5 and Ctrl+D");
  await expectLayout(d, words(prompt(2)), "after 5 and Ctrl+D");
  await d.press("d", { ctrl: true });
  await expectEnd(d, waiting + prompt(3) + prompt(4) + prompt(5) + results(9, 0), "Ctrl+D");
}

// Lines pasted with CRLF into the middle of the field's text go as if
// typed, with no CR in the echo; what follows the last line break stays in
// the field, with what stood after the caret, and the button sends it and
// ends the input.
async function pasteInto(d) {
  await again(d);
  await d.type("12");
  await paste(d, "3\r\n4\r\n5", 1);
  const sent = header + prompt(1) + "13\n4\n" + prompt(2) + prompt(3);
  await waitFor(d, sent);
  expectEqual(await field(d), "52", "the field after the paste");
  await d.click("#end");
  await expectEnd(d, sent + "52" + prompt(4) + prompt(5) + results(69, 0), "Konec vstupu");
}

// Between what is written on the field's line and the next frame, which a
// busy machine paints late, the field and the buttons already stand where
// they stay once the field has been fitted to its line: a click aimed at
// one in that frame finds it there, and the prompt does not break. The
// page's frames are held on each way by which text comes onto the field's
// line, and the buttons' place and that of the prompt's last word are
// taken before and after the frames come: two lines pasted at once, which
// bring two prompts; text sent with Ctrl+D, which stays on the line; and
// a new run from "Spustit znovu", whose first prompt finds the field as
// wide as the last run left it, on a phone's width, where the button that
// went would wrap the row of the two that come if it stayed for a frame.
async function steady(d) {
  await waitFor(d, header + prompt(1));
  // The field takes the focus with the first prompt, before any frame is
  // held.
  expectEqual(await waitForFocus(d, "line"), "line", "the focus at the first prompt");
  const place = () => d.evaluate(() => {
    const range = document.createRange();
    range.selectNodeContents(document.getElementById("last"));
    const word = [...range.getClientRects()].filter((r) => r.width > 0).pop();
    const top = (id) => document.getElementById(id).getBoundingClientRect().top;
    return `Odeslat ${Math.round(top("send"))}, Konec vstupu ${Math.round(top("end"))}, ` +
      `the last word at ${word ? [word.left, word.top].map(Math.round) : "none"}`;
  });
  const held = async (what, keys, text) => {
    await d.evaluate(() => {
      window.held = [];
      window.frame = window.requestAnimationFrame;
      window.requestAnimationFrame = (f) => window.held.push(f);
    });
    await keys();
    await waitFor(d, text);
    const before = await place();
    await d.evaluate(() => {
      window.requestAnimationFrame = window.frame;
      for (const f of window.held)
        f(performance.now());
    });
    await frames(d);
    expectEqual(await place(), before, `the page's frame after ${what}, and the next`);
  };
  let want = header + prompt(1) + "1\n2\n" + prompt(2) + prompt(3);
  await held("two prompts at once", () => paste(d, "1\r\n2\r\n"), want);
  want += "3";
  await held("3 and Ctrl+D", async () => {
    await d.type("3");
    await d.press("d", { ctrl: true });
  }, want);
  await typeLine(d, " 4 5");
  await expectEnd(d, want + " 4 5\n" + prompt(4) + prompt(5) + results(15, 120), "two prompts at once");
  // A run ends on a phone first, where it leaves the window scrolled to
  // "Spustit znovu".
  await d.viewport(360, 740);
  await again(d);
  await typeLine(d, "1 2 3 4 5");
  await expectEnd(d, header + prompt(1) + "1 2 3 4 5\n" + prompt(2) + prompt(3) + prompt(4) + prompt(5) +
    results(15, 120), "a run on a phone");
  await aMomentLater(d);
  await held("Spustit znovu", () => d.press("Enter"), header + prompt(1));
  await typeLine(d, "1 2 3 4 5");
  await expectEnd(d, header + prompt(1) + "1 2 3 4 5\n" + prompt(2) + prompt(3) + prompt(4) + prompt(5) +
    results(15, 120), "a run from Spustit znovu");
  await d.viewport(1280, 800);
}

// A line longer than the C library's buffer reaches the program whole and
// in order, though it takes several reads.
async function longLine(d) {
  await again(d);
  const line = " ".repeat(3000) + "1 2 3 4 5";
  await paste(d, line);
  expectEqual(await field(d), line, "the field after pasting a long line");
  await d.press("Enter");
  await expectEnd(d, header + prompt(1) + line + "\n" + prompt(2) + prompt(3) + prompt(4) +
    prompt(5) + results(15, 120), "a long line");
}

// Markup, pasted and typed, shows as the text it is: the transcript holds
// no element but the runs, the echoes and the runs' statuses.
async function markup(d) {
  await again(d);
  await paste(d, "<b>1</b>");
  await typeLine(d, " & <i>");
  await expectEnd(d, header + prompt(1) + "<b>1</b> & <i>\n" + prompt(2) + prompt(3) + prompt(4) +
    prompt(5) + results(0, 0), "markup");
  const elements = await d.evaluate(() => [...document.querySelectorAll("#terminal .run *")]
    .filter((e) => !(e.tagName === "SPAN" && ["typed", "status"].includes(e.className)) && !e.closest("#cursor"))
    .map((e) => e.tagName));
  expectEqual(elements.join(" "), "", "elements in the transcript besides the runs and the echoes");
}

// Where the field's line is tightest: a phone's width, at 100 % and 200 %
// text, a phone with its on-screen keyboard open, which leaves 380 px of
// its 740, and 1280 x 800 at 400 % zoom, which is 320 x 200. In each, a run
// below the runs before, so that the transcript scrolls, with the field
// on its line at every prompt, also while a value longer than the line is
// typed, which scrolls inside it.
const views = [[320, 640, 100], [320, 640, 200], [360, 740, 200], [360, 380, 100], [320, 200, 100]];
const textSize = (d, percent) => d.evaluate((p) => {
  document.documentElement.style.fontSize = p === 100 ? "" : `${p}%`;
}, percent);
async function tight(d, scrollbars) {
  for (const [width, height, text] of views) {
    const what = `at ${width} x ${height}, ${text} % text, ${scrollbars} scrollbars`;
    await d.viewport(width, height);
    await textSize(d, text);
    await again(d);
    const long = "+" + "0".repeat(40) + "7";
    let want = header + prompt(1);
    for (const [k, value] of ["1", long, "3", "4", "5"].entries()) {
      await pause(settle);
      await expectLayout(d, words(prompt(k + 1)), `before value ${k + 1}, ${what}`);
      if (k === 2)
        await d.screenshot(path.join(shots, `${engine}-${scrollbars}-${width}x${height}-text-${text}.png`));
      if (value === long) {
        await d.type(value);
        await frames(d);
        await expectLayout(d, words(prompt(k + 1)), `while a long value is typed, ${what}`);
        await d.press("Enter");
      } else {
        await typeLine(d, value);
      }
      want += value + "\n" + (k < 4 ? prompt(k + 2) : "");
      if (k < 4)
        await waitFor(d, want);
    }
    await expectEnd(d, want + results(20, 420), `a run ${what}`);
    if (scrollbars === "classic") {
      const room = await d.evaluate(() => {
        const t = document.getElementById("terminal");
        return t.scrollHeight > t.clientHeight ? t.offsetWidth - t.clientWidth - 2 * t.clientLeft : null;
      });
      expect(room === null || room > 0, `the transcript's scrollbar takes no room, ${what}`);
    }
  }
  await textSize(d, 100);
  await d.viewport(1280, 800);
}

// Every width from 320 px up to where the prompt has long fitted on one
// line, and on to 1280 px in steps, at 100 % and 200 % text, with the
// program waiting for its first value. With classic scrollbars, as the
// transcript then scrolls, the room for its lines is that of overlay
// scrollbars 12 to 15 px narrower: both are tried.
async function everyWidth(d, scrollbars) {
  await again(d);
  for (const text of [100, 200]) {
    await textSize(d, text);
    const widths = [];
    for (let w = 320; w <= 1280; w += w < 600 ? 1 : 16)
      widths.push(w);
    const off = [];
    for (const width of widths) {
      await d.viewport(width, 640);
      await frames(d);
      const at = await layout(d, words(prompt(1)));
      if (!at.onTheLine || !at.toTheEnd)
        off.push(width);
    }
    expectEqual(off.join(" "), "", `widths where the field leaves its line, ${text} % text, ${scrollbars} scrollbars`);
  }
  await textSize(d, 100);
  await d.viewport(1280, 800);
  await typeLine(d, "1 2 3 4 5");
  await expectEnd(d, header + prompt(1) + "1 2 3 4 5\n" + prompt(2) + prompt(3) + prompt(4) + prompt(5) +
    results(15, 120), "every width");
}

// The send button is the primary one, first after the field, and "Konec
// vstupu" set apart from it, in the look of a secondary one.
async function buttons(d) {
  // "Spustit znovu" goes a frame after the field has the focus.
  const order = () => d.evaluate(() => [...document.querySelectorAll("input, button")]
    .filter((x) => x.getClientRects().length).map((x) => x.id).join(" "));
  expectEqual(await settled(order, "line send end copy"), "line send end copy", "the field and the buttons, in their order");
  const b = await d.evaluate(() => {
    const [send, end] = ["send", "end"].map((id) => document.getElementById(id));
    const look = (e) => getComputedStyle(e).backgroundColor;
    const [s, e] = [send, end].map((x) => x.getBoundingClientRect());
    return {
      primary: look(send) !== look(document.body) && look(send) !== look(end),
      apart: e.top >= s.bottom || e.left - s.right >= 32,
    };
  });
  expect(b.primary, "the send button the primary one, and Konec vstupu not");
  expect(b.apart, "Konec vstupu set apart from the send button");
}

// A point of the transcript away from the field and its label: on the
// last line of the run before.
const transcriptPoint = (d) => d.evaluate(() => {
  const run = document.querySelector("#terminal .run:nth-last-child(2)");
  const range = document.createRange();
  range.selectNodeContents(run.lastChild);
  const r = [...range.getClientRects()].filter((b) => b.width > 0).pop();
  return [r.left + 10, r.top + r.height / 2];
});

// As at a terminal: a click anywhere in the transcript, and keys typed
// while it has the focus, go to the field; keys that scroll it still do,
// and text in it can still be selected.
async function clickAnywhere(d) {
  await again(d);
  await buttons(d);
  await d.clickAt(...(await transcriptPoint(d)));
  expectEqual(await waitForFocus(d, "line"), "line", "the focus after a click on the transcript");
  await d.type("3");
  await d.press("Enter");
  await waitFor(d, header + prompt(1) + "3\n" + prompt(2));
  await d.press("Tab", { shift: true });
  expectEqual(await waitForFocus(d, "terminal"), "terminal", "the focus after Shift+Tab from the field");
  await d.type("4");
  await d.press("Enter");
  const sent = header + prompt(1) + "3\n" + prompt(2) + "4\n" + prompt(3);
  await waitFor(d, sent);
  await frames(d);
  const [x, y] = await transcriptPoint(d);
  await d.drag(x, y, x + 120, y);
  const selected = await d.evaluate(() => getSelection().toString());
  expect(selected.trim().length > 0, "text selected in the transcript with the mouse");
  expectEqual(await focused(d), "terminal", "the focus as text is selected in the transcript");
  const scrolled = () => d.evaluate(() => document.getElementById("terminal").scrollTop);
  const before = await scrolled();
  await d.press("PageUp");
  await settled(async () => (await scrolled()) !== before, true);
  expect((await scrolled()) !== before, "PageUp scrolls the transcript that has the focus");
  expectEqual(await focused(d), "terminal", "the focus after PageUp in the transcript");
  await d.click("#end");
  await expectEnd(d, sent + prompt(4) + prompt(5) + results(7, 0), "keys in the transcript");
}

// The centre of an element, where a finger or the mouse aims.
const centre = (d, id) => d.evaluate((id) => {
  const r = document.getElementById(id).getBoundingClientRect();
  return [r.left + r.width / 2, r.top + r.height / 2];
}, id);
const endsWith = (d, text) => settled(async () => (await transcript(d)).endsWith(text), true);

// A new run where the last has ended, with the focus on "Spustit znovu".
async function runWaiting(d) {
  if (await focused(d) === "again")
    await again(d);
}
// A run of 1 to 5, a value a line, as its transcript ends.
const oneToFive = [1, 2, 3, 4, 5].reduce((t, k) => t + prompt(k) + `${k}\n`, header) + results(15, 120);

// As on a tablet or a phone: a tap on the transcript, then the send
// button, each leaving the focus in the field, then "Konec vstupu". Where
// the engine has no touch screen, with the mouse.
async function byTouch(d) {
  await again(d);
  const at = d.canTouch ? d.tap : d.clickAt;
  await at(...(await transcriptPoint(d)));
  expectEqual(await waitForFocus(d, "line"), "line", "the focus after a tap on the transcript");
  await d.type("5");
  await at(...(await centre(d, "send")));
  await waitFor(d, header + prompt(1) + "5\n" + prompt(2));
  expectEqual(await waitForFocus(d, "line"), "line", "the focus after a tap on the send button");
  await d.type("6");
  await at(...(await centre(d, "end")));
  await expectEnd(d, header + prompt(1) + "5\n" + prompt(2) + "6" + prompt(3) + prompt(4) + prompt(5) +
    results(11, 0), d.canTouch ? "taps" : "clicks");
}

async function accessible(d, axe, what) {
  await d.inject(axe);
  const violations = await d.evaluate(async () => {
    const r = await window.axe.run(document, {
      runOnly: { type: "tag", values: ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa"] },
    });
    return r.violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(" ")).join(", ")}`);
  });
  expectEqual(violations.join("; "), "", `axe, ${what}`);
}

// As in Chromium before 2024, which compiles no more than 4 KB of wasm on
// the page's own thread, and cannot read hex itself: the page reads it
// pair by pair and compiles it in the background instead.
async function compiledInTheBackground(d, url) {
  await d.beforeScripts(() => {
    delete Uint8Array.fromHex;
    const Compiled = WebAssembly.Module;
    WebAssembly.Module = function (bytes) {
      if (bytes.byteLength > 4096)
        throw new RangeError("WebAssembly.Compile is disallowed on the main thread");
      return new Compiled(bytes);
    };
  });
  await d.goto(url);
  await watch(d);
  await waitFor(d, header + prompt(1));
  await typeLine(d, "1 2 3 4 5");
  await expectEnd(d, header + prompt(1) + "1 2 3 4 5\n" + prompt(2) + prompt(3) + prompt(4) +
    prompt(5) + results(15, 120), "a run compiled in the background");
  await noProblems(d, "compiled in the background");
}

// Where the program cannot run, the page says so in its own words, and
// offers no control and no instruction that would do nothing: no field, no
// button of the program, and no word of them.
async function cannotRunShown(d, what) {
  const seen = await d.evaluate(() => {
    const shown = (e) => e.getClientRects().length > 0;
    return {
      message: (document.getElementById("cannot")?.innerText ?? "").replace(/\s+/g, " ").trim(),
      controls: [...document.querySelectorAll("main input, main button")].filter(shown).map((e) => e.id).join(" "),
      text: document.querySelector("main").innerText,
    };
  });
  expectEqual(seen.message, cannotStart, `the message ${what}`);
  expectEqual(seen.controls, "", `controls shown ${what}`);
  expect(!/políčk|Odeslat|Konec vstupu/.test(seen.text), `the page speaks of the controls ${what}: ${seen.text}`);
  await d.screenshot(path.join(shots, `${engine}-${name}.png`));
}

// A browser without WebAssembly, as a locked-down one may be: the page
// says that the program cannot run, and the live region says it to a
// screen reader, as nothing has the focus.
async function withoutWebAssembly(d, url) {
  await d.beforeScripts(() => {
    delete window.WebAssembly;
  });
  await d.goto(url);
  const said = () => d.evaluate(() => document.getElementById("said").textContent);
  expectEqual(await settled(said, cannotStart), cannotStart, "what a screen reader hears, without WebAssembly");
  await cannotRunShown(d, "without WebAssembly");
}

// A page whose scripts do not run with JavaScript on, as where a filter
// takes inline scripts out, or in a browser older than ECMAScript 2020:
// here a policy of the server's that lets no script run.
async function withoutScripts(d, url) {
  await d.goto(url);
  await cannotRunShown(d, "where no script runs");
}

// At each size that the engine's window takes, and then 320 CSS px, as a
// phone gives it or 1280 px at 400%: nothing to scroll sideways.
async function screenshots(d, suffix) {
  for (const [width, height] of [[1280, 800], [360, 740]]) {
    if (width < d.minWidth)
      continue;
    await d.viewport(width, height);
    await d.screenshot(path.join(shots, `${engine}${suffix}-${width}x${height}.png`));
  }
  if (d.minWidth <= 320) {
    await d.viewport(320, 640);
    const overflow = await d.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
    expect(overflow <= 0, `${overflow} px wider than 320 px`);
  }
  await d.viewport(1280, 800);
}

// Low vision, beyond what axe finds. In forced colours, as Windows' high
// contrast themes force them (which only Chromium can emulate), every
// control keeps an edge, every text its colour, and the focus its ring,
// each against what is behind it. With the text at 200% (WCAG 1.4.4) at
// 1280 px, nothing is cut off or needs sideways scrolling.
async function forcedColours(d, suffix) {
  await d.media([{ name: "forced-colors", value: "active" }]);
  const unseen = await d.evaluate(() => {
    const behind = (e) => {
      for (; e; e = e.parentElement) {
        const c = getComputedStyle(e).backgroundColor;
        if (c !== "rgba(0, 0, 0, 0)")
          return c;
      }
      return "rgb(255, 255, 255)";
    };
    const shown = (e) => e.getClientRects().length > 0;
    const name = (e) => e.id || `${e.tagName.toLowerCase()}.${e.className}`;
    const faults = [];
    for (const e of [...document.querySelectorAll("input, button")].filter(shown)) {
      const s = getComputedStyle(e);
      if (s.borderTopStyle === "none" || parseFloat(s.borderTopWidth) < 1 || s.borderTopColor === behind(e.parentElement))
        faults.push(`${name(e)}: no edge`);
    }
    for (const e of [...document.querySelectorAll("h1, p, label, pre, button, input, .typed")].filter(shown))
      if (getComputedStyle(e).color === behind(e))
        faults.push(`${name(e)}: text in the colour behind it`);
    const focus = document.activeElement, s = getComputedStyle(focus);
    if (s.outlineStyle === "none" || parseFloat(s.outlineWidth) < 2 || s.outlineColor === behind(focus.parentElement))
      faults.push(`${name(focus)}: no focus ring`);
    return faults;
  });
  expectEqual(unseen.join("; "), "", `forced colours, ${suffix}`);
  // Each button's focus ring in the system's Highlight: from the field,
  // Tab reaches Odeslat and Konec vstupu, and Shift+Tab comes back.
  const ring = () => d.evaluate(() => {
    const probe = document.createElement("span");
    probe.style.color = "Highlight";
    document.body.append(probe);
    const highlight = getComputedStyle(probe).color;
    probe.remove();
    const e = document.activeElement;
    return e.tagName !== "BUTTON" || getComputedStyle(e).outlineColor === highlight ? "" :
      `${e.id}: ${getComputedStyle(e).outlineColor}, not ${highlight}`;
  });
  const tabs = (await focused(d)) === "line" ? 2 : 0;
  for (let n = 0; n <= tabs; n++) {
    if (n > 0)
      await d.press("Tab");
    expectEqual(await ring(), "", `the focus ring in forced colours, ${suffix}, after ${n} Tab`);
  }
  for (let n = 0; n < tabs; n++)
    await d.press("Tab", { shift: true });
  await screenshots(d, `-forced-colours${suffix}`);
  await d.media([]);
}

async function largeText(d) {
  await d.viewport(1280, 800);
  const cut = await d.evaluate(() => {
    document.documentElement.style.fontSize = "200%";
    const faults = [...document.querySelectorAll("main *")].filter((e) => e.getClientRects().length > 0 &&
      e.clientWidth > 1 && (e.getBoundingClientRect().right > innerWidth || (e.tagName !== "INPUT" &&
      getComputedStyle(e).overflowX !== "visible" && e.scrollWidth > e.clientWidth)))
      .map((e) => e.id || e.tagName.toLowerCase());
    const wide = document.documentElement.scrollWidth - innerWidth;
    return { faults, wide };
  });
  expectEqual(cut.faults.join(" "), "", "cut off with the text at 200%");
  expect(cut.wide <= 0, `${cut.wide} px to scroll sideways with the text at 200%`);
  await d.screenshot(path.join(shots, `${engine}-text-200-1280x800.png`));
  await d.evaluate(() => document.documentElement.style.removeProperty("font-size"));
}

// The notice, as the page shows it, is the text that the build made for
// it, letter for letter: an address in angle brackets would be lost as
// markup if the page let it through, where a part's notice has one (none
// has since the page holds no compiler-rt). POLE_PAGE_NOTICE names the
// texts, pole's licence and the notice, where this build made them.
async function noticeAsItsText(d) {
  if (!process.env.POLE_PAGE_NOTICE)
    return;
  const want = process.env.POLE_PAGE_NOTICE.split(":").map((f) => fs.readFileSync(f, "utf8")).join("\n\n");
  const shown = await d.evaluate(() => document.getElementById("notice").textContent);
  expectEqual(shown, want, "the page's notice");
}

// The README says that the page stores nothing: after its runs, the page's
// origin has no cookie, web storage, database, cache or service worker.
// Firefox ESR cannot list its databases (indexedDB.databases), and so is
// not asked for them.
async function storesNothing(d) {
  const kept = await d.evaluate(async () => {
    const found = [];
    if (document.cookie) found.push(`cookies: ${document.cookie}`);
    for (const [name, store] of [["localStorage", localStorage], ["sessionStorage", sessionStorage]])
      if (store.length) found.push(`${name}: ${Object.keys(store).join(" ")}`);
    const dbs = indexedDB.databases ? await indexedDB.databases() : [];
    if (dbs.length) found.push(`IndexedDB: ${dbs.map((db) => db.name).join(" ")}`);
    const cached = self.caches ? await caches.keys() : [];
    if (cached.length) found.push(`caches: ${cached.join(" ")}`);
    const workers = navigator.serviceWorker ? await navigator.serviceWorker.getRegistrations() : [];
    if (workers.length) found.push(`service workers: ${workers.length}`);
    return found;
  });
  expectEqual(kept.join("; "), "", "what the page stored");
}

// Where the window cannot be as narrow as a phone, the page runs in a
// frame of a phone's width, which is a viewport of that width as a
// phone's is: the README's session, its screenshots, and 320 px.
async function framed(d, base) {
  await d.goto(`${base}/frame.html`);
  await d.enterFrame("iframe");
  await watch(d);
  await readme(d, true);
  await screenshots(d, "");
  await noProblems(d, "in a frame");
}

// With JavaScript off, as some school machines have it, the page says that
// the program cannot run, as it says where the program cannot start.
async function withoutJavaScript(url) {
  const d = await launch(engine, { browser, driver, javascript: false, problem: (p) => expect(false, p) });
  try {
    await d.goto(url);
    await cannotRunShown(d, "without JavaScript");
  } finally {
    await d.close();
  }
}

// As learners use a mouse or a finger: a double or a triple click or tap
// on Odeslat, at gaps from none to 300 ms, then a click on the gap between
// the buttons, on the body's margin and on the heading, and Odeslat after
// Ctrl+D. After each, what is typed next reaches the program; a click or a tap on Odeslat never
// takes the focus from the field, not even for a moment, as a phone's
// keyboard would close; a click elsewhere gives it back. The field keeps
// its hints to a phone's keyboard.
async function hands(d) {
  await runWaiting(d);
  await waitFor(d, header + prompt(1));
  const hints = await d.evaluate(() => {
    const f = document.getElementById("line");
    return ["type", "enterkeyhint", "autocapitalize", "autocorrect", "spellcheck"].map((a) => `${a}=${f.getAttribute(a)}`)
      .concat(`form autocomplete=${f.form.getAttribute("autocomplete")}`).join(" ");
  });
  expectEqual(hints, "type=text enterkeyhint=send autocapitalize=off autocorrect=off spellcheck=false " +
    "form autocomplete=off", "the field's hints to a phone's keyboard");
  await d.evaluate(() => {
    window.lost = [];
    document.getElementById("line").addEventListener("blur", (e) => window.lost.push(e.relatedTarget?.id || "page"));
  });
  const press = d.canTouch ? async (x, y, times, gap) => {
    for (let n = 0; n < times; n++) {
      if (n > 0)
        await pause(gap);
      await d.tap(x, y);
    }
  } : d.clicks;
  const how = d.canTouch ? "taps" : "clicks";
  // The field takes the focus with the first prompt.
  expectEqual(await waitForFocus(d, "line"), "line", "the focus at the first prompt");
  const values = ["3", "-7", "12", "+4"];
  for (const [k, [times, gap]] of [[2, 0], [2, 150], [3, 100], [2, 300]].entries()) {
    await d.type(values[k]);
    await press(...(await centre(d, "send")), times, gap);
    expect(await endsWith(d, prompt(k + 2)), `${values[k]} sent by ${times} ${how} ${gap} ms apart`);
    expectEqual(await waitForFocus(d, "line"), "line", `the focus after ${times} ${how} ${gap} ms apart`);
  }
  expectEqual((await d.evaluate(() => window.lost)).join(" "), "", `the focus lost to ${how} on Odeslat`);
  const points = await d.evaluate(() => {
    const r = (id) => document.getElementById(id).getBoundingClientRect();
    const send = r("send"), end = r("end"), h = document.querySelector("h1").getBoundingClientRect();
    const main = document.querySelector("main").getBoundingClientRect();
    // The heading where it is in sight, below the page's top edge.
    const y = Math.max(h.top + h.height / 2, 4);
    return { "the gap between the buttons": [(send.right + end.left) / 2, send.top + send.height / 2],
      "the body's margin": [Math.max(2, main.left / 2), send.top + send.height / 2],
      "the heading": [h.left + 10, y] };
  });
  for (const [where, [x, y]] of Object.entries(points)) {
    await (d.canTouch ? d.tap : d.clickAt)(x, y);
    expectEqual(await waitForFocus(d, "line"), "line", `the focus after one of the ${how} on ${where}`);
  }
  // The last value sent by Ctrl+D without a line break, which Odeslat on
  // the empty field then ends: a key since the last press lets it send.
  await d.type("2");
  await d.press("d", { ctrl: true });
  await press(...(await centre(d, "send")), 1, 0);
  expect(await endsWith(d, results(14, -2016)), `the README's values, after double and triple ${how}: ` +
    JSON.stringify(await transcript(d)));
  expectEqual(await waitForFocus(d, "again"), "again", `the focus at the end, after double and triple ${how}`);
}

// Odeslat and Konec vstupu stay where they are from the first prompt to
// the last, on a phone, a phone with its keyboard open and a laptop, the
// page opened at each, and Konec vstupu never stands where Odeslat does.
// The screenshots are of what the window shows: one of the whole page
// changes the viewport's size for a moment (1 px high, in a frame that
// Chromium gave the page on a busy machine), where the page keeps Odeslat
// in sight and so scrolls to its end, and stays there: the buttons stood
// 69 px higher from the second prompt on, at 360 x 740.
async function still(d, at) {
  for (const [width, height] of [[360, 740], [390, 844], [1280, 800], [360, 380]]) {
    await d.viewport(width, height);
    await d.goto(at.url);
    await watch(d);
    const places = [];
    for (let k = 1; k <= 5; k++) {
      await endsWith(d, prompt(k));
      await frames(d);
      places.push(await d.evaluate(() => ["send", "end"].map((id) => {
        const r = document.getElementById(id).getBoundingClientRect();
        return [r.left, r.top, r.right, r.bottom].map(Math.round);
      })));
      if (k === 1 || k === 5)
        await d.screenshot(path.join(shots, `${engine}-${width}x${height}-prompt-${k}.png`), { whole: false });
      await typeLine(d, String(k));
    }
    const [send, end] = places[0];
    expect(places.every((p) => JSON.stringify(p) === JSON.stringify(places[0])),
      `the buttons' place at each prompt, ${width} x ${height}: ${JSON.stringify(places)}`);
    expect(end[0] >= send[2] || end[1] >= send[3], `Konec vstupu apart from Odeslat, ${width} x ${height}`);
    await expectEnd(d, oneToFive, `a run at ${width} x ${height}`);
  }
  await d.viewport(1280, 800);
}

// The largest text that a phone gives, 300 %, at 320, 360 and 390 px, and
// 200 % with WCAG 1.4.12's text spacing at 320 px: nothing scrolls
// sideways, and every prompt stands whole on the screen while its value
// is awaited, with the field on its line, or at the start of the next,
// at least 3 characters wide.
async function largest(d) {
  const spacing = "letter-spacing: 0.12em; word-spacing: 0.16em; line-height: 1.5";
  for (const [width, text, style] of [[320, 300, ""], [360, 300, ""], [390, 300, ""], [320, 200, spacing]]) {
    const what = `at ${width} px, ${text} % text${style ? ", with WCAG's spacing" : ""}`;
    await d.viewport(width, 740);
    await d.evaluate((text, style) => {
      document.documentElement.style.fontSize = `${text}%`;
      for (const e of document.querySelectorAll("body, body *"))
        e.style.cssText += style;
    }, text, style);
    await runWaiting(d);
    for (let k = 1; k <= 5; k++) {
      await endsWith(d, prompt(k));
      await frames(d);
      const at = await d.evaluate(() => {
        const t = document.getElementById("terminal"), f = document.getElementById("line");
        const tr = t.getBoundingClientRect(), fr = f.getBoundingClientRect();
        const range = document.createRange(), boxes = [];
        for (const id of ["wrote", "last"]) {
          range.selectNodeContents(document.getElementById(id));
          boxes.push(...[...range.getClientRects()].filter((r) => r.width > 0));
        }
        const probe = document.createElement("span");
        probe.textContent = "000";
        probe.style.font = getComputedStyle(f).font;
        probe.style.letterSpacing = getComputedStyle(f).letterSpacing;
        document.body.append(probe);
        const three = probe.getBoundingClientRect().width;
        probe.remove();
        const last = boxes[boxes.length - 1], ts = getComputedStyle(t);
        const start = tr.left + t.clientLeft + parseFloat(ts.paddingLeft) + parseFloat(getComputedStyle(f).marginLeft);
        return {
          page: document.documentElement.scrollWidth - innerWidth,
          sideways: t.scrollWidth - t.clientWidth,
          whole: boxes.every((b) => b.left >= tr.left && b.right <= tr.right + 0.5 && b.top >= tr.top - 0.5 &&
            b.bottom <= tr.bottom + 0.5 && b.right <= innerWidth),
          placed: Math.abs(fr.top - last.top) < last.height || fr.left <= start + 1,
          wide: fr.width + 0.5 >= three,
        };
      });
      expect(at.page <= 0, `${at.page} px of the page to scroll sideways, prompt ${k}, ${what}`);
      expect(at.sideways <= 0, `${at.sideways} px of the transcript to scroll sideways, prompt ${k}, ${what}`);
      expect(at.whole, `the prompt whole on the screen, prompt ${k}, ${what}`);
      expect(at.placed, `the field on the prompt's line or at the start of the next, prompt ${k}, ${what}`);
      expect(at.wide, `the field at least 3 characters wide, prompt ${k}, ${what}`);
      if (k === 3)
        await d.screenshot(path.join(shots, `${engine}-${width}-text-${text}${style ? "-spacing" : ""}.png`));
      await typeLine(d, String(k));
    }
    await expectEnd(d, oneToFive, `a run ${what}`);
  }
}

// Where the window shows what a learner needs: while the program waits,
// the field and both buttons, with the ring of what has the focus; at the
// end of a run,
// the sum, the product and "Spustit znovu" with its ring, after a run value
// by value and after a run of five values on one line below it. At every
// size and text size that the page is tested at, and those where phones
// are tightest: the largest text on a phone, its keyboard open, a phone
// on its side, and 1280 x 800 at 400 % zoom, which is 320 x 200. WebKit's
// window is no narrower than its toolbar, so a narrower one is a frame.
const sights = [[390, 844, 300], [360, 740, 300], [320, 740, 300], [320, 568, 200], [844, 390, 200],
  [390, 450, 200], [390, 844, 200], [320, 640, 100], [320, 640, 200], [360, 740, 200], [360, 380, 100],
  [320, 200, 100], [1280, 800, 100], [1280, 800, 200], [768, 1024, 300]];
const inSight = (d, ids, texts) => d.evaluate((ids, texts) => {
  const view = visualViewport, out = [];
  const sight = (name, r, ring) => {
    if (r.top - ring < view.offsetTop - 0.5 || r.bottom + ring > view.offsetTop + view.height + 0.5 ||
        r.left - ring < view.offsetLeft - 0.5 || r.right + ring > view.offsetLeft + view.width + 0.5)
      out.push(`${name} at ${Math.round(r.top)} to ${Math.round(r.bottom)} of ${Math.round(view.height)}`);
  };
  for (const id of ids) {
    const e = document.getElementById(id), s = getComputedStyle(e);
    const ring = e === document.activeElement && s.outlineStyle !== "none" ?
      parseFloat(s.outlineWidth) + Math.max(0, parseFloat(s.outlineOffset)) : 0;
    sight(id, e.getBoundingClientRect(), ring);
  }
  const run = document.querySelector("#terminal .run:last-child");
  for (const text of texts) {
    const walk = document.createTreeWalker(run, NodeFilter.SHOW_TEXT);
    let n;
    while ((n = walk.nextNode()) && !n.data.includes(text));
    if (!n) {
      out.push(`no ${text}`);
      continue;
    }
    const range = document.createRange(), at = n.data.lastIndexOf(text);
    range.setStart(n, at);
    range.setEnd(n, at + text.length);
    sight(text, range.getBoundingClientRect(), 0);
  }
  return out.join("; ");
}, ids, texts);
async function inReach(d, at) {
  for (const [width, height, text] of sights) {
    const what = `at ${width} x ${height}, ${text} % text`;
    if (width < d.minWidth) {
      await d.goto(at.frame);
      await d.enterFrame("iframe");
    } else {
      await d.goto(at.url);
    }
    await watch(d);
    await d.viewport(width, height);
    await textSize(d, text);
    for (let k = 1; k <= 5; k++) {
      await endsWith(d, prompt(k));
      await frames(d);
      expectEqual(await inSight(d, ["line", "send", "end"], []), "", `out of sight at prompt ${k}, ${what}`);
      if (k === 1 && width === 390 && height === 844 && text === 200)
        await d.screenshot(path.join(shots, `${engine}-waiting-${width}x${height}-text-${text}.png`), { whole: false });
      await typeLine(d, String(k));
    }
    await expectEnd(d, oneToFive, `a run ${what}`);
    const ends = [sum(15).trim(), product(120).trim()];
    expectEqual(await inSight(d, ["again"], ends), "", `out of sight at the end of a run, ${what}`);
    await again(d);
    await typeLine(d, "1 2 3 4 5");
    await expectEnd(d, header + prompt(1) + "1 2 3 4 5\n" + prompt(2) + prompt(3) + prompt(4) + prompt(5) +
      results(15, 120), `a run of five values on one line ${what}`);
    expectEqual(await inSight(d, ["again"], ends), "", `out of sight at the end of a run on one line, ${what}`);
    if (text === 300 && width === 390)
      await d.screenshot(path.join(shots, `${engine}-end-${width}x${height}-text-${text}.png`), { whole: false });
    await noProblems(d, what);
  }
  await d.viewport(1280, 800);
}

// A second press of what ended a run starts no new one: Enter pressed
// again 150 or 400 ms after the Enter that ended it, Enter held, a double
// click on Odeslat, on its lower edge at 200 % text too, and a double tap.
// Each run ends at once, as "abc" makes every read fail. The status stays,
// and after keys the focus with "Spustit znovu"; then a moment later a
// press of the same kind on it starts the program again. Where the driver sends the
// two presses further apart than the page's calm, which a busy machine
// can make of them, the page rightly takes the second for a new press.
const presses = [
  ["Enter again 150 ms later", "key", 150], ["Enter again 400 ms later", "key", 400], ["Enter held", "held", 0],
  ["a double click on Odeslat", "click", 150], ["a double click on Odeslat's lower edge at 200 % text", "low", 150],
  ["a double tap on Odeslat", "tap", 180]];
async function secondPress(d, kinds) {
  for (const [what, kind, gap] of presses.filter(([, kind]) => kinds.includes(kind))) {
    await textSize(d, kind === "low" ? 200 : 100);
    await runWaiting(d);
    await waitFor(d, header + prompt(1));
    expectEqual(await waitForFocus(d, "line"), "line", `the focus at the first prompt, before ${what}`);
    await d.type("abc");
    const prior = (await everything(d)).slice(0, -(header + prompt(1)).length);
    const from = await d.evaluate(() => window.presses.length);
    // The page keeps the buttons in sight a frame after the text's size.
    await frames(d);
    const [x, y] = await d.evaluate((low) => {
      const r = document.getElementById("send").getBoundingClientRect();
      return [r.left + r.width / 2, low ? r.bottom - 3 : r.top + r.height / 2];
    }, kind === "low");
    if (kind === "held")
      await d.hold("Enter", 5);
    else
      await d.twice(kind === "low" ? "click" : kind, gap, x, y);
    const ended = prior + header + prompt(1) + "abc\n" + prompt(2) + prompt(3) + prompt(4) + prompt(5) +
      results(0, 0);
    await settled(async () => (await everything(d)).startsWith(ended), true);
    // Every press has reached the page, and what it did is in the frames
    // after it.
    await settled(() => d.evaluate((from, n) => window.presses.length >= from + n, from, kind === "held" ? 6 : 2), true);
    await frames(d);
    await frames(d);
    const apart = await d.evaluate((from) => window.presses[from + 1] - window.presses[from], from);
    const state = await d.evaluate(() => ({ runs: document.querySelectorAll("#terminal .run").length,
      status: document.getElementById("status").textContent, focus: document.activeElement?.id }));
    if (kind === "held" || apart < calm) {
      expectEqual(await everything(d), ended, `the runs after ${what}`);
      expectEqual(state.status, ok, `the status after ${what}`);
      if (kind === "key" || kind === "held")
        expectEqual(state.focus, "again", `the focus after ${what}`);
    } else {
      console.log(`${what}: the presses reached the page ${apart} ms apart, which the page takes for two`);
    }
    // A deliberate press, a moment later.
    const runs = state.runs;
    await aMomentLater(d);
    if (kind === "key" || kind === "held")
      await d.press("Enter");
    else
      await (kind === "tap" ? d.tap : d.clickAt)(...(await centre(d, "again")));
    await waitFor(d, header + prompt(1));
    expectEqual(await d.evaluate(() => document.querySelectorAll("#terminal .run").length), runs + 1,
      `runs after a deliberate press of Spustit znovu, after ${what}`);
  }
  await textSize(d, 100);
}

// Enter in the empty field moves the field to the start of the next line
// at once, as at a terminal, which the program leaves waiting for its
// value; and what the transcript keeps once the value has come is what
// was shown: the prompt, the empty lines, the value and the next prompt.
async function emptyLines(d) {
  await runWaiting(d);
  await waitFor(d, header + prompt(1));
  expectEqual(await waitForFocus(d, "line"), "line", "the focus at the first prompt");
  // The lines from the prompt's line down to the field's, and whether
  // the field stands at the start of its line: the prompt whole in one
  // text, once it has gone up into the transcript.
  const field = () => d.evaluate((asked) => {
    const t = document.getElementById("terminal"), f = document.getElementById("line");
    const start = t.getBoundingClientRect().left + t.clientLeft + parseFloat(getComputedStyle(t).paddingLeft) +
      parseFloat(getComputedStyle(f).marginLeft);
    const walk = document.createTreeWalker(t, NodeFilter.SHOW_TEXT), range = document.createRange();
    let n, at = null;
    while ((n = walk.nextNode()))
      if (n.data.includes(asked))
        at = n;
    // Not above it, but still the field's label, on the field's line.
    if (!at)
      return { down: 0, atStart: false };
    range.setStart(at, at.data.lastIndexOf(asked));
    range.setEnd(at, at.data.lastIndexOf(asked) + asked.length);
    const r = f.getBoundingClientRect(), p = [...range.getClientRects()].filter((b) => b.width > 0)[0];
    return { down: Math.round((r.top + r.bottom - p.top - p.bottom) / 2 / parseFloat(getComputedStyle(t).lineHeight)),
      atStart: Math.abs(r.left - start) <= 1 };
  }, prompt(1).trim());
  for (const n of [1, 2]) {
    await d.press("Enter");
    await frames(d);
    const at = await field();
    expect(at.down === n && at.atStart, `the field at the start of the line ${n} below the prompt's after Enter ${n} ` +
      `in the empty field: ${JSON.stringify(at)}`);
    expectEqual(await transcript(d), header + prompt(1) + "\n".repeat(n), `the transcript after Enter ${n} in the empty field`);
  }
  await typeLine(d, "5");
  await waitFor(d, header + prompt(1) + "\n\n5\n" + prompt(2));
  expectEqual(await label(d), words(prompt(2)), "the field's label after the empty lines and a value");
  await typeLine(d, "1 2 3 4");
  await expectEnd(d, header + prompt(1) + "\n\n5\n" + prompt(2) + "1 2 3 4\n" + prompt(3) + prompt(4) + prompt(5) +
    results(15, 120), "empty lines");
}

// Up and Down in the field as in a shell: after the README's run, whose
// values were 3, -7, 12, +4 and 2, and 5 sent in this one, with 9 typed
// and not yet sent. The oldest line stays at the top and what was typed
// at the bottom; the caret stands at the end of the line; a recalled line
// sends as typed, and is then the newest. An empty line and a line sent
// twice in a row are kept once.
const recalls = [["ArrowUp", "5"], ["ArrowUp", "2"], ["ArrowUp", "+4"], ["ArrowDown", "2"], ["ArrowDown", "5"],
  ["ArrowDown", "9"], ["ArrowDown", "9"], ["ArrowUp", "5"], ["ArrowUp", "2"], ["ArrowUp", "+4"], ["ArrowUp", "12"],
  ["ArrowUp", "-7"], ["ArrowUp", "3"], ["ArrowUp", "3"], ["ArrowDown", "-7"]];
async function shellHistory(d) {
  await again(d);
  await typeLine(d, "5");
  await waitFor(d, header + prompt(1) + "5\n" + prompt(2));
  await d.type("9");
  for (const [n, [key, want]] of recalls.entries()) {
    await d.press(key);
    const at = await d.evaluate(() => {
      const f = document.getElementById("line");
      return `${f.value} ${f.selectionStart === f.value.length && f.selectionEnd === f.value.length}`;
    });
    expectEqual(at, `${want} true`, `the field and its caret at its end after key ${n + 1}, ${key}`);
  }
  await d.press("Enter");
  await waitFor(d, header + prompt(1) + "5\n" + prompt(2) + "-7\n" + prompt(3));
  for (const line of ["", "-7"])
    await typeLine(d, line);
  await waitFor(d, header + prompt(1) + "5\n" + prompt(2) + "-7\n" + prompt(3) + "\n-7\n" + prompt(4));
  for (const want of ["-7", "5"]) {
    await d.press("ArrowUp");
    expectEqual(await field(d), want, "an empty line and a line sent again, kept once");
  }
  await d.press("Enter");
  await waitFor(d, header + prompt(1) + "5\n" + prompt(2) + "-7\n" + prompt(3) + "\n-7\n" + prompt(4) + "5\n" + prompt(5));
  await typeLine(d, "1");
  await expectEnd(d, header + prompt(1) + "5\n" + prompt(2) + "-7\n" + prompt(3) + "\n-7\n" + prompt(4) + "5\n" +
    prompt(5) + "1\n" + results(-3, 1225), "the history");
}

// "Zkopírovat výpis" puts the transcript on the system's clipboard as it
// is shown, from a file as over http: every run, its prompts, what was
// sent and its results, with its status, a blank line between the runs,
// and the prompt of a run that waits, but not what stands unsent in the
// field; its status says that it did. Read back by a real paste.
async function copied(d, at) {
  const ran = (values) => header + prompt(1) + values + "\n" + prompt(2) + prompt(3) + prompt(4) + prompt(5) +
    results(15, 120);
  for (const [where, url] of [["over http", at.url], ["from a file", at.file]]) {
    await d.goto(url);
    await watch(d);
    await readme(d, false);
    await again(d);
    await typeLine(d, "1 2 3 4 5");
    await expectEnd(d, ran("1 2 3 4 5"), `a run before a copy ${where}`);
    const first = [1, 2, 3, 4, 5].reduce((t, k, i) => t + prompt(k) + ["3", "-7", "12", "+4", "2"][i] + "\n", header) +
      results(14, -2016) + ok + "\n";
    await again(d);
    await typeLine(d, "1");
    await waitFor(d, header + prompt(1) + "1\n" + prompt(2));
    await d.type("7");
    const waiting = first + "\n" + ran("1 2 3 4 5") + ok + "\n\n" + header + prompt(1) + "1\n" + prompt(2);
    const ended = first + "\n" + ran("1 2 3 4 5") + ok + "\n\n" + header + prompt(1) + "1\n" + prompt(2) + "7\n" +
      prompt(3) + prompt(4) + prompt(5) + results(8, 0) + ok + "\n";
    for (const [when, want] of [["while the program waits", waiting], ["at the end", ended]]) {
      if (when === "at the end") {
        await d.click("#line");
        await d.press("End");
        await d.press("Enter");
        await d.click("#end");
        await waitForFocus(d, "again");
      }
      await d.click("#copy");
      const said = () => d.evaluate(() => document.getElementById("copied").textContent);
      expectEqual(await settled(said, "Výpis je ve schránce."), "Výpis je ve schránce.", `what the copy says, ${when}, ${where}`);
      await d.evaluate(() => {
        const t = document.createElement("textarea");
        t.id = "pasted";
        document.body.append(t);
        t.focus();
      });
      await d.press("v", { ctrl: true });
      expectEqual(await d.evaluate(() => {
        const t = document.getElementById("pasted");
        t.remove();
        return t.value;
      }), want, `the transcript copied ${when}, ${where}`);
    }
  }
}

// Printed, as each engine prints the page to a PDF: every run whole, with
// its status, the first of them too once the runs fill more than the
// window, and no button, no field and no licence's toggle. Read back by
// Poppler's pdftotext, named by PDFTOTEXT.
async function printed(d) {
  await enoughRuns(d);
  await again(d);
  await typeLine(d, "2");
  await waitFor(d, header + prompt(1) + "2\n" + prompt(2));
  const shown = words(await everything(d));
  const file = path.join(shots, `${engine}-printed.pdf`);
  await d.print(file);
  const paper = words(execFileSync(process.env.PDFTOTEXT, ["-enc", "UTF-8", file, "-"], { encoding: "utf8" }));
  expect(paper.includes(shown), `the transcript on paper: ${JSON.stringify(paper.slice(0, 300))}, not ${JSON.stringify(shown.slice(0, 300))}`);
  const unwanted = ["Odeslat", "Konec vstupu", "Spustit znovu", "Zkopírovat výpis", "Licence"].filter((w) => paper.includes(w));
  expectEqual(unwanted.join(", "), "", "the controls on paper");
}

// Text pasted after the last line break that a run took is not lost
// unseen when the run ends: it stands in the field of the next run, as
// typed ahead, to send or to mend. A run that leaves nothing leaves an
// empty field.
async function keptForTheNext(d) {
  for (const [pasted, sent, left] of [["1 2 3 4 5\r\n6", "1 2 3 4 5", "6"], ["1 2 3 4 5\n", "1 2 3 4 5", ""]]) {
    await again(d);
    await paste(d, pasted);
    await expectEnd(d, header + prompt(1) + sent + "\n" + prompt(2) + prompt(3) + prompt(4) + prompt(5) +
      results(15, 120), `a paste of ${JSON.stringify(pasted)}`);
    await again(d);
    expectEqual(await field(d), left, `the field of the next run after a paste of ${JSON.stringify(pasted)}`);
    await d.press("Enter");
    await waitFor(d, header + prompt(1) + (left ? `${left}\n` + prompt(2) : "\n"));
    await d.click("#end");
    await waitForFocus(d, "again");
  }
}

// In forced colours, a tap on a button leaves its label readable: forced
// colours would paint the browser's tap highlight, whatever the page asks
// of it, as a solid box in the label's own colour over it for half a
// second (seen in this session's screenshots), so the buttons keep their
// own colours, the system's, with no highlight.
async function tappedInForcedColours(d) {
  if (!d.canEmulateMedia || !d.canTouch)
    skip("this engine's driver cannot emulate forced colours and touch together");
  for (const scheme of ["light", "dark"]) {
    await d.media([{ name: "forced-colors", value: "active" }, { name: "prefers-color-scheme", value: scheme }]);
    await runWaiting(d);
    await waitFor(d, header + prompt(1));
    expectEqual(await waitForFocus(d, "line"), "line", `the focus at the first prompt, ${scheme}`);
    await d.type("1");
    await d.tap(...(await centre(d, "send")));
    await d.screenshot(path.join(shots, `${engine}-forced-colours-${scheme}-after-a-tap.png`));
    const kept = await d.evaluate(() => ["send", "end", "again"].map((id) => {
      const s = getComputedStyle(document.getElementById(id));
      return `${id}: ${s.forcedColorAdjust} ${s.webkitTapHighlightColor}`;
    }).join(", "));
    expectEqual(kept, "send: none rgba(0, 0, 0, 0), end: none rgba(0, 0, 0, 0), again: none rgba(0, 0, 0, 0)",
      `the buttons' own colours and no tap highlight in forced colours, ${scheme}`);
    await endsWith(d, prompt(2));
    await d.tap(...(await centre(d, "end")));
    await endsWith(d, results(1, 0));
    await waitForFocus(d, "again");
  }
  await d.media([]);
}

// Each session is a test of its own, Browser.<Engine>/<name>, which
// tests/web/CMakeLists.txt finds by its session() line. It has a browser
// of its own, launched with the options given, and the page over HTTP
// with its first run waiting, unless it opens a page itself; at its end,
// the page has noticed no problem, unless it is unwatched, as where the
// page is meant to fail. "after" is a session that begins where
// the README's session ended, at "Spustit znovu".
const sessions = new Map();
const session = (name, run, options = {}) => sessions.set(name, { run, options });
const after = (run) => async (d, at) => {
  await readme(d, false);
  await run(d, at);
};
// Where the window cannot be as narrow as a phone, in a frame of one.
const onAPhone = (run) => async (d, at) => {
  if (d.minWidth > 320) {
    await d.goto(at.frame);
    await d.enterFrame("iframe");
  } else {
    await d.goto(at.url);
  }
  await watch(d);
  await readme(d, false);
  await run(d);
};

session("readme", async (d, at) => {
  expect(policy.includes("default-src 'none'") && !/'unsafe-/.test(policy), `the page's policy: ${policy}`);
  await readme(d, true);
  await accessible(d, at.axe, "at the end of a run");
  await screenshots(d, "");
  await storesNothing(d);
  await noticeAsItsText(d);
});
session("large-text", after(largeText));
session("colours", async (d, at) => {
  if (!d.canEmulateMedia)
    skip("this engine's driver cannot emulate dark or forced colours");
  await readme(d, false);
  await d.media([{ name: "prefers-color-scheme", value: "dark" }]);
  await accessible(d, at.axe, "dark");
  await screenshots(d, "-dark");
  await forcedColours(d, "");
});
session("ctrl-d", after(ctrlD));
session("steady", steady);
session("paste", after(pasteInto));
session("long-line", after(longLine));
session("markup", after(markup));
// Runs of five values on one line, until the transcript has more than a
// screen to scroll, as after a lesson's runs.
async function enoughRuns(d) {
  const more = () => d.evaluate(() => {
    const t = document.getElementById("terminal");
    return t.scrollHeight - t.clientHeight > t.clientHeight / 2;
  });
  for (let n = 0; !(await more()) && n < 20; n++) {
    await again(d);
    await typeLine(d, "1 2 3 4 5");
    await expectEnd(d, header + prompt(1) + "1 2 3 4 5\n" + prompt(2) + prompt(3) + prompt(4) + prompt(5) +
      results(15, 120), "a run of five values on one line");
  }
  expect(await more(), "the transcript has nothing to scroll after 20 runs");
}
session("click-anywhere", after(async (d) => {
  await enoughRuns(d);
  await clickAnywhere(d);
  await screenshots(d, "-runs");
}));
session("tight", after((d) => tight(d, "overlay")));
session("frame", async (d, at) => {
  if (d.minWidth <= 320)
    skip("this engine's window takes a phone's width itself");
  await framed(d, at.base);
}, { opens: true });
// From a file, as from a USB stick.
session("file", async (d, at) => {
  await d.goto(at.file);
  await watch(d);
  await readme(d, false);
}, { opens: true });
const beforeTheScripts = (run) => async (d, at) => {
  if (!d.beforeScripts)
    skip("this engine's driver cannot run a script before the page's");
  await run(d, at.url);
};
session("compiled-in-the-background", beforeTheScripts(compiledInTheBackground), { opens: true });
// Without WebAssembly, no program starts, and the page is not watched.
session("no-webassembly", beforeTheScripts(withoutWebAssembly), { opens: true, unwatched: true });
// With scrollbars that take room, and a touch screen where the engine has
// one: the tight views, every width, and taps.
const touch = { opens: true, scrollbars: "classic", touch: true };
session("classic-tight", onAPhone((d) => tight(d, "classic")), touch);
session("classic-every-width", onAPhone((d) => everyWidth(d, "classic")), touch);
session("touch", onAPhone(byTouch), touch);
session("no-javascript", async (d, at) => withoutJavaScript(at.url), { launches: true });
session("no-scripts", async (d, at) => withoutScripts(d, `${at.base}/no-scripts.html`), { opens: true, unwatched: true });
session("hands", hands);
session("hands-by-touch", onAPhone(hands), touch);
session("still", still, { opens: true });
session("largest-text", largest);
session("forced-colours-after-a-tap", tappedInForcedColours, { touch: true });
session("in-sight", inReach, { opens: true });
session("second-press", (d) => secondPress(d, ["key", "held", "click", "low"]));
session("empty-lines", emptyLines);
session("history", after(shellHistory));
session("copy", copied, { opens: true });
session("kept", after(keptForTheNext));
session("print", async (d) => {
  if (!d.canPrint)
    skip("this engine's driver cannot print");
  await readme(d, false);
  await printed(d);
});
session("second-tap", onAPhone(async (d) => {
  if (!d.canTouch)
    skip("this engine's driver has no touch screen");
  await secondPress(d, ["tap"]);
}), touch);

async function test() {
  const chosen = sessions.get(name);
  if (!chosen)
    throw new Error(`no session ${name}: ${[...sessions.keys()].join(" ")}`);
  const axe = fs.readFileSync(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");
  const server = await serve();
  const base = `http://127.0.0.1:${server.address().port}`;
  const at = { axe, base, url: `${base}/pole.html`, frame: `${base}/frame.html`,
    file: "file://" + path.resolve(pagePath) };
  fs.rmSync(shots, { recursive: true, force: true });
  fs.mkdirSync(shots, { recursive: true });
  try {
    if (chosen.options.launches)
      return await chosen.run(null, at);
    const { opens, unwatched, ...options } = chosen.options;
    const d = await launch(engine, { browser, driver, problem: unwatched ? null : (p) => expect(false, p), ...options });
    try {
      if (!opens) {
        await d.goto(at.url);
        await watch(d);
      }
      await chosen.run(d, at);
      if (!unwatched)
        await noProblems(d, `in the session ${name}`);
    } finally {
      await d.close();
    }
  } finally {
    server.close();
  }
}

await finish(test);
