// The release's bills of materials, CycloneDX 1.5 JSON made with
// CycloneDX's own library, and its VEX, as CycloneDX VEX (Trivy's --vex)
// and OpenVEX (Grype's): one bill of the whole release, whose component
// is pole, and one of each file, whose component is that file, with its
// SHA-256. A file's parts are what packaging/held-packages says that its
// preset's program holds, at the versions of the release's root, where it
// runs: each Debian package with its SHA-256 from the archive's index, a
// package URL as Syft writes it (its source in the upstream qualifier)
// and Trivy's properties of its source, and the CPE of its upstream. The
// start files of a C library that a package's program links dynamically
// have neither URL nor CPE, so that no scanner takes the program for one
// that holds the library; the system's, which it runs on, is named
// apart. The tools that built each file are the bill's tools. Each part
// stands at the top level, as Trivy reads only those, tied to its file by
// the dependencies. The same release gives the same bytes: its time is
// SOURCE_DATE_EPOCH, its serial numbers made of the files' hashes.
//
//   node release/bom.mjs VERSION DIR ARTEFACTS GLIBC
//
// ARTEFACTS is release/build's list (preset, file, folder, program a line),
// whose files are in DIR, where the bills and the VEX are written; GLIBC
// the oldest C library that the packages run on. POLE_MAINTAINER, "Name
// <address>", is the publisher. The library comes from the web build's
// npm packages (NODE_PATH).
import { createHash } from "node:crypto";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import { createRequire } from "node:module";
import path from "node:path";

const require = createRequire(import.meta.url);
const sha256 = (file) => createHash("sha256").update(fs.readFileSync(file)).digest("hex");
const write = (file, text) => fs.writeFileSync(file, text.endsWith("\n") ? text : `${text}\n`);
const table = (file) => fs.readFileSync(file, "utf8").split("\n")
  .filter((l) => l.trim() && !l.startsWith("#")).map((l) => l.split(/ {2,}/));

// A name-based UUID (version 5) in the URL namespace, so that the same
// files give the same serial number.
function serial(words) {
  const namespace = Buffer.from("6ba7b8119dad11d180b400c04fd430c8", "hex");
  const h = createHash("sha1").update(namespace).update(words.join(" ")).digest();
  h[6] = (h[6] & 0x0f) | 0x50;
  h[8] = (h[8] & 0x3f) | 0x80;
  const x = h.subarray(0, 16).toString("hex");
  return `urn:uuid:${x.slice(0, 8)}-${x.slice(8, 12)}-${x.slice(12, 16)}-${x.slice(16, 20)}-${x.slice(20)}`;
}

// What release/build makes of the list: each file that a bill covers,
// with its preset, its bill's name, and the names of the rest.
function files(version, artefactsFile) {
  const lines = fs.readFileSync(artefactsFile, "utf8").split("\n").filter(Boolean).map((l) => l.split(" "));
  const named = (kind) => lines.find(([p]) => p === kind)[1];
  const covered = lines.filter(([p]) => !["bom", "vex", "openvex", "record"].includes(p))
    .map(([preset, file]) => ({ preset, file, bill: `${file}.cdx.json` }));
  return { covered, bom: named("bom"), vex: named("vex"), openvex: named("openvex"), record: named("record") };
}

const CDX = require("@cyclonedx/cyclonedx-library");
const { PackageURL } = require("packageurl-js");
const { Models, Enums, Serialize } = CDX;
const [version, dir, artefactsFile, glibc] = process.argv.slice(2);
const release = files(version, artefactsFile);
const timestamp = new Date(Number(process.env.SOURCE_DATE_EPOCH ?? 0) * 1000);
const distro = `debian-${fs.readFileSync("/etc/os-release", "utf8").match(/^VERSION_ID="?(\d+)/m)[1]}`;

// "Name <address>" as a contact.
function contact(who) {
  const m = who.match(/^(.*?)\s*<([^>]+)>$/);
  return new Models.OrganizationalContact(m ? { name: m[1], email: m[2] } : { name: who });
}
const publisher = process.env.POLE_MAINTAINER || "the pole authors";
const supplier = () => new Models.OrganizationalEntity({ name: contact(publisher).name,
  contact: new Models.OrganizationalContactRepository([contact(publisher)]) });
const licence = (expression) => new Models.LicenseRepository([new Models.LicenseExpression(expression)]);
const upstream = (v) => v.replace(/^\d+:/, "").replace(/-[^-]*$/, "").replace(/[+~].*$/, "");

// Each package of the root that the table names, as dpkg has it, with
// its .deb's SHA-256 as the archive's index gives it; apt-cache is asked
// once, as each run reads the whole index.
const held = table("packaging/held-packages");
const fields = ["Package", "Version", "Architecture", "source:Package", "source:Version", "Maintainer"];
const specs = [...new Set(held.map((l) => l[2].split("@")[0]))];
const dpkg = new Map(execFileSync("dpkg-query", ["-W", "-f", `${fields.map((f) => `\${${f}}`).join("\t")}\n`,
  ...specs]).toString().trim().split("\n").map((line) => Object.fromEntries(line.split("\t")
  .map((v, j) => [fields[j], v]))).map((p) => [`${p.Package}:${p.Architecture}`, p]));
