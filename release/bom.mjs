// The release's bill of materials, CycloneDX 1.5 JSON, made with
// CycloneDX's own library, as scanners read it: Trivy reads only the
// top-level components, Syft and Grype those nested in them too. So each
// artefact, with its SHA-256, its supplier and a package URL, and each
// part of each artefact stand at the top level, the artefact tied to its
// parts by the dependencies; a part is the Debian 12 binary package that
// its link took code from (packaging/parts.py wrote them to each build
// tree's parts.json), once for each artefact that holds it, named
// <file>/<package>, at its version and architecture. Its source package
// is in its URL's upstream qualifier, which Grype reads, and in the
// properties that Trivy keys Debian's advisories by, never a component of
// its own, which both would take for an installed package; distribution
// references name it, and the source that its code was built from.
// A C library that a package links dynamically leaves only its start
// files there, a file with no URL, so that no scanner takes the program
// for one that holds the library, and the package depends on the system's
// at run time. The compilers and linkers that built the artefacts are the
// bill's tools (each build tree's tools.json). Debian 12 itself stands as
// the operating system of the packages. The same release gives the same
// bytes: its time is SOURCE_DATE_EPOCH, its serial number made of the
// artefacts' hashes.
//
//   node release/bom.mjs VERSION DIR ARTEFACTS WORK GLIBC > BOM
//   node release/bom.mjs --rehash BOM DIR > NEW-BOM
//
// ARTEFACTS is release/build's list (preset, file, folder, program a line),
// whose files are in DIR; WORK holds a build tree for each preset; GLIBC
// the oldest C library that the packages run on. POLE_MAINTAINER,
// "Name <address>", is the publisher, who supplies the artefacts.
// --rehash gives BOM the hashes of the files in DIR as they are now, once
// release/sign has signed some. The library comes from the web build's
// npm packages (NODE_PATH).
import { createHash } from "node:crypto";
import fs from "node:fs";
import { createRequire } from "node:module";
import path from "node:path";

const require = createRequire(import.meta.url);
const sha256 = (file) => createHash("sha256").update(fs.readFileSync(file)).digest("hex");

// A name-based UUID (version 5) in the URL namespace, so that the same
// artefacts give the same serial number.
function serial(version, hashes) {
  const namespace = Buffer.from("6ba7b8119dad11d180b400c04fd430c8", "hex");
  const h = createHash("sha1").update(namespace).update(`pole ${version} ${hashes.join(" ")}`).digest();
  h[6] = (h[6] & 0x0f) | 0x50;
  h[8] = (h[8] & 0x3f) | 0x80;
  const x = h.subarray(0, 16).toString("hex");
  return `urn:uuid:${x.slice(0, 8)}-${x.slice(8, 12)}-${x.slice(12, 16)}-${x.slice(16, 20)}-${x.slice(20)}`;
}

const artefactURL = "pkg:generic/pole@";
const write = (text) => process.stdout.write(text.endsWith("\n") ? text : `${text}\n`);

if (process.argv[2] === "--rehash") {
  const [, , , bomFile, dir] = process.argv;
  const bom = JSON.parse(fs.readFileSync(bomFile, "utf8"));
  const artefacts = bom.components.filter((c) => c.purl?.startsWith(artefactURL));
  for (const c of artefacts)
    c.hashes = [{ alg: "SHA-256", content: sha256(path.join(dir, c.name)) }];
  bom.serialNumber = serial(bom.metadata.component.version, artefacts.map((c) => c.hashes[0].content));
  // As the library's serializer writes it.
  write(JSON.stringify(bom, null, 1));
  process.exit(0);
}

const CDX = require("@cyclonedx/cyclonedx-library");
const { PackageURL } = require("packageurl-js");
const { Models, Enums, Serialize } = CDX;
const cyclonedx15 = CDX.Spec.Spec1dot5;
const [version, dir, artefactsFile, work, glibc] = process.argv.slice(2);

