// The page as a blind or a deaf-blind learner meets it, as no markup can
// tell: Orca, a real screen reader, reads it in Firefox or Chromium, keys
// are typed at the X display as a person types them, and what Orca says
// and shows on a braille display, read from its log, is the test. What
// Orca must say and show of each run is told at session() and readAgain().
//
//   tests/sandbox xvfb-run -a dbus-run-session --config-file=tests/web/bus/session.conf \
//     node screen_reader.mjs firefox|chromium BROWSER PAGE [LOG]
//
// In the sandbox, this Orca is the only one that it sees, whatever Orca the
// user runs beside it, and all that it starts ends with it. LOG gets Orca's
// whole log, new each time, to see why a check failed.
import { execFileSync, spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { checks } from "./checks.mjs";
import { chromiumArgs } from "./engines.mjs";
import * as texts from "./texts.mjs";

const [engine, browser, pagePath, logPath] = process.argv.slice(2);
// The texts as Orca says them, with no white space at either end.
const header = texts.header.trim(), prompt = (k) => texts.prompt(k).trim();
const sum = (n) => texts.sum(n).trim(), product = (n) => texts.product(n).trim();
const ok = texts.endedWell;
// How long a step waits for what it should hear, and how long Orca must
// then stay silent, long enough for a late event and the live regions'
// tenth of a second. A learner who reads slowly waits past the time for
// which Orca shows a message on the braille display, 5 s by default.
const patience = 15000, quiet = 700, slow = 6500;

const { expect, pause, finish } = checks(engine, logPath ? `Orca's log is in ${logPath}` : "Orca's log was not kept");

// A desktop of the test's own: the sandbox's home and runtime folder, the
// session bus that dbus-run-session started (bus/session.conf), and
// accessibility switched on.
function desktop() {
  // What Orca would say goes only to its log: with no speech server it
  // starts none, so nothing is heard and nothing waits on a sound card.
  // Set where Orca reads a user's own code, last of all its settings.
  const orca = path.join(process.env.XDG_DATA_HOME, "orca");
  fs.mkdirSync(orca, { recursive: true });
  fs.writeFileSync(path.join(orca, "orca-customizations.py"), `import orca.settings
orca.settings.speechServerFactory = None
orca.settings.speechFactoryModules = []
orca.settings.enableSound = False
`);
  const env = { ...process.env, LANG: "C.UTF-8", GNOME_ACCESSIBILITY: "1", MOZ_CRASHREPORTER_DISABLE: "1" };
  for (const name of ["LC_ALL", "LANGUAGE"])
    delete env[name];
  return env;
}

const start = (command, args, env, stdout = "ignore") =>
  spawn(command, args, { env, stdio: ["ignore", stdout, "ignore"] });

// Orca's speech and braille, as they come: Orca writes its log through a
// terminal, which it then writes a line at a time, where a file would be
// written only as Orca ends. Each record starts with a time; one that
// speaks is SPEECH OUTPUT: '...', and it is the echo of a key when
// "Presenting keyboard event" came just before it. "Interrupting
// presentation" is where real speech would be cut off. BRAILLE LINE: '...'
// is what the braille display shows from then on.
class Orca {
  constructor(env) {
    this.heard = [];
    this.shown = [];
    this.log = "";
    this.echo = false;
    const orca = start("script", ["-qfec", "exec orca --debug-file /dev/tty >/dev/null 2>&1", "/dev/null"],
      env, "pipe");
    orca.stdout.setEncoding("utf8");
    orca.stdout.on("data", (d) => this.take(d));
  }

  take(data) {
    data = data.replace(/\r/g, "");
    if (logPath)
      fs.appendFileSync(logPath, data);
    this.log += data;
    const records = this.log.split(/^(?=\d\d:\d\d:\d\d\.\d{6} - )/m);
    // The last may not be whole yet.
    this.log = records.pop();
    for (const record of records)
      this.record(record.slice(18).replace(/\n {18}/g, "\n"));
  }

  record(body) {
    const line = body.match(/^BRAILLE LINE:\s+'([^]*)'\s*$/);
    if (line) {
      this.shown.push(line[1]);
      return;
    }
    const m = body.match(/^SPEECH OUTPUT: '([^]*)' ?\{'established'/);
    if (m) {
      this.heard.push({ kind: this.echo ? "echo" : "said", text: m[1].replace(/\s+/g, " ").trim() });
      this.echo = false;
    } else if (body.startsWith("DEFAULT: Presenting keyboard event")) {
      this.echo = true;
    } else if (body.startsWith("DEFAULT: Interrupting presentation")) {
      this.heard.push({ kind: "interrupt" });
    } else {
      const focus = body.match(/^ORCA: Changing locusOfFocus from .* to \[(.*?) \| (.*?)\]/);
      if (focus)
        this.focus = `${focus[2]} ${focus[1]}`;
    }
  }

  // Waits until done(what has been heard since from) holds, and then for
  // quiet ms of silence; what was heard since from. Keys that came next
  // would go into a page in a state that nothing knows, so a wait that
  // gives up ends the test, unless fatal(what was heard) says otherwise.
  async until(from, done, what, fatal = () => true) {
    const give_up = Date.now() + patience;
    while (!done(this.heard.slice(from))) {
      if (Date.now() > give_up) {
        const heard = `${what}: not heard within ${patience} ms; heard ${this.show(from)}, ` +
          `with Orca's focus on ${this.focus} and the braille display showing ${JSON.stringify(this.display)}`;
        if (fatal(this.heard.slice(from)))
          throw new Error(heard);
        expect(false, heard);
        break;
      }
      await pause(50);
    }
    await this.quiet();
    return this.heard.slice(from);
  }

  // Until Orca has said and shown nothing new for a while.
  async quiet() {
    const count = () => this.heard.length + this.shown.length;
    for (let n = -1; n !== count(); await pause(quiet))
      n = count();
  }

  get display() {
    return this.shown[this.shown.length - 1] ?? "";
  }

  // Waits until the braille display shows want, and says whether it did.
  async shows(want) {
    for (const give_up = Date.now() + patience; !this.display.includes(want) && Date.now() < give_up;)
      await pause(50);
    return this.display.includes(want);
  }

  show(from) {
    return JSON.stringify(this.heard.slice(from).filter((h) => h.kind === "said").map((h) => h.text));
  }

}

// The program's texts, with any number for their %d, and the page's status
// at the end of a run, however it ended.
const escaped = (text) => text.trim().replace(/[.*+?^${}()|[\]\\]/g, "\\$&").replace("%d", "-?\\d+");
const { dialogue } = texts;
const pieces = new RegExp([dialogue.header, dialogue.prompt, dialogue.sum, dialogue.product].map(escaped)
  .concat("Program skončil[^.]*\\.").join("|"), "g");
// Those texts in what was said, in order.
function program(heard) {
  return heard.filter((h) => h.kind === "said").flatMap((h) => h.text.match(pieces) ?? []);
}

// Keys as a person types them, into whatever has the focus, and when the
// last of them went.
let lastKey = -Infinity;
const type = (env, text) => {
  execFileSync("xdotool", ["type", "--delay", "80", "--", text], { env });
  lastKey = Date.now();
};
const press = (env, key) => {
  execFileSync("xdotool", ["key", key], { env });
  lastKey = Date.now();
};
const keysOf = (step) => [step.type && JSON.stringify(step.type), step.key].filter(Boolean).join(" ");

// One run: each step is what is typed, then a key, and the program's texts
// that must then be heard, in order, and the prompt whose value the program
// then waits for in the field, if it does, with what was sent of it; the
// first step is the run's start. With slow, the learner reads each prompt
// for longer than Orca shows a message before typing its value. The
// braille display shows that prompt and what was sent while the program
// waits, the prompt and the value while it is typed, and both results and
// the status when the run ends.
async function session(speech, env, name, steps, wait = 0) {
  const all = [], typed = [];
  let from = speech.heard.length, asks = null, line = null, shownFrom = speech.shown.length, heard = [];
  for (const [k, step] of steps.entries()) {
    const where = `${name}, ${k === 0 ? "at the start" : `after ${keysOf(step)}`}`;
    if (asks !== null) {
      // Without the wait, once Orca's own messages ("Focus mode") are gone.
      await pause(wait);
      expect(wait ? speech.display.includes(line) : await speech.shows(line),
        `${name}: the braille display, waiting for value ${asks}: ${JSON.stringify(speech.display)}`);
    }
    if (step.type) {
      type(env, step.type);
      typed.push(step.type);
      const typing = `${prompt(asks)} ${step.type}`;
      expect(asks === null || await speech.shows(typing),
        `${name}: the braille display while ${JSON.stringify(step.type)} is typed, not ${JSON.stringify(typing)}: ` +
        JSON.stringify(speech.display));
    }
    shownFrom = speech.shown.length;
    // A new run starts a moment after the last key, as "Spustit znovu"
    // takes no press that comes sooner after the run's last.
    if (k === 0 && step.key)
      await pause(Math.max(0, lastKey + texts.calm - Date.now()));
    if (step.key)
      press(env, step.key);
    // A run's start is known from the field's focus, even if nothing else
    // is heard.
    heard = await speech.until(from, (h) => step.hear.every((p) => program(h).includes(p)), where,
      () => k > 0 || !speech.focus?.endsWith(" entry"));
    asks = step.asks ?? null;
    line = [prompt(asks), step.sent].filter(Boolean).join(" ");
    from += heard.length;
    const got = program(heard);
    all.push(...got);
    if (k === 0)
      expect(got.indexOf(header) >= 0 && got.indexOf(header) < got.indexOf(prompt(1)),
        `${where}: the header and then the first prompt, before anything is typed; heard ${JSON.stringify(got)}`);
    else
      expect(JSON.stringify(got) === JSON.stringify(step.hear),
        `${where}: only the new text, once: want ${JSON.stringify(step.hear)}, heard ${JSON.stringify(got)}`);
    for (const [i, h] of heard.entries()) {
      if (h.kind !== "said")
        continue;
      const at = h.text.search(pieces);
      if (at > 0)
        expect(false, `${where}: words before the program's text: ${JSON.stringify(h.text)}`);
      // Cut off: an interruption that no key made comes after it.
      const cut = heard.findIndex((x, j) => j > i && x.kind === "interrupt");
      expect(at < 0 || cut < 0 || heard[cut + 1]?.kind === "echo",
        `${where}: ${JSON.stringify(h.text)} is cut off by what comes after it`);
    }
    const said = speech.heard.slice(0, from).filter((h) => h.kind === "said").map((h) => h.text);
    // Typed values, as the transcript shows them back, outside the
    // program's texts.
    for (const value of typed) {
      const again = said.filter((t) => t.replace(pieces, " ").split(" ").includes(value)).length;
      expect(again <= 1, `${where}: ${JSON.stringify(value)} heard ${again} times beyond its keys`);
    }
  }
  const twice = [...new Set(all.filter((p, i) => all.indexOf(p) !== i))];
  expect(twice.length === 0, `${name}: heard more than once: ${JSON.stringify(twice)}`);
  const last = steps[steps.length - 1].hear.slice(-3);
  expect(JSON.stringify(all.slice(-3)) === JSON.stringify(last),
    `${name}: the results in order and then the status, last: want ${JSON.stringify(last)}, heard ${JSON.stringify(all)}`);
  expect(speech.focus?.endsWith("Spustit znovu push button"), `${name}: Orca's focus at the end: ${speech.focus}`);
  const end = heard.filter((h) => h.kind === "said").map((h) => h.text).join(" ");
  const button = end.indexOf("Spustit znovu");
  expect(button >= 0 && last.every((p) => end.lastIndexOf(p, button) >= 0),
    `${name}: the results and the status before the button: ${JSON.stringify(end)}`);
  const ending = last.join(" ");
  expect(speech.shown.slice(shownFrom).some((s) => s.replace(/\s+/g, " ").includes(ending)),
    `${name}: the braille display at the end, not ${JSON.stringify(ending)}: ${JSON.stringify(speech.shown.slice(shownFrom))}`);
}

// The results and the status read again from the keyboard once Orca's
// message is gone: in browse mode, where the end leaves Orca, Up reads the
// lines above "Spustit znovu" one by one, on the braille display too.
// Then Tab brings the focus back to "Spustit znovu", and Down from it
// reads no prompt, as none waits.
async function readAgain(speech, env, results) {
  await pause(slow);
  const lines = [];
  // The display shows them already, as the button's name, at first.
  for (let n = 0; n < 6 && (n === 0 || !speech.display.replace(/\s+/g, " ").includes(results[0])); n++) {
    press(env, "Up");
    await speech.quiet();
    lines.push(speech.display);
  }
  // In the page's order, as Down would read them.
  const text = [...lines].reverse().join(" ").replace(/\s+/g, " ");
  const at = results.map((r) => text.indexOf(r));
  expect(at.every((i, j) => i >= 0 && (j === 0 || i > at[j - 1])),
    `the results and the status read again with Up: ${JSON.stringify(lines)}`);
  for (let n = 0; n < 3 && speech.focus !== "Spustit znovu push button"; n++) {
    press(env, "Tab");
    await speech.quiet();
  }
  expect(speech.focus === "Spustit znovu push button", `Tab after reading again: Orca's focus is ${speech.focus}`);
  // Below the button, nothing says a prompt that no longer waits.
  const below = [];
  for (let n = 0; n < 3; n++) {
    press(env, "Down");
    await speech.quiet();
    below.push(speech.display);
  }
  expect(!below.some((line) => line.includes(prompt(5).trim())),
    `Down from Spustit znovu reads no prompt: ${JSON.stringify(below)}`);
  console.log(`Down from Spustit znovu: ${JSON.stringify(below)}`);
  for (let n = 0; n < 3 && speech.focus !== "Spustit znovu push button"; n++) {
    press(env, "shift+Tab");
    await speech.quiet();
  }
  expect(speech.focus === "Spustit znovu push button", `Shift+Tab after Down: Orca's focus is ${speech.focus}`);
}

// Up in the field recalls the lines sent before, as a shell does: Orca
// says each once, and the braille display shows it in the field after
// the prompt. The last session sent 3 and then 4, of the same length, so
// that the caret stays where it was.
async function recall(speech, env) {
  await pause(Math.max(0, lastKey + texts.calm - Date.now()));
  const start = speech.heard.length;
  press(env, "Return");
  await speech.until(start, (h) => program(h).includes(prompt(1)), "a new run for Up");
  for (const value of ["4", "3"]) {
    const from = speech.heard.length;
    press(env, "Up");
    const heard = await speech.until(from, (h) => h.some((x) => x.kind === "said" && x.text.split(" ").includes(value)),
      `the line ${value} recalled with Up`, () => false);
    const times = heard.filter((h) => h.kind === "said" && h.text.split(" ").includes(value)).length;
    expect(times === 1, `the line ${value} recalled with Up heard ${times} times`);
    const shown = await speech.shows(`${prompt(1)} ${value}`);
    expect(shown, `the braille display after Up, not ${JSON.stringify(`${prompt(1)} ${value}`)}: ${JSON.stringify(speech.display)}`);
    console.log(`Up: Orca said ${JSON.stringify(heard.filter((h) => h.kind === "said").map((h) => h.text))}, ` +
      `the braille display showed ${JSON.stringify(speech.display)}`);
  }
}

// "Zkopírovat výpis", reached with Tab and pressed with Return, says that
// it copied, as a screen reader hears it.
async function copy(speech, env) {
  for (let n = 0; n < 4 && !speech.focus?.startsWith("Zkopírovat výpis"); n++) {
    press(env, "Tab");
    await speech.quiet();
  }
  expect(speech.focus?.startsWith("Zkopírovat výpis"), `Tab to the copy button: Orca's focus is ${speech.focus}`);
  const from = speech.heard.length;
  press(env, "Return");
  const heard = await speech.until(from, (h) => h.some((x) => x.kind === "said" && x.text.includes("Výpis je ve schránce.")),
    "the copy's message", () => false);
  console.log(`Copy: Orca said ${JSON.stringify(heard.filter((h) => h.kind === "said").map((h) => h.text))}`);
}

function launch(env, url) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "profile-"));
  if (engine === "firefox") {
    // A new profile that asks nothing and opens nothing but the page.
    const prefs = {
      "browser.shell.checkDefaultBrowser": false, "browser.startup.homepage_override.mstone": "ignore",
      "browser.aboutwelcome.enabled": false, "datareporting.policy.dataSubmissionEnabled": false,
      "datareporting.policy.firstRunURL": "", "toolkit.telemetry.reportingpolicy.firstRun": false,
      "app.normandy.enabled": false, "browser.translations.automaticallyPopup": false,
    };
    fs.writeFileSync(path.join(profile, "user.js"),
      Object.entries(prefs).map(([k, v]) => `user_pref(${JSON.stringify(k)}, ${JSON.stringify(v)});\n`).join(""));
    return start(browser, ["--no-remote", "--new-instance", "--profile", profile, url], env);
  }
  // Chromium builds its accessibility tree only for a reader it knows of.
  return start(browser, [...chromiumArgs(), "--force-renderer-accessibility",
    `--user-data-dir=${profile}`, url], env);
}

