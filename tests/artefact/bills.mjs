// Checks a release's bills of materials and its VEX: each against the
// official CycloneDX 1.5 JSON schema, with CycloneDX's own validator; each
// licence an SPDX expression, with the parser that the validator uses;
// each package URL as the purl library parses and writes it again; and
// what scanners read of them: each Debian package's URL with a distro and
// its source as upstream (Grype), Trivy's SrcName that source, at the
// version and architecture that the release's record gives its root, with
// the SHA-256 of its package; each file's bill of that file, with its
// SHA-256, and the whole release's naming each file and each of the
// repositories' indexes with its SHA-256; each tarball's naming musl and
// libgcc; no package's naming a C library as a part; and each VEX
// statement naming parts of the whole release's bill. The npm packages
// come from NODE_PATH.
//
//   node tests/artefact/bills.mjs DIR ARTEFACTS
import { createHash } from "node:crypto";
import fs from "node:fs";
import { createRequire } from "node:module";
import path from "node:path";

const require = createRequire(import.meta.url);
const { Validation } = require("@cyclonedx/cyclonedx-library");
const parse = require("spdx-expression-parse");
const { PackageURL } = require("packageurl-js");
const [dir, artefactsFile] = process.argv.slice(2);
const lines = fs.readFileSync(artefactsFile, "utf8").split("\n").filter(Boolean).map((l) => l.split(" "));
const named = (kind) => lines.find(([p]) => p === kind)[1];
const covered = lines.filter(([p]) => !["bom", "vex", "openvex", "record", "repo"].includes(p)).map(([, f]) => f);
const read = (name) => JSON.parse(fs.readFileSync(path.join(dir, name), "utf8"));
const sha256 = (name) => createHash("sha256").update(fs.readFileSync(path.join(dir, name))).digest("hex");
const record = new Map(fs.readFileSync(path.join(dir, named("record")), "utf8")
  .split(/^Installed-Build-Depends:$/m)[1].split("\n").map((l) => l.match(/^ (\S+) \(= ([^)]+)\),?$/))
  .filter(Boolean).map((m) => [m[1], m[2]]));
const faults = [];
const fault = (file, text) => faults.push(`${file}: ${text}`);

// The validator takes the format's version as its name, "1.5".
const validator = new Validation.JsonStrictValidator("1.5");
for (const name of [named("bom"), named("vex"), ...covered.map((f) => `${f}.cdx.json`)]) {
  const errors = await validator.validate(fs.readFileSync(path.join(dir, name), "utf8"));
  if (errors)
    fault(name, `not valid CycloneDX 1.5: ${JSON.stringify(errors)}`);
}

let licences = 0, urls = 0;
// A component as a scanner reads it.
function component(file, c) {
  for (const l of c.licenses ?? []) {
    licences++;
    try {
      parse(l.expression);
    } catch (err) {
      fault(file, `the licence ${JSON.stringify(l.expression)} is no SPDX expression: ${err.message}`);
    }
  }
  if (c.cpe && !/^cpe:2\.3:a:[^:]+:[^:]+:[^:*]+(:\*){7}$/.test(c.cpe))
    fault(file, `${c["bom-ref"]}: the CPE ${c.cpe} names no product at a version`);
  if (!c.purl)
    return;
  urls++;
  let p;
  try {
    p = PackageURL.fromString(c.purl);
  } catch (err) {
    return fault(file, `${c.purl}: no package URL: ${err.message}`);
  }
  if (p.toString() !== c.purl)
    fault(file, `${c.purl}: written again as ${p.toString()}`);
  for (const [k, v] of Object.entries(p.qualifiers ?? {}))
    if (v === "" || v === "undefined" || v === "null")
      fault(file, `${c.purl}: the qualifier ${k} is ${JSON.stringify(v)}`);
  if (p.type !== "deb")
    return;
  const { distro, upstream, arch } = p.qualifiers ?? {};
  if (distro !== "debian-13" || !upstream)
    fault(file, `${c.purl}: no distro debian-13 and upstream, which Grype matches Debian's advisories by`);
  if (record.get(`${p.name}:${arch}`) !== p.version)
    fault(file, `${c.purl}: the root had ${p.name}:${arch} ${record.get(`${p.name}:${arch}`)}, by the record`);
  if (!/^[0-9a-f]{64}$/.test(c.hashes?.find((h) => h.alg === "SHA-256")?.content ?? ""))
    fault(file, `${c.purl}: no SHA-256 of its package`);
  const src = (c.properties ?? []).find((x) => x.name === "aquasecurity:trivy:SrcName")?.value;
  if (c.properties && src !== upstream?.split("@")[0])
    fault(file, `${c.purl}: aquasecurity:trivy:SrcName is ${src}, not its upstream`);
}

