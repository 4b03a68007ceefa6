// The pages' import graph holds two rules that ESLint's per-file view cannot:
// no module reaches itself through its imports (a circle), and no module
// imports one of a higher layer (LAYERS, lowest first). Every module of the
// pages belongs to a layer, so a new folder has to be placed before it lints.
// `npm run lint` runs this; `--graph` prints the edges that break a rule
// without failing, to measure.
import { existsSync, readdirSync, readFileSync, statSync } from "node:fs";
import { dirname, join, relative, resolve } from "node:path";
import { fileURLToPath } from "node:url";
import ts from "typescript";

const ROOT = resolve(dirname(fileURLToPath(import.meta.url)), "..");
const SOURCES = ["shared", "overlay", "settings", "dev", "tests"];
const SKIPPED = /(^|\/)(node_modules|dist|test-output)(\/|$)/;

// Lowest first; a module may import its own layer and the layers before it.
// A pattern names a folder (ending in "/") or one module without its
// extension. A test stands in its module's layer, as the module does; besides
// that it may use the fixtures of tests/ (the top layer).
const LAYERS = [
  ["shared/settings/settings.gen"],
  ["shared/bridge/", "shared/build-constants"],
  ["shared/settings/"],
  ["shared/translations/"],
  ["shared/licenses", "shared/fonts/"],
  ["shared/pageBridge"],
  ["shared/pageHelpers/"],
  ["shared/pageHelpers"],
  ["overlay/engine/geometry/"],
  ["overlay/engine/model/"],
  ["overlay/engine/store/"],
  ["overlay/engine/render/"],
  ["overlay/engine/interaction/"],
  ["overlay/engine/"],
  ["overlay/canvas/"],
  ["overlay/view/"],
  ["overlay/toolbar/"],
  ["overlay/RippleEffect", "overlay/TextEditor", "overlay/lazyModules"],
  ["overlay/layers/"],
  ["overlay/app/", "overlay/OverlayRoot"],
  ["overlay/main"],
  ["settings/"],
  ["dev/"],
  ["tests/"],
];

const EXTENSIONS = [".ts", ".tsx", ".d.ts", "/index.ts", "/index.tsx"];

function modulesUnder(folder) {
  const found = [];
  const walk = (dir) => {
    for (const name of readdirSync(dir)) {
      const path = join(dir, name);
      if (SKIPPED.test(relative(ROOT, path))) {
        continue;
      }
      if (statSync(path).isDirectory()) {
        walk(path);
      } else if (/\.(ts|tsx|mts)$/.test(name)) {
        found.push(relative(ROOT, path));
      }
    }
  };
  walk(join(ROOT, folder));
  return found;
}

// The page modules a relative specifier names; style sheets, fonts and
// packages are not modules of the graph.
function resolveSpecifier(from, specifier) {
  if (!specifier.startsWith(".")) {
    return null;
  }
  const base = join(dirname(from), specifier);
  for (const candidate of [base, ...EXTENSIONS.map((ext) => base + ext)]) {
    const full = join(ROOT, candidate);
    if (/\.(ts|tsx|mts)$/.test(candidate) && existsSync(full) && statSync(full).isFile()) {
      return candidate;
    }
  }
  return null;
}

export function importGraph(files, read = (file) => readFileSync(join(ROOT, file), "utf8")) {
  const graph = new Map();
  for (const file of files) {
    const { importedFiles } = ts.preProcessFile(read(file), true, true);
    const targets = new Set();
    for (const { fileName } of importedFiles) {
      const target = resolveSpecifier(file, fileName);
      if (target !== null) {
        targets.add(target);
      }
    }
    graph.set(file, [...targets].sort());
  }
  return graph;
}

const withoutExtension = (file) => file.replace(/\.(d\.ts|ts|tsx|mts)$/, "").replace(/\.test$/, "");

