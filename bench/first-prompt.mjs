// How long a learner waits for the first prompt of the page, from the
// navigation, in each engine: warm, the same browser loading the page again
// and again; and cold, as on a first visit, a new browser with a new profile
// for each load, beside a floor page. The floor is the same markup with an
// inline script that writes the header and the first prompt and no program
// behind it. Also where the page's cold time goes, step by step.
//
//   node first-prompt.mjs PAGE WARM COLD chromium=PATH firefox=PATH webkit=PATH,DRIVER
//
// WARM and COLD are the numbers of loads. It needs the drivers that the web
// preset's build has npm install, named by NODE_PATH (build/web/node_modules),
// and a display for WebKit (xvfb-run -a).
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { launch } from "../tests/web/engines.mjs";
import { header, prompt } from "../tests/web/texts.mjs";
import { moduleOf, seal } from "../web/page.mjs";

const [pagePath, warmLoads, coldLoads, ...engineArgs] = process.argv.slice(2);
const firstPrompt = header + prompt(1);
const page = fs.readFileSync(pagePath, "utf8");
const module = moduleOf(page);

// Notes the time of each step that the page takes on its way to the first
// prompt: the module's script reached and done, the wasm's hex read and
// compiled (web/pre.js), the prompt in the page, and the prompt painted,
// as near as a page can tell: once the frame after it has begun.
const observer = `(function () {
  var t = window.poleTimes = {};
  var mark = function (name) { t[name] = t[name] || performance.now(); };
  var fromHex = Uint8Array.fromHex;
  if (fromHex)
    Uint8Array.fromHex = function (s) { mark("decode"); var r = fromHex.call(Uint8Array, s); mark("decoded"); return r; };
  var Compiled = WebAssembly.Module;
  WebAssembly.Module = function (b) { mark("compile"); var m = new Compiled(b); mark("compiled"); return m; };
  new MutationObserver(function (_, o) {
    var e = document.getElementById("terminal");
    if (e && e.textContent === ${JSON.stringify(firstPrompt)}) {
      mark("prompt");
      o.disconnect();
      requestAnimationFrame(function () { setTimeout(function () { mark("painted"); }); });
    }
  }).observe(document, { subtree: true, childList: true, characterData: true });
})();`;

// The page's own scripts in place, and the observer first of all, so
// that the page's policy governs it too.
function timed(html) {
  return seal(html.replace(/<meta http-equiv="Content-Security-Policy"[^>]*>/,
    (meta) => `${meta}<script>${observer}</script>`));
}
const pole = timed(page.replace(`<script>${module}</script>`, () =>
  "<script>poleTimes.module = performance.now()</script>" +
  `<script>${module}</script><script>poleTimes.glue = performance.now()</script>`));
const floor = timed(page.replace(/<script>var createPole[^]*<\/script>\n<\/body>/, () =>
  `<script>document.getElementById("terminal").append(${JSON.stringify(firstPrompt)})</script>\n</body>`));
const dir = fs.mkdtempSync(path.join(os.tmpdir(), "pole-bench-"));
const url = (name, html) => {
  fs.writeFileSync(path.join(dir, name), html);
  return "file://" + path.join(dir, name);
};
const poleUrl = url("pole.html", pole), floorUrl = url("floor.html", floor);

async function times(d, to) {
  await d.goto(to);
  for (const end = Date.now() + 10000; Date.now() < end; await new Promise((r) => setTimeout(r, 20))) {
    const t = await d.evaluate(() => window.poleTimes);
    if (t && t.painted)
      return t;
  }
  throw new Error(`no first prompt in ${to}`);
}
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const ms = (x) => `${x.toFixed(1)} ms`;

for (const arg of engineArgs) {
  const [engine, paths] = arg.split("=");
  const [browser, driver] = paths.split(",");
  const d = await launch(engine, { browser, driver });
  const warm = [];
  try {
    for (let i = 0; i < Number(warmLoads); i++)
      warm.push((await times(d, poleUrl)).prompt);
  } finally {
    await d.close();
  }
  const cold = { pole: [], floor: [] };
  for (let i = 0; i < Number(coldLoads); i++)
    for (const [name, to] of [["pole", poleUrl], ["floor", floorUrl]]) {
      const fresh = await launch(engine, { browser, driver });
      try {
        cold[name].push(await times(fresh, to));
      } finally {
        await fresh.close();
      }
    }
  const report = (what, key) => {
    const p = median(cold.pole.map((t) => t[key])), f = median(cold.floor.map((t) => t[key]));
    console.log(`${engine}: first prompt ${what}, cold: ${ms(p)}; the floor page: ${ms(f)}; ` +
      `${ms(Math.abs(p - f))} ${p >= f ? "more" : "less"} (${(p / f).toFixed(2)} times)`);
  };
  // A step that the page did not take (a page of another build, say) is "-".
  const step = (from, to) => {
    const took = cold.pole.filter((t) => t[to] !== undefined && (!from || t[from] !== undefined));
    return took.length ? ms(median(took.map((t) => t[to] - (from ? t[from] : 0)))) : "-";
  };
  console.log(`${engine}: first prompt in the page, warm: ${ms(median(warm))} (of ${warm.length} loads in one browser)`);
  report("in the page", "prompt");
  report("painted", "painted");
  console.log(`${engine}: cold, step by step (medians of ${coldLoads} loads, each in a new browser): ` +
    `to the module ${step("", "module")}, the module ${step("module", "glue")}, ` +
    `to the wasm ${step("glue", "decode")}, its hex ${step("decode", "decoded")}, ` +
    `to compiling ${step("decoded", "compile")}, compiling ${step("compile", "compiled")}, ` +
    `to the prompt ${step("compiled", "prompt")}, to its paint ${step("prompt", "painted")}`);
}
fs.rmSync(dir, { recursive: true });
