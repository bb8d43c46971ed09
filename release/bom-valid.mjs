// Checks a bill of materials against the official CycloneDX 1.5 JSON schema,
// with CycloneDX's own validator, and each licence in it as an SPDX
// expression, with the parser that validator uses (both from npm, as the
// web preset installs them).
//
//   NODE_PATH=build/web/node_modules node release/bom-valid.mjs BOM
import fs from "node:fs";
import { createRequire } from "node:module";

const require = createRequire(import.meta.url);
const { Validation } = require("@cyclonedx/cyclonedx-library");
const parse = require("spdx-expression-parse");
const [file] = process.argv.slice(2);
const text = fs.readFileSync(file, "utf8");
// The validator takes the format's version as its name, "1.5".
const errors = await new Validation.JsonStrictValidator("1.5").validate(text);
if (errors) {
  console.error(`${file}: not valid CycloneDX 1.5:`, JSON.stringify(errors, null, 1));
  process.exit(1);
}
const expressions = [];
const walk = (c) => {
  for (const l of c.licenses ?? [])
    expressions.push(l.expression);
  (c.components ?? []).forEach(walk);
};
const bom = JSON.parse(text);
walk(bom.metadata.component);
bom.components.forEach(walk);
for (const e of new Set(expressions)) {
  try {
    parse(e);
  } catch (err) {
    console.error(`${file}: the licence ${JSON.stringify(e)} is no SPDX expression: ${err.message}`);
    process.exit(1);
  }
}
console.log(`ok: ${file}: valid CycloneDX 1.5 JSON, ${expressions.length} licences, each an SPDX expression`);