// The layer of the longest pattern that names the module, so that
// "overlay/engine/store/" wins over "overlay/engine/".
export function layerOf(file) {
  const name = withoutExtension(file);
  let found = -1;
  let longest = -1;
  LAYERS.forEach((patterns, rank) => {
    for (const pattern of patterns) {
      const names = pattern.endsWith("/") ? name.startsWith(pattern) : name === pattern;
      if (names && pattern.length > longest) {
        found = rank;
        longest = pattern.length;
      }
    }
  });
  return found;
}

// Strongly connected groups of more than one module (or a module importing
// itself), each reported with one circle through it.
export function circles(graph) {
  let counter = 0;
  const index = new Map();
  const low = new Map();
  const stack = [];
  const onStack = new Set();
  const groups = [];
  const connect = (node) => {
    index.set(node, counter);
    low.set(node, counter);
    counter += 1;
    stack.push(node);
    onStack.add(node);
    for (const next of graph.get(node) ?? []) {
      if (!index.has(next)) {
        connect(next);
        low.set(node, Math.min(low.get(node), low.get(next)));
      } else if (onStack.has(next)) {
        low.set(node, Math.min(low.get(node), index.get(next)));
      }
    }
    if (low.get(node) === index.get(node)) {
      const group = [];
      let member;
      do {
        member = stack.pop();
        onStack.delete(member);
        group.push(member);
      } while (member !== node);
      if (group.length > 1 || (graph.get(node) ?? []).includes(node)) {
        groups.push(group.sort());
      }
    }
  };
  for (const node of [...graph.keys()].sort()) {
    if (!index.has(node)) {
      connect(node);
    }
  }
  return groups.map((group) => ({ members: group, circle: shortestCircle(graph, group) }));
}

function shortestCircle(graph, group) {
  const members = new Set(group);
  const start = group[0];
  const previous = new Map([[start, null]]);
  const queue = [start];
  while (queue.length > 0) {
    const node = queue.shift();
    for (const next of graph.get(node) ?? []) {
      if (next === start) {
        const path = [node];
        for (let at = previous.get(node); at !== null; at = previous.get(at)) {
          path.unshift(at);
        }
        return [...path, start];
      }
      if (members.has(next) && !previous.has(next)) {
        previous.set(next, node);
        queue.push(next);
      }
    }
  }
  return [...group, start];
}

const TEST_FIXTURES = "tests/";
const isTest = (file) => /\.test\.[a-z]+$/.test(file);

export function upwardImports(graph) {
  const found = [];
  for (const [file, targets] of graph) {
    const ceiling = layerOf(file);
    for (const target of targets) {
      if (isTest(file) && target.startsWith(TEST_FIXTURES)) {
        continue;
      }
      if (layerOf(target) > ceiling) {
        found.push([file, target]);
      }
    }
  }
  return found;
}

function main() {
  const files = SOURCES.flatMap(modulesUnder).sort();
  const graph = importGraph(files);
  const problems = [];
  for (const file of files.filter((file) => layerOf(file) < 0)) {
    problems.push(
      `${file}: belongs to no layer (add its folder to LAYERS in scripts/check-imports.mjs)`,
    );
  }
  for (const { members, circle } of circles(graph)) {
    const others = members.length - circle.length + 1;
    const more = others > 0 ? ` (and ${others} more modules in the same knot)` : "";
    problems.push(`import circle: ${circle.join(" -> ")}${more}`);
  }
  for (const [file, target] of upwardImports(graph)) {
    problems.push(`${file} imports ${target}, a layer above it`);
  }
  for (const problem of problems) {
    console.error(problem);
  }
  const edges = [...graph.values()].reduce((sum, targets) => sum + targets.length, 0);
  if (process.argv.includes("--graph") || problems.length > 0) {
    console.error(`${files.length} modules, ${edges} imports, ${problems.length} problems`);
  }
  if (problems.length > 0 && !process.argv.includes("--graph")) {
    process.exitCode = 1;
  }
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  main();
}