const index = execFileSync("apt-cache", ["show", ...[...dpkg.values()].map((p) =>
  `${p.Package}:${p.Architecture}=${p.Version}`)], { maxBuffer: 1 << 26 }).toString();
for (const record of index.split(/\n\n+/)) {
  const field = (f) => record.match(new RegExp(`^${f}: (.+)$`, "m"))?.[1];
  for (const p of dpkg.values())
    if (p.Package === field("Package") && p.Architecture === field("Architecture") && p.Version === field("Version"))
      p.sha256 = field("SHA256");
}
function debian(spec) {
  const p = dpkg.get(spec);
  if (!p?.sha256)
    throw new Error(`${spec}: the root has it not, or the archive's index gives no SHA-256 of it`);
  return p;
}

// A package's URL as Syft writes it and Grype reads it, its source with
// the source's version where that differs.
const debianURL = (p) => new PackageURL("deb", "debian", p.Package, p.Version, { arch: p.Architecture, distro,
  upstream: p["source:Version"] === p.Version ? p["source:Package"] : `${p["source:Package"]}@${p["source:Version"]}` });

// The source package as Trivy's properties give it: the version's epoch,
// upstream part and Debian revision apart, as Trivy writes its own.
function trivySource(source, version) {
  const m = version.match(/^(?:(\d+):)?(.+?)(?:-([^-]+))?$/);
  const props = [["SrcName", source], ["SrcVersion", m[2]], ["SrcRelease", m[3]], ["SrcEpoch", m[1]]];
  return new Models.PropertyRepository(props.filter(([, v]) => v !== undefined)
    .map(([n, v]) => new Models.Property(`aquasecurity:trivy:${n}`, v)));
}

// Where Debian keeps a source package at a version, for good.
const sourceRef = (name, version) => new Models.ExternalReference(
  `https://snapshot.debian.org/package/${name}/${encodeURIComponent(version)}/`,
  Enums.ExternalReferenceType.Distribution, { comment: `the package's source: ${name} ${version}` });

// A part of a file, from a line of packaging/held-packages.
function part([, kind, spec, spdx, cpe, , what], file) {
  const [name, folder] = spec.split("@");
  const p = debian(name);
  const own = kind === "copy" ? fs.readFileSync(path.join(folder, "VERSION"), "utf8").trim() : p.Version;
  const bomRef = `${file}/${p.Package}${kind === "copy" ? `/${path.basename(folder)}` : ""}`;
  const c = new Models.Component(kind === "start" ? Enums.ComponentType.File : Enums.ComponentType.Library,
    kind === "copy" ? path.basename(folder) : p.Package, {
      bomRef, version: own, licenses: licence(spdx),
      description: `${what}, from Debian's ${p.Package} ${p.Version} (${p.Architecture})`,
      supplier: new Models.OrganizationalEntity({ name: "Debian",
        contact: new Models.OrganizationalContactRepository([contact(p.Maintainer)]) }),
      purl: kind === "part" ? debianURL(p) : kind === "copy" ?
        new PackageURL("generic", undefined, path.basename(folder), own) : undefined,
      properties: kind === "part" ? trivySource(p["source:Package"], p["source:Version"]) : undefined,
      cpe: cpe === "-" ? undefined : `cpe:2.3:a:${cpe}:${upstream(own)}:*:*:*:*:*:*:*`,
    });
  c.hashes.set(Enums.HashAlgorithm["SHA-256"], p.sha256);
  c.externalReferences.add(sourceRef(p["source:Package"], p["source:Version"]));
  return c;
}
// A tool that built files, once for all of them.
const tools = new Map();
function tool([, , spec, , cpe, , what], file) {
  const p = debian(spec);
  if (!tools.has(spec)) {
    const c = new Models.Component(Enums.ComponentType.Application, p.Package, {
      version: p.Version, bomRef: `tool/${spec}`, supplier: new Models.OrganizationalEntity({ name: "Debian" }),
      purl: debianURL(p), cpe: cpe === "-" ? undefined : `cpe:2.3:a:${cpe}:${upstream(p.Version)}:*:*:*:*:*:*:*`,
    });
    c.hashes.set(Enums.HashAlgorithm["SHA-256"], p.sha256);
    c.externalReferences.add(sourceRef(p["source:Package"], p["source:Version"]));
    tools.set(spec, { c, what, files: [] });
  }
  tools.get(spec).files.push(file);
  return tools.get(spec);
}
const described = (t) => { t.c.description = `${t.what}: built ${t.files.join(", ")}`; return t.c; };

const os = new Models.Component(Enums.ComponentType.OperatingSystem, "debian", {
  bomRef: distro, version: distro.split("-")[1], supplier: new Models.OrganizationalEntity({ name: "Debian" }),
  description: "Debian, whose packages the release's root took its parts and tools from",
});
const pole = new Models.Component(Enums.ComponentType.Application, "pole", {
  bomRef: "pole", version, licenses: licence("ISC"), supplier: supplier(),
  purl: new PackageURL("generic", undefined, "pole", version),
});

