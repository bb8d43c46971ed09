// The page's size gzipped, as a learner's browser downloads it from a web
// server that compresses (gzip -9n, with no name or time in the header);
// with BYTES, fails if it is larger:  node page_size.mjs PAGE [BYTES]
import { execFileSync } from "node:child_process";
import fs from "node:fs";

const [page, most] = process.argv.slice(2);
const size = execFileSync("gzip", ["-9cn", page], { maxBuffer: 1 << 24 }).length;
console.log(`${page}: ${fs.statSync(page).size} bytes, ${size} gzipped` + (most ? `, ${most} at the most` : ""));
process.exit(!most || size <= Number(most) ? 0 : 1);
