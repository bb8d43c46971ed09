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

// The page's status at the end of a run that ended well, and where the
// program cannot start.
export const endedWell = "Program skončil bez chyby (návratová hodnota 0).";
export const cannotStart = "Program se v tomto prohlížeči nepodařilo spustit.";
