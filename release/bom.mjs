// The release's bill of materials, CycloneDX 1.5 JSON, made with
// CycloneDX's own library, as scanners (Trivy, Grype) read it: each
// artefact with its SHA-256, its supplier and a package URL; in each, the
// Debian 12 binary package that each part of its link came from
// (packaging/parts.py wrote them to each build tree's parts.json), at its
// version and architecture, tied by the dependencies to the source package
// that it was built from; Debian 12 itself, as the operating system of
// those packages. A part that a program holds is a library, with the
// package's URL; a C library that a package links dynamically leaves only
// its start files there, a file with no URL, so that no scanner takes the
// program for one that holds the library, and the package depends on the
// system's at run time. The same release gives the same bytes: its time is
// SOURCE_DATE_EPOCH, its serial number made of the artefacts' hashes.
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
const debianURL = (name, v, qualifiers) => new PackageURL("deb", "debian", name, v,
  { ...qualifiers, distro: "debian-12" });

const debian = new Models.Component(Enums.ComponentType.OperatingSystem, "debian", {
  bomRef: "debian-12", version: "12",
  description: "Debian 12 (bookworm), whose packages the builds took their parts from",
  supplier: new Models.OrganizationalEntity({ name: "Debian" }),
});

// Each Debian source package once, however many parts come from it.
const sources = new Map();
function source(p) {
  const key = `${p.name}@${p.version}`;
  if (!sources.has(key))
    sources.set(key, new Models.Component(Enums.ComponentType.Library, p.name, {
      bomRef: `source/${key}`, version: p.version, description: "Debian's source package",
      purl: debianURL(p.name, p.version, { arch: "source" }), licenses: licence(p.licence),
      supplier: new Models.OrganizationalEntity({ name: "Debian" }),
    }));
  return sources.get(key);
}

// A part of an artefact: the Debian binary package that its files came from.
function part(p, file) {
  const upstream = p.name === p.package ? undefined : p.name;
  const held = p.held !== false;
  const c = new Models.Component(held ? Enums.ComponentType.Library : Enums.ComponentType.File, p.package, {
    bomRef: `${file}/${p.package}`, version: p.package_version,
    description: `${p.what}: ${p.name} ${p.version}, from Debian's ${p.package} ${p.package_version} (${p.arch})`,
    licenses: licence(p.licence),
    supplier: new Models.OrganizationalEntity({ name: "Debian",
      contact: new Models.OrganizationalContactRepository([contact(p.maintainer)]) }),
    purl: held ? debianURL(p.package, p.package_version, { arch: p.arch, upstream }) : undefined,
  });
  c.dependencies.add(source(p).bomRef);
  return c;
}

const pole = new Models.Component(Enums.ComponentType.Application, "pole", {
  bomRef: "pole", version, licenses: licence("ISC"), supplier: supplier(),
  purl: new PackageURL("generic", undefined, "pole", version),
});
const artefacts = [], runtime = [], hashes = [];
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
    a.components.add(c);
    a.dependencies.add(c.bomRef);
  }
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
    ]) }),
  }),
  components: new Models.ComponentRepository([...artefacts, debian, ...sources.values(), ...runtime]),
});
const serializer = new Serialize.JsonSerializer(new Serialize.JSON.Normalize.Factory(cyclonedx15));
write(serializer.serialize(bom, { sortLists: false, space: 1 }));