// "Name <address>" as a contact.
function contact(who) {
  const m = who.match(/^(.*?)\s*<([^>]+)>$/);
  return new Models.OrganizationalContact(m ? { name: m[1], email: m[2] } : { name: who });
}
const publisher = process.env.POLE_MAINTAINER || "the pole authors";
const supplier = () => new Models.OrganizationalEntity({ name: contact(publisher).name,
  contact: new Models.OrganizationalContactRepository([contact(publisher)]) });
const licence = (expression) => new Models.LicenseRepository([new Models.LicenseExpression(expression)]);

// A Debian 12 package's URL as Syft writes it and Grype reads it: where the
// package's source has another name or version, upstream names it, with
// the version where that differs.
function debianURL(name, version, arch, source, sourceVersion) {
  const qualifiers = { arch, distro: "debian-12" };
  if (source !== name || sourceVersion !== version)
    qualifiers.upstream = sourceVersion === version ? source : `${source}@${sourceVersion}`;
  return new PackageURL("deb", "debian", name, version, qualifiers);
}

// The source package as Trivy's properties give it: the version's epoch,
// upstream part and Debian revision apart, as Trivy writes its own.
function trivySource(source, version) {
  const m = version.match(/^(?:(\d+):)?(.+?)(?:-([^-]+))?$/);
  const props = [["SrcName", source], ["SrcVersion", m[2]], ["SrcRelease", m[3]], ["SrcEpoch", m[1]]];
  return new Models.PropertyRepository(props.filter(([, v]) => v !== undefined)
    .map(([n, v]) => new Models.Property(`aquasecurity:trivy:${n}`, v)));
}

// Where Debian keeps a source package at a version, for good: a
// distribution reference, as CycloneDX 1.5 has no type for a source's.
const sourceRef = (name, version, comment) => new Models.ExternalReference(
  `https://snapshot.debian.org/package/${name}/${encodeURIComponent(version)}/`,
  Enums.ExternalReferenceType.Distribution, { comment: `${comment}: ${name} ${version}` });

const debian = new Models.Component(Enums.ComponentType.OperatingSystem, "debian", {
  bomRef: "debian-12", version: "12",
  description: "Debian 12 (bookworm), whose packages the builds took their parts from",
  supplier: new Models.OrganizationalEntity({ name: "Debian" }),
});

// A part of an artefact: the Debian binary package that its files came
// from. A cross package's code is built from another source than its own
// (its Built-Using), which a second reference names.
function part(p, file) {
  const held = p.held !== false;
  const c = new Models.Component(held ? Enums.ComponentType.Library : Enums.ComponentType.File, p.package, {
    bomRef: `${file}/${p.package}`, version: p.package_version,
    description: `${p.what}: ${p.name} ${p.version}, from Debian's ${p.package} ${p.package_version} (${p.arch})`,
    licenses: licence(p.licence),
    supplier: new Models.OrganizationalEntity({ name: "Debian",
      contact: new Models.OrganizationalContactRepository([contact(p.maintainer)]) }),
    purl: held ? debianURL(p.package, p.package_version, p.arch, p.source, p.source_version) : undefined,
    properties: held ? trivySource(p.source, p.source_version) : undefined,
  });
  c.externalReferences.add(sourceRef(p.source, p.source_version, "the package's source"));
  if (p.name !== p.source)
    c.externalReferences.add(sourceRef(p.name, p.version, "the source that its code was built from"));
  return c;
}