const readme = [
  { hear: [header, prompt(1)], asks: 1 },
  { type: "3", key: "Return", hear: [prompt(2)], asks: 2 },
  { type: "-7", key: "Return", hear: [prompt(3)], asks: 3 },
  { type: "12", key: "Return", hear: [prompt(4)], asks: 4 },
  { type: "+4", key: "Return", hear: [prompt(5)], asks: 5 },
  { type: "2", key: "Return", hear: [sum(14), product(-2016), ok] },
];
// Each later run starts with Enter on "Spustit znovu", where the last
// run ended.
const again = { key: "Return", hear: [header, prompt(1)], asks: 1 };
const letter = [again,
  { type: "1", key: "Return", hear: [prompt(2)], asks: 2 },
  { type: "7x", key: "Return", hear: [prompt(3), prompt(4), prompt(5), sum(8), product(0), ok] },
];
const ctrlD = [again,
  { type: "4", key: "Return", hear: [prompt(2)], asks: 2 },
  { type: "5", key: "ctrl+d", hear: [], asks: 2, sent: "5" },
  { key: "ctrl+d", hear: [prompt(3), prompt(4), prompt(5), sum(9), product(0), ok] },
];
// Tab from the field reaches the send button, and then "Konec vstupu".
// The send button brings the focus back to the field, whose label then
// says the next prompt, once.
const buttons = [again,
  { type: "3", key: "Tab", hear: [] },
  { key: "Return", hear: [prompt(2)], asks: 2 },
  { type: "4", key: "Tab", hear: [] },
  { key: "Tab", hear: [] },
  { key: "Return", hear: [prompt(3), prompt(4), prompt(5), sum(7), product(0), ok] },
];

async function test() {
  if (logPath)
    fs.rmSync(logPath, { force: true });
  const env = desktop();
  execFileSync("gsettings", ["set", "org.gnome.desktop.interface", "toolkit-accessibility", "true"], { env });
  const speech = new Orca(env);
  await speech.until(0, (h) => h.some((x) => x.text === "Screen reader on."), "Orca's start");
  launch(env, "file://" + path.resolve(pagePath));
  await session(speech, env, "the README's session", readme, slow);
  await readAgain(speech, env, [sum(14), product(-2016), ok]);
  for (const [name, steps] of [["1 and 7x", letter], ["Ctrl+D", ctrlD], ["Odeslat and Konec vstupu", buttons]])
    await session(speech, env, name, steps);
  await recall(speech, env);
  await copy(speech, env);
}

await finish(test);
