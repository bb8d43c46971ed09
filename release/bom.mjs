// The release's bills of materials, CycloneDX 1.5 JSON, and its VEX, as
// CycloneDX VEX (Trivy's --vex) and OpenVEX (Grype's), in the root that
// built the release, whose package database and index they are read
// from: a bill of each file, whose component is the file, with what
// packaging/held-packages says that it holds and what built it, and the
// whole release's bill, made of those. The same files give the same
// bytes: the time is SOURCE_DATE_EPOCH, the serial numbers are made of
// the files' hashes. tests/artefact/bills.mjs checks them.
//
//   node release/bom.mjs VERSION DIR ARTEFACTS GLIBC
//
// ARTEFACTS is release/build's list (preset, file, folder, program a line),
// whose files are in DIR, where the bills and the VEX are written; GLIBC
// the oldest C library that the packages run on. POLE_MAINTAINER, "Name
// <address>", is the publisher.
import { createHash } from "node:crypto";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";

const [version, dir, artefactsFile, glibc] = process.argv.slice(2);
const sha256 = (file) => createHash("sha256").update(fs.readFileSync(file)).digest("hex");
const write = (name, json) => fs.writeFileSync(path.join(dir, name), `${JSON.stringify(json, null, 1)}\n`);
const table = (file) => fs.readFileSync(file, "utf8").split("\n")
  .filter((l) => l.trim() && !l.startsWith("#")).map((l) => l.split(/ {2,}/));
const timestamp = new Date(Number(process.env.SOURCE_DATE_EPOCH ?? 0) * 1000).toISOString();
const distro = `debian-${fs.readFileSync("/etc/os-release", "utf8").match(/^VERSION_ID="?(\d+)/m)[1]}`;
const artefacts = fs.readFileSync(artefactsFile, "utf8").split("\n").filter(Boolean).map((l) => l.split(" "));
const named = (kind) => artefacts.find(([p]) => p === kind)[1];
const held = table("packaging/held-packages");
const holds = (line, preset) => line[0].split(",").includes(preset);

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

// A package URL as the purl library writes it, which the check holds it
// to: the version keeps its colons and pluses, the qualifiers in order.
function purl(type, namespace, name, ver, qualifiers = {}) {
  const v = encodeURIComponent(ver).replace(/%3A/g, ":").replace(/%2B/g, "+");
  const q = new URLSearchParams(Object.entries(qualifiers).sort()).toString().replace(/\+/g, "%20");
  return `pkg:${type}/${namespace}${encodeURIComponent(name)}@${v}${q && `?${q}`}`;
}

// "Name <address>" as a contact.
function contact(who) {
  const m = who.match(/^(.*?)\s*<([^>]+)>$/);
  return m ? { name: m[1], email: m[2] } : { name: who };
}
const publisher = contact(process.env.POLE_MAINTAINER || "the pole authors");
const supplier = { name: publisher.name, contact: [publisher] };
const sha = (content) => [{ alg: "SHA-256", content }];

// Each package of the root that the table names, as dpkg has it, with
// its .deb's SHA-256 as the archive's index gives it; apt-cache is asked
// once, as each run reads the whole index.
const fields = ["Package", "Version", "Architecture", "source:Package", "source:Version", "Maintainer"];
const dpkg = new Map(execFileSync("dpkg-query", ["-W", "-f", `${fields.map((f) => `\${${f}}`).join("\t")}\n`,
  ...new Set(held.map((l) => l[2].split("@")[0]))]).toString().trim().split("\n")
  .map((line) => Object.fromEntries(line.split("\t").map((v, j) => [fields[j], v])))
  .map((p) => [`${p.Package}:${p.Architecture}`, p]));
const index = execFileSync("apt-cache", ["show", ...[...dpkg.values()].map((p) =>
  `${p.Package}:${p.Architecture}=${p.Version}`)], { maxBuffer: 1 << 26 }).toString();
for (const record of index.split(/\n\n+/)) {
  const field = (f) => record.match(new RegExp(`^${f}: (.+)$`, "m"))?.[1];
  const p = dpkg.get(`${field("Package")}:${field("Architecture")}`);
  if (p && p.Version === field("Version"))
    p.sha256 = field("SHA256");
}