// Each package of the programs that built the artefacts (each build
// tree's tools.json, from packaging/parts.py), once, with the files that
// it built.
const tools = new Map();
function built(treeTools, file) {
  for (const t of JSON.parse(fs.readFileSync(treeTools, "utf8"))) {
    const key = `${t.Package}:${t.Architecture}@${t.Version}`;
    if (!tools.has(key))
      tools.set(key, { t, files: [] });
    if (!tools.get(key).files.includes(file))
      tools.get(key).files.push(file);
  }
}
function tool({ t, files }) {
  // A cross compiler's code is built from another source, as its
  // Built-Using says: gcc-12 at the version that has its fixes.
  const from = t["Built-Using"].match(/^([^ ,]+) \(= ([^)]+)\)/);
  const c = new Models.Component(Enums.ComponentType.Application, t.Package, {
    version: t.Version, description: `compiled, assembled or linked ${files.join(", ")}` +
      (from ? `; built from ${from[1]} ${from[2]}` : ""),
    supplier: new Models.OrganizationalEntity({ name: "Debian" }),
    purl: debianURL(t.Package, t.Version, t.Architecture, t["source:Package"], t["source:Version"]),
  });
  c.externalReferences.add(sourceRef(t["source:Package"], t["source:Version"], "the package's source"));
  if (from && from[1] !== t["source:Package"])
    c.externalReferences.add(sourceRef(from[1], from[2], "the source that its code was built from"));
  return c;
}

const pole = new Models.Component(Enums.ComponentType.Application, "pole", {
  bomRef: "pole", version, licenses: licence("ISC"), supplier: supplier(),
  purl: new PackageURL("generic", undefined, "pole", version),
});
const artefacts = [], held = [], runtime = [], hashes = [];
for (const line of fs.readFileSync(artefactsFile, "utf8").split("\n").filter(Boolean)) {
  const [preset, file] = line.split(" ");
  if (preset === "bom")
    continue;
  const digest = sha256(path.join(dir, file));
  hashes.push(digest);
  const kind = preset === "source" ? Enums.ComponentType.File : Enums.ComponentType.Application;
  const a = new Models.Component(kind, file, {
    bomRef: file, version, supplier: supplier(),
    purl: new PackageURL("generic", undefined, "pole", version, { file_name: file }),
  });
  a.hashes.set(Enums.HashAlgorithm["SHA-256"], digest);
  const partsFile = path.join(work, preset, "parts.json");
  const parts = fs.existsSync(partsFile) ? JSON.parse(fs.readFileSync(partsFile, "utf8")) : [];
  for (const p of parts) {
    const c = part(p, file);
    held.push(c);
    a.dependencies.add(c.bomRef);
  }
  if (fs.existsSync(path.join(work, preset, "tools.json")))
    built(path.join(work, preset, "tools.json"), file);
  // A package runs on the system's C library, which it does not hold.
  if (parts.some((p) => p.held === false)) {
    const name = file.endsWith(".rpm") ? "glibc" : "libc6";
    const c = new Models.Component(Enums.ComponentType.Library, name, {
      bomRef: `system/${name}`, scope: Enums.ComponentScope.Required,
      description: `the system's C library, ${name} ${glibc} or newer, which the package needs at run time and does not hold`,
    });
    if (!runtime.some((r) => r.name === name))
      runtime.push(c);
    a.dependencies.add(runtime.find((r) => r.name === name).bomRef);
  }
  artefacts.push(a);
  pole.dependencies.add(a.bomRef);
}

const bom = new Models.Bom({
  serialNumber: serial(version, hashes),
  metadata: new Models.Metadata({
    timestamp: new Date(Number(process.env.SOURCE_DATE_EPOCH ?? 0) * 1000),
    component: pole,
    authors: new Models.OrganizationalContactRepository([contact(publisher)]),
    tools: new Models.Tools({ components: new Models.ComponentRepository([
      new Models.Component(Enums.ComponentType.Application, "release/bom.mjs", { version,
        description: "pole's bill of materials", supplier: supplier() }),
      new Models.Component(Enums.ComponentType.Library, "cyclonedx-library", { group: "@cyclonedx",
        version: require("@cyclonedx/cyclonedx-library/package.json").version,
        purl: new PackageURL("npm", "@cyclonedx", "cyclonedx-library",
          require("@cyclonedx/cyclonedx-library/package.json").version) }),
      ...[...tools.values()].map(tool),
    ]) }),
  }),
  components: new Models.ComponentRepository([...artefacts, ...held, debian, ...runtime]),
});
const serializer = new Serialize.JsonSerializer(new Serialize.JSON.Normalize.Factory(cyclonedx15));
write(serializer.serialize(bom, { sortLists: false, space: 1 }));
