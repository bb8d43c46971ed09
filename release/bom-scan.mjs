// The bill of materials as the two scanners that schools' IT departments
// run read it, each by its own documented rules for CycloneDX input, and
// what each then finds in each artefact:
//
// - Trivy (pkg/sbom/cyclonedx/unmarshal.go, pkg/sbom/io/decode.go) reads
//   metadata.component and the top-level components only, never those
//   nested in them, and skips a component of type file; a component with
//   a deb package URL is a Debian package, whose source it takes from the
//   properties aquasecurity:trivy:SrcName, SrcVersion and SrcRelease. It
//   ties no package to an application without its own properties, so an
//   artefact's parts are those that its bom-ref names: <file>/<package>.
// - Syft, whose reading Grype scans (syft/format/internal/cyclonedxutil/
//   helpers/decoder.go), reads the nested components too, ties them by the
//   dependencies, and takes a Debian package's source from its URL's
//   upstream qualifier (grype/pkg/dpkg_metadata.go).
//
// Both must find, in each Linux tarball, the C library and libgcc as
// Debian 12's packages; in the .deb and the .rpm, no C library that a
// scanner would match, as they run on the system's; nowhere a source
// package as if it were installed; the same parts in both readings.
//
//   NODE_PATH=build/web/node_modules node release/bom-scan.mjs BOM
import fs from "node:fs";
import { createRequire } from "node:module";

const require = createRequire(import.meta.url);
const { PackageURL } = require("packageurl-js");
const [file] = process.argv.slice(2);
const bom = JSON.parse(fs.readFileSync(file, "utf8"));
const artefacts = bom.components.filter((c) => c.purl?.startsWith("pkg:generic/pole@")).map((c) => c.name);
const debian = (c) => c.purl?.startsWith("pkg:deb/");
const property = (c, name) => (c.properties ?? []).find((p) => p.name === `aquasecurity:trivy:${name}`)?.value;

// What a reading lists of a Debian package in an artefact.
function entry(reading, artefact, c) {
  const p = PackageURL.fromString(c.purl);
  const source = reading === "trivy"
    ? [property(c, "SrcName"), [property(c, "SrcVersion"), property(c, "SrcRelease")].filter(Boolean).join("-")]
      .filter(Boolean).join(" ")
    : (p.qualifiers.upstream ?? p.name).replace("@", " ");
  return { reading, artefact, name: p.name, purl: c.purl, distro: p.qualifiers.distro, arch: p.qualifiers.arch,
    source, ref: c["bom-ref"] };
}

function trivy() {
  const kinds = ["application", "library", "framework", "operating-system", "platform"];
  const read = [bom.metadata.component, ...bom.components].filter((c) => kinds.includes(c.type));
  const found = [];
  for (const c of read.filter(debian)) {
    const artefact = artefacts.find((a) => c["bom-ref"]?.startsWith(`${a}/`));
    found.push(entry("trivy", artefact ?? "(none)", c));
  }
  return found;
}

function syft() {
  const kinds = ["application", "library", "framework", "machine-learning-model", "firmware"];
  const byRef = new Map();
  const walk = (c) => {
    if (kinds.includes(c.type) && c["bom-ref"])
      byRef.set(c["bom-ref"], c);
    (c.components ?? []).forEach(walk);
  };
  [...bom.components, bom.metadata.component].forEach(walk);
  const found = [];
  const tied = new Set();
  for (const d of bom.dependencies ?? []) {
    if (!artefacts.includes(d.ref))
      continue;
    for (const ref of d.dependsOn ?? []) {
      const c = byRef.get(ref);
      if (c && debian(c)) {
        found.push(entry("syft", d.ref, c));
        tied.add(ref);
      }
    }
  }
  // A package that no artefact depends on is still one that Grype matches.
  for (const [ref, c] of byRef)
    if (debian(c) && !tied.has(ref))
      found.push(entry("syft", "(none)", c));
  return found;
}

const faults = [];
const readings = { trivy: trivy(), syft: syft() };
for (const [reading, found] of Object.entries(readings)) {
  for (const e of found) {
    console.log(`${reading}\t${e.artefact}\t${e.purl}\tdistro=${e.distro}\tsource=${e.source}\tbom-ref=${e.ref}`);
    if (e.arch === "source")
      faults.push(`${reading}: ${e.purl}, a source package, as if installed`);
    if (e.artefact === "(none)")
      faults.push(`${reading}: ${e.purl} in no artefact`);
    if (e.distro !== "debian-12")
      faults.push(`${reading}: ${e.purl}: no distro debian-12`);
    if (!e.source)
      faults.push(`${reading}: ${e.purl}: no source package`);
  }
  for (const a of artefacts) {
    const names = found.filter((e) => e.artefact === a).map((e) => e.name);
    if (a.endsWith("-linux.tar.gz") && !(names.includes("musl-dev") && names.some((n) => n.startsWith("libgcc"))))
      faults.push(`${reading}: ${a}: not the C library and libgcc, but ${names.join(", ") || "nothing"}`);
    if (/\.(deb|rpm)$/.test(a) && names.some((n) => /^(libc6|libc6-dev|glibc|musl|musl-dev)$/.test(n)))
      faults.push(`${reading}: ${a}: a C library, which it runs on the system's: ${names.join(", ")}`);
  }
}
const seen = (r) => readings[r].map((e) => `${e.artefact} ${e.purl}`).sort().join("\n");
if (seen("trivy") !== seen("syft"))
  faults.push("Trivy and Syft read different parts");
if (faults.length) {
  console.error(`${file}:\n  ${faults.join("\n  ")}`);
  process.exit(1);
}
console.log(`ok: ${file}: as Trivy and as Syft read it, ${readings.trivy.length} parts, each in its artefact`);