const whole = read(named("bom"));
// Each file, the repositories' indexes too, in the whole release's bill.
for (const file of [...covered, ...lines.filter(([p]) => p === "repo").map(([, f]) => f)])
  if (whole.components.find((c) => c["bom-ref"] === file)?.hashes?.[0]?.content !== sha256(file))
    fault(file, `${named("bom")} does not name it with its SHA-256`);
for (const file of covered) {
  const bill = read(`${file}.cdx.json`), own = bill.metadata.component;
  if (own["bom-ref"] !== file || own.hashes?.[0]?.content !== sha256(file))
    fault(file, "its bill's component is not the file, with its SHA-256");
  for (const c of [...bill.components, ...(bill.metadata.tools?.components ?? [])])
    component(`${file}.cdx.json`, c);
  const debs = bill.components.filter((c) => c.purl?.startsWith("pkg:deb/")).map((c) => c.name);
  if (file.endsWith("-linux.tar.gz") && !(debs.includes("musl-dev") && debs.some((n) => /^libgcc-/.test(n))))
    fault(file, `its bill names ${debs.join(", ")}, not musl-dev and libgcc`);
  if (/\.(deb|rpm)$/.test(file) && debs.some((n) => /^(libc6|glibc|musl)/.test(n)))
    fault(file, `its bill names a C library as a part: ${debs.join(", ")}`);
}
for (const c of [whole.metadata.component, ...whole.components, ...whole.metadata.tools.components])
  component(named("bom"), c);

// Each VEX statement names parts of the whole release's bill, the
// CycloneDX VEX by its serial number and bom-refs, OpenVEX by the URLs.
const refs = new Set(whole.components.map((c) => c["bom-ref"]));
const urlsOf = new Set(whole.components.map((c) => c.purl));
const link = `urn:cdx:${whole.serialNumber.slice("urn:uuid:".length)}/1#`;
const vex = read(named("vex")), openvex = read(named("openvex"));
for (const v of vex.vulnerabilities)
  for (const { ref } of v.affects)
    if (!ref.startsWith(link) || !refs.has(ref.slice(link.length)))
      fault(named("vex"), `${v.id}: ${ref} is no part of ${named("bom")}`);
for (const s of openvex.statements)
  for (const p of s.products)
    for (const id of [p["@id"], ...p.subcomponents.map((c) => c["@id"])])
      if (!urlsOf.has(id))
        fault(named("openvex"), `${s.vulnerability.name}: ${id} is no package URL of ${named("bom")}`);
if (vex.vulnerabilities.length !== openvex.statements.length)
  fault(named("openvex"), "not the statements of the CycloneDX VEX");

if (faults.length) {
  console.error(faults.join("\n"));
  process.exit(1);
}
console.log(`ok: ${covered.length + 2} bills and the VEX: CycloneDX 1.5, ${licences} SPDX licences, ` +
  `${urls} package URLs, each Debian package's as the record has it, each file's SHA-256, ` +
  `${vex.vulnerabilities.length} VEX statements on parts of the release`);