// The source package as Trivy's properties give it: the version's epoch,
// upstream part and Debian revision apart, as Trivy writes its own.
function trivySource(p) {
  const m = p["source:Version"].match(/^(?:(\d+):)?(.+?)(?:-([^-]+))?$/);
  return [["SrcName", p["source:Package"]], ["SrcVersion", m[2]], ["SrcRelease", m[3]], ["SrcEpoch", m[1]]]
    .filter(([, v]) => v !== undefined).map(([n, value]) => ({ name: `aquasecurity:trivy:${n}`, value }));
}

// A part's bom-ref in the bill of file: its package, and a copy's folder.
function ref(file, declared) {
  const [name, folder] = declared.split("@");
  return `${file}/${name.split(":")[0]}${folder ? `/${path.basename(folder)}` : ""}`;
}

// A part or tool of a file, from its line of packaging/held-packages: the
// Debian package that it came from, with the package's hash, its URL as
// Syft writes it and Grype reads it (its source, and the source's version
// where that differs, in the upstream qualifier), and where Debian keeps
// that source; a CPE of its upstream's version. The start files of a C
// library that a package's program links dynamically have neither URL nor
// CPE, so that no scanner takes the program for one that holds the
// library.
function component([, kind, declared, spdx, cpe, , what], file) {
  const [name, folder] = declared.split("@");
  const p = dpkg.get(name);
  if (!p?.sha256)
    throw new Error(`${name}: the root has it not, or the archive's index gives no SHA-256 of it`);
  const own = folder ? fs.readFileSync(path.join(folder, "VERSION"), "utf8").trim() : p.Version;
  const [src, srcVersion] = [p["source:Package"], p["source:Version"]];
  const built = artefacts.filter(([preset]) => held.some((l) => l[1] === "tool" && l[2] === declared && holds(l, preset)));
  return { type: { tool: "application", start: "file" }[kind] ?? "library",
    name: folder ? path.basename(folder) : p.Package, version: own,
    "bom-ref": kind === "tool" ? `tool/${declared}` : ref(file, declared),
    supplier: { name: "Debian", contact: kind === "tool" ? undefined : [contact(p.Maintainer)] },
    description: kind === "tool" ? `${what}: built ${built.map(([, f]) => f).join(", ")}` :
      `${what}, from Debian's ${p.Package} ${p.Version} (${p.Architecture})`,
    hashes: sha(p.sha256), licenses: kind === "tool" ? undefined : [{ expression: spdx }],
    cpe: cpe === "-" || kind === "start" ? undefined :
      `cpe:2.3:a:${cpe}:${own.replace(/^\d+:/, "").replace(/-[^-]*$/, "").replace(/[+~].*$/, "")}:*:*:*:*:*:*:*`,
    purl: kind === "start" ? undefined : folder ? purl("generic", "", path.basename(folder), own) :
      purl("deb", "debian/", p.Package, p.Version, { arch: p.Architecture, distro,
        upstream: srcVersion === p.Version ? src : `${src}@${srcVersion}` }),
    externalReferences: [{ url: `https://snapshot.debian.org/package/${src}/${encodeURIComponent(srcVersion)}/`,
      type: "distribution", comment: `the package's source: ${src} ${srcVersion}` }],
    properties: kind === "part" ? trivySource(p) : undefined };
}

const os = { type: "operating-system", name: "debian", version: distro.split("-")[1], "bom-ref": distro,
  supplier: { name: "Debian" }, description: "Debian, whose packages the release's root took its parts and tools from" };
// A package's program runs on the system's C library, which it does not hold.
function system(file) {
  const name = file.endsWith(".rpm") ? "glibc" : "libc6";
  return { type: "library", name, "bom-ref": `system/${name}`,
    description: `the system's C library, ${name} ${glibc} or newer, which the package needs at run time and does not hold`,
    scope: "required" };
}

