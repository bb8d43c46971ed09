// The texts that the web tests and the benchmark look for, each read or
// written here once: the program's, from tests/dialogue.json, with a number
// in place of %d, and the page's own, from web/page.html.
import fs from "node:fs";

export const dialogue = JSON.parse(fs.readFileSync(new URL("../dialogue.json", import.meta.url), "utf8"));
const fill = (text, n) => text.replace("%d", n);
export const header = dialogue.header;
export const prompt = (k) => fill(dialogue.prompt, k);
export const sum = (n) => fill(dialogue.sum, n);
export const product = (n) => fill(dialogue.product, n);

// The page's status at the end of a run that ended well, its words where
// the program cannot run; and how long after the last press of a run a
// press of "Spustit znovu" is still taken for it, in ms.
const page = fs.readFileSync(new URL("../../web/page.html", import.meta.url), "utf8");
const own = (name) => page.match(new RegExp(`const ${name} = "([^"]+)";`))[1];
export const endedWell = own("ENDED_WELL");
export const cannotStart = page.match(/<p id="cannot">([^<]*)<\/p>/)[1].replace(/\s+/g, " ").trim();
export const calm = Number(page.match(/const CALM = (\d+);/)[1]);
