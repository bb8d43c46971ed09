// Checks a bill of materials against the official CycloneDX 1.5 JSON schema,
// with CycloneDX's own validator, and each licence in it as an SPDX
// expression, with the parser that validator uses (both from npm, as the
// web preset installs them); and each package URL as a purl library
// parses it and writes it again, with no qualifier empty or a word for a
// missing value, and a Debian package's upstream its real source, as
// dpkg on this machine, which built the release, has it.
//
//   NODE_PATH=build/web/node_modules node release/bom-valid.mjs BOM
import fs from "node:fs";
import { execFileSync } from "node:child_process";
import { createRequire } from "node:module";

const require = createRequire(import.meta.url);
const { Validation } = require("@cyclonedx/cyclonedx-library");
const parse = require("spdx-expression-parse");
const { PackageURL } = require("packageurl-js");
const [file] = process.argv.slice(2);
const text = fs.readFileSync(file, "utf8");
// The validator takes the format's version as its name, "1.5".
const errors = await new Validation.JsonStrictValidator("1.5").validate(text);
if (errors) {
  console.error(`${file}: not valid CycloneDX 1.5:`, JSON.stringify(errors, null, 1));
  process.exit(1);
}
const expressions = [], purls = [];
const walk = (c) => {
  for (const l of c.licenses ?? [])
    expressions.push(l.expression);
  if (c.purl)
    purls.push(c);
  (c.components ?? []).forEach(walk);
};
const bom = JSON.parse(text);
walk(bom.metadata.component);
bom.components.forEach(walk);
(bom.metadata.tools?.components ?? []).forEach(walk);
const faults = [];
const sourceOf = (name, arch) => {
  const dpkg = (pkg) => execFileSync("dpkg-query", ["-W", "-f", "${Version}\t${source:Package}\t${source:Version}", pkg],
    { encoding: "utf8", stdio: ["ignore", "pipe", "ignore"] }).split("\t");
  try {
    return dpkg(`${name}:${arch}`);
  } catch {
    return dpkg(name);
  }
};
for (const c of purls) {
  let p;
  try {
    p = PackageURL.fromString(c.purl);
  } catch (err) {
    faults.push(`${c.purl}: no package URL: ${err.message}`);
    continue;
  }
  if (p.toString() !== c.purl)
    faults.push(`${c.purl}: written again as ${p.toString()}`);
  for (const [k, v] of Object.entries(p.qualifiers ?? {}))
    if (v === "" || v === "undefined" || v === "null")
      faults.push(`${c.purl}: the qualifier ${k} is ${JSON.stringify(v)}`);
  if (p.type !== "deb")
    continue;
  let version, source, sourceVersion;
  try {
    [version, source, sourceVersion] = sourceOf(p.name, p.qualifiers.arch);
  } catch {
    faults.push(`${c.purl}: dpkg has no ${p.name} here, to tell its source`);
    continue;
  }
  if (version !== p.version) {
    faults.push(`${c.purl}: dpkg has ${p.name} ${version} here, to tell its source`);
    continue;
  }
  const [upName, upVersion] = (p.qualifiers.upstream ?? p.name).split("@");
  if (upName !== source || (upVersion ?? p.version) !== sourceVersion)
    faults.push(`${c.purl}: its upstream is not its source, ${source} ${sourceVersion}`);
  const srcName = (c.properties ?? []).find((x) => x.name === "aquasecurity:trivy:SrcName")?.value;
  if (c.properties && srcName !== source)
    faults.push(`${c.purl}: aquasecurity:trivy:SrcName is ${srcName}, not its source, ${source}`);
}
if (faults.length) {
  console.error(`${file}:\n  ${faults.join("\n  ")}`);
  process.exit(1);
}
for (const e of new Set(expressions)) {
  try {
    parse(e);
  } catch (err) {
    console.error(`${file}: the licence ${JSON.stringify(e)} is no SPDX expression: ${err.message}`);
    process.exit(1);
  }
}
console.log(`ok: ${file}: valid CycloneDX 1.5 JSON, ${expressions.length} licences, each an SPDX expression, ` +
  `${purls.length} package URLs, each well formed, each Debian package's upstream its source`);