// A bill: its component, the components below it, each at the top level,
// as Trivy reads only those, the tools that built them, and the
// dependencies, by which Syft ties each part to its file, each component
// listed, as CycloneDX asks.
function bill(component, components, tools, dependsOn, words) {
  const dependencies = [component, ...components].map((c) => c["bom-ref"])
    .map((ref) => ({ ref, dependsOn: dependsOn[ref]?.length ? dependsOn[ref] : undefined }));
  return { $schema: "http://cyclonedx.org/schema/bom-1.5.schema.json", bomFormat: "CycloneDX", specVersion: "1.5",
    version: 1, serialNumber: serial(words),
    metadata: { timestamp, tools: tools.length ? { components: tools } : undefined, authors: [publisher], component },
    components, dependencies };
}

const bills = artefacts.filter(([p]) => !["record", "bom", "vex", "openvex", "repo"].includes(p)).map(([preset, file]) => {
  const digest = sha256(path.join(dir, file));
  const lines = held.filter((l) => holds(l, preset));
  const parts = lines.filter((l) => l[1] !== "tool").map((l) => component(l, file));
  if (lines.some((l) => l[1] === "start"))
    parts.push(system(file));
  const own = { type: preset === "source" ? "file" : "application", name: file, version, "bom-ref": file,
    supplier, hashes: sha(digest), purl: purl("generic", "", "pole", version, { file_name: file }) };
  const b = bill(own, [...parts, os], lines.filter((l) => l[1] === "tool").map((l) => component(l, file)),
    { [file]: parts.map((c) => c["bom-ref"]) }, [file, version, digest]);
  write(`${file}.cdx.json`, b);
  return { preset, file, digest, b };
});
const unique = (list) => [...new Map(list.map((c) => [c["bom-ref"], c])).values()];
const pole = { type: "application", name: "pole", version, "bom-ref": "pole", supplier,
  licenses: [{ expression: "ISC" }], purl: purl("generic", "", "pole", version) };
// The repositories' indexes, which name the packages by their hashes.
const indexes = artefacts.filter(([p]) => p === "repo").map(([, file]) => ({ type: "file", name: file,
  "bom-ref": file, supplier, hashes: sha(sha256(path.join(dir, file))) }));
const whole = bill(pole, unique([...bills.flatMap(({ b }) => [b.metadata.component, ...b.components]), ...indexes]),
  unique(bills.flatMap(({ b }) => b.metadata.tools?.components ?? [])),
  Object.fromEntries([["pole", [...bills.map((f) => f.file), ...indexes.map((c) => c.name)]],
    ...bills.flatMap(({ b }) => b.dependencies.map((d) => [d.ref, d.dependsOn]))]),
  ["pole", version, ...bills.map((f) => f.digest)]);
write(named("bom"), whole);

// The VEX: each statement of packaging/unaffected, on the part that it
// names in each file of its presets.
function of(bomRef) {
  const c = whole.components.find((x) => x["bom-ref"] === bomRef);
  if (!c)
    throw new Error(`packaging/unaffected: ${bomRef} is no part of the release`);
  return c;
}
const statements = table("packaging/unaffected").map(([cve, presets, declared, , why]) => {
  const files = bills.filter((f) => presets.split(",").includes(f.preset));
  return { cve, why, files, parts: files.map((f) => of(ref(f.file, declared))) };
});
write(named("vex"), { bomFormat: "CycloneDX", specVersion: "1.5",
  serialNumber: serial(["vex", ...bills.map((f) => f.digest)]), version: 1, metadata: { timestamp },
  vulnerabilities: statements.map((s) => ({
    id: s.cve, source: { name: "NVD", url: `https://nvd.nist.gov/vuln/detail/${s.cve}` },
    analysis: { state: "not_affected", justification: "code_not_present", detail: s.why },
    affects: s.parts.map((c) => ({ ref: `urn:cdx:${whole.serialNumber.slice("urn:uuid:".length)}/1#${c["bom-ref"]}` })),
  })) });
write(named("openvex"), { "@context": "https://openvex.dev/ns/v0.2.0",
  "@id": `https://openvex.dev/docs/public/pole-${version}`,
  author: process.env.POLE_MAINTAINER || "the pole authors", timestamp, version: 1,
  statements: statements.map((s) => ({
    vulnerability: { name: s.cve },
    products: s.files.map((f, i) => ({ "@id": of(f.file).purl, subcomponents: [{ "@id": s.parts[i].purl }] })),
    status: "not_affected", justification: "vulnerable_code_not_present", impact_statement: s.why,
  })) });
