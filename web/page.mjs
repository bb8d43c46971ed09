// Puts the web page together, and takes the module out of one.
//
//   node page.mjs TEMPLATE MODULE WASM PAGE [NOTICE...]
//                                        PAGE is TEMPLATE with MODULE inline,
//                                        WASM in it in hex where it says "the
//                                        wasm", and the NOTICE files' text
//                                        where it says "the notices"
//   node page.mjs --module PAGE MODULE   MODULE is the module that PAGE holds
//
// The module is the page's script that defines createPole. seal() and the
// readers serve the tests and the benchmark too.
import { createHash } from "node:crypto";
import fs from "node:fs";
import { createRequire } from "node:module";
import path from "node:path";
import { fileURLToPath } from "node:url";

const policy = /(<meta http-equiv="Content-Security-Policy" content=")([^"]*)"/;

// The policy allows each inline script and style by the hash of its text
// and nothing else inline, so that markup which ever got into the page
// could run no script of its own. The hashes go at the start of script-src
// and style-src, in place of any that were there.
export function seal(html) {
  const hashes = { script: [], style: [] };
  for (const [, tag, text] of html.matchAll(/<(script|style)>([^]*?)<\/\1>/g))
    hashes[tag].push(`'sha256-${createHash("sha256").update(text).digest("base64")}'`);
  if (!policy.test(html))
    throw new Error("the page has no Content-Security-Policy");
  return html.replace(policy, (_, meta, rules) => {
    for (const tag of ["script", "style"])
      rules = rules.replace(new RegExp(`${tag}-src(?: 'sha256-[^']*')*`), `${tag}-src ${hashes[tag].join(" ")}`);
    return `${meta}${rules}"`;
  });
}

// The page's policy as it stands, or "" if it has none.
export function policyOf(html) {
  return html.match(policy)?.[2] ?? "";
}

export function moduleOf(html) {
  return html.match(/<script>(var createPole[^]*?)<\/script>/)[1];
}

// The module and the page's own script, as small as terser makes them,
// names and all but those that the page and Node call (createPole and the
// module's properties): the page is a learner's first download. In three
// passes, with arrow functions for the function expressions that use no
// this, which nothing calls with new, in the ECMAScript of 2020 that the
// page's own script needs anyway (?.), and function declarations hoisted
// to their scope's top, as JavaScript runs them. Only the page's build
// needs terser and csso, which NODE_PATH finds.
async function small(code) {
  const { minify } = createRequire(import.meta.url)("terser");
  return (await minify(code, { compress: { passes: 3, ecma: 2020, unsafe_arrows: true, hoist_funs: true }, mangle: true,
    ecma: 2020 })).code;
}

// Its styles too, as csso makes them, without the comments and the white
// space that only the template's reader needs, and without its
// restructuring, which would merge and move rules whose order the page's
// cascade keeps.
function smallStyle(css) {
  const { minify } = createRequire(import.meta.url)("csso");
  return minify(css, { restructure: false }).css;
}

const escape = (text) => text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");

async function assemble(template, module, wasm, notices) {
  module = (await small(module)).replace('"the wasm"', () => `"${wasm.toString("hex")}"`);
  // Inside a script element, these would end it.
  if (/<\/script|<!--/i.test(module))
    throw new Error("the module holds </script or <!--");
  let page = template.replace("/* the module */", () => module)
    .replace(">the notices<", () => `>${escape(notices.join("\n\n"))}<`);
  // As a function, so that no "$&" in the code is taken for a pattern.
  for (const [, script] of [...template.matchAll(/<script>([^]*?)<\/script>/g)].filter(([, s]) => s !== "/* the module */")) {
    const code = await small(script);
    page = page.replace(script, () => code);
  }
  for (const [, style] of template.matchAll(/<style>([^]*?)<\/style>/g))
    page = page.replace(style, () => smallStyle(style));
  return seal(page);
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [a, b, c, d, ...notices] = process.argv.slice(2);
  if (a === "--module")
    fs.writeFileSync(c, moduleOf(fs.readFileSync(b, "utf8")));
  else
    fs.writeFileSync(d, await assemble(fs.readFileSync(a, "utf8"), fs.readFileSync(b, "utf8"), fs.readFileSync(c),
      notices.map((n) => fs.readFileSync(n, "utf8"))));
}
