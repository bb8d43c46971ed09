// Fails if the page, gzipped as bench/run measures it (gzip -9n), is larger
// than BYTES: node page_size.mjs PAGE BYTES
import { execFileSync } from "node:child_process";

const [page, most] = process.argv.slice(2);
const size = execFileSync("gzip", ["-9cn", page], { maxBuffer: 1 << 24 }).length;
console.log(`${page}: ${size} bytes gzipped, ${most} at the most`);
process.exit(size <= Number(most) ? 0 : 1);