// Each file, its parts and its tools.
const covered = release.covered.map(({ preset, file }) => {
  const digest = sha256(path.join(dir, file));
  const kind = preset === "source" ? Enums.ComponentType.File : Enums.ComponentType.Application;
  const a = new Models.Component(kind, file, { bomRef: file, version, supplier: supplier(),
    purl: new PackageURL("generic", undefined, "pole", version, { file_name: file }) });
  a.hashes.set(Enums.HashAlgorithm["SHA-256"], digest);
  const lines = held.filter((l) => l[0] === preset);
  const parts = lines.filter((l) => l[1] !== "tool").map((l) => part(l, file));
  const built = lines.filter((l) => l[1] === "tool").map((l) => tool(l, file));
  const system = [];
  // A package runs on the system's C library, which it does not hold.
  if (lines.some((l) => l[1] === "start")) {
    const name = file.endsWith(".rpm") ? "glibc" : "libc6";
    system.push(new Models.Component(Enums.ComponentType.Library, name, {
      bomRef: `system/${name}`, scope: Enums.ComponentScope.Required,
      description: `the system's C library, ${name} ${glibc} or newer, which the package needs at run time and does not hold`,
    }));
  }
  for (const c of [...parts, ...system])
    a.dependencies.add(c.bomRef);
  return { a, parts, system, built, digest };
});

const serializer = new Serialize.JsonSerializer(new Serialize.JSON.Normalize.Factory(CDX.Spec.Spec1dot5));
function bill(component, components, built, words) {
  const bom = new Models.Bom({
    serialNumber: serial(words),
    metadata: new Models.Metadata({ timestamp, component,
      authors: new Models.OrganizationalContactRepository([contact(publisher)]),
      tools: new Models.Tools({ components: new Models.ComponentRepository(
        [...new Set(built)].map(described)) }) }),
    components: new Models.ComponentRepository(components),
  });
  return serializer.serialize(bom, { sortLists: false, space: 1 });
}
for (const f of covered) {
  const c = f.a;
  write(path.join(dir, `${c.name}.cdx.json`), bill(c, [...f.parts, ...f.system, os], f.built,
    [c.name, version, f.digest]));
}
for (const f of covered)
  pole.dependencies.add(f.a.bomRef);
const systems = [...new Map(covered.flatMap((f) => f.system).map((s) => [s.bomRef.value ?? s.bomRef, s])).values()];
const whole = bill(pole, [...covered.map((f) => f.a), ...covered.flatMap((f) => f.parts), os, ...systems],
  covered.flatMap((f) => f.built), ["pole", version, ...covered.map((f) => f.digest)]);
write(path.join(dir, release.bom), whole);

// The VEX: each statement of packaging/unaffected, on each part that it
// names in each file of its presets.
const serialOfWhole = JSON.parse(whole).serialNumber.slice("urn:uuid:".length);
const statements = table("packaging/unaffected").map(([cve, presets, spec, objects, why]) => {
  const files = covered.filter((f) => presets.split(",").includes(release.covered.find((r) => r.file === f.a.name).preset));
  const parts = files.flatMap((f) => f.parts.filter((p) => p.bomRef.value.endsWith(spec.includes("@") ?
    `/${path.basename(spec.split("@")[1])}` : `/${spec.split(":")[0]}`)));
  return { cve, why, objects, files, parts };
});
const nvd = (cve) => ({ name: "NVD", url: `https://nvd.nist.gov/vuln/detail/${cve}` });
const vex = {
  bomFormat: "CycloneDX", specVersion: "1.5", serialNumber: serial(["vex", ...covered.map((f) => f.digest)]),
  version: 1, metadata: { timestamp: timestamp.toISOString() },
  vulnerabilities: statements.map((s) => ({
    id: s.cve, source: nvd(s.cve),
    analysis: { state: "not_affected", justification: "code_not_present", detail: s.why },
    affects: s.parts.map((p) => ({ ref: `urn:cdx:${serialOfWhole}/1#${p.bomRef.value}` })),
  })),
};
write(path.join(dir, release.vex), JSON.stringify(vex, null, 1));
const openvex = {
  "@context": "https://openvex.dev/ns/v0.2.0",
  "@id": `https://openvex.dev/docs/public/pole-${version}`,
  author: publisher, timestamp: timestamp.toISOString(), version: 1,
  statements: statements.map((s) => ({
    vulnerability: { name: s.cve },
    products: s.files.map((f) => ({ "@id": f.a.purl.toString(),
      subcomponents: s.parts.filter((p) => p.bomRef.value.startsWith(`${f.a.name}/`))
        .map((p) => ({ "@id": p.purl.toString() })) })),
    status: "not_affected", justification: "vulnerable_code_not_present", impact_statement: s.why,
  })),
};
write(path.join(dir, release.openvex), JSON.stringify(openvex, null, 1));
