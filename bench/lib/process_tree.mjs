// A process and its descendants as /proc shows them: CPU ticks, PSS and
// USS. Shared by the benchmarks that run the program and read what its
// whole process tree (the UI process and its web processes) costs.
import fs from 'node:fs';

export const TICKS_PER_SECOND = 100; // USER_HZ on Linux

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export function readProc(pid, file) {
  try {
    return fs.readFileSync(`/proc/${pid}/${file}`, 'utf8');
  } catch {
    return null;
  }
}

export function allPids() {
  return fs.readdirSync('/proc').filter((n) => /^\d+$/.test(n)).map(Number);
}

export function statOf(pid) {
  const text = readProc(pid, 'stat');
  if (!text) return null;
  const fields = text.slice(text.lastIndexOf(')') + 2).split(' ');
  // fields[0] is field 3 (state) of proc(5)
  return { ppid: Number(fields[1]), ticks: Number(fields[11]) + Number(fields[12]) };
}

export function tree(root) {
  const children = new Map();
  for (const pid of allPids()) {
    const st = statOf(pid);
    if (!st) continue;
    if (!children.has(st.ppid)) children.set(st.ppid, []);
    children.get(st.ppid).push(pid);
  }
  const out = [];
  const queue = [root];
  while (queue.length) {
    const pid = queue.pop();
    out.push(pid);
    queue.push(...(children.get(pid) ?? []));
  }
  return out;
}

export function treeTicks(root) {
  return tree(root).reduce((sum, pid) => sum + (statOf(pid)?.ticks ?? 0), 0);
}

let unreadable = 0;
// How many readings of a live process had no smaps_rollup (counted as 0).
export const unreadableMemoryReadings = () => unreadable;

// PSS and private memory (USS) of the tree in MiB, and the largest process's
// PSS (the web process, in practice). PSS shares each shared page among all
// processes that map it, so it moves with whatever else runs on the machine
// (other WebKit programs above all); USS does not.
export function treeMemoryMiB(root) {
  let pss = 0;
  let uss = 0;
  let largest = 0;
  for (const pid of tree(root)) {
    const text = readProc(pid, 'smaps_rollup');
    const field = (name) => Number(new RegExp(`^${name}:\\s+(\\d+) kB`, 'm').exec(text ?? '')?.[1] ?? Number.NaN);
    if (!text || Number.isNaN(field('Pss'))) {
      if (statOf(pid)) unreadable += 1;
      continue;
    }
    pss += field('Pss');
    uss += field('Private_Clean') + field('Private_Dirty');
    largest = Math.max(largest, field('Pss'));
  }
  return { pss: pss / 1024, uss: uss / 1024, largest: largest / 1024 };
}

// % of one core the tree uses over the next `ms`.
export async function cpuOver(root, ms) {
  const ticks = treeTicks(root);
  const t0 = performance.now();
  await sleep(ms);
  return ((treeTicks(root) - ticks) / TICKS_PER_SECOND / ((performance.now() - t0) / 1000)) * 100;
}

// What the tree's largest process (the web process, in practice) holds
// privately, in MiB: anonymous memory by the size of its mappings, and
// file-backed. In the web process, mappings under 1 MiB are mostly the script
// heap and small allocations, those of 4 MiB and more canvas-sized buffers
// and the allocators' large regions. `anon` is close to what WebKit counts
// as the process's footprint for its memory-pressure policy.
export function largestProcessMaps(root) {
  let largest = null;
  let largestPss = -1;
  for (const pid of tree(root)) {
    const pss = Number(/^Pss:\s+(\d+) kB/m.exec(readProc(pid, 'smaps_rollup') ?? '')?.[1] ?? -1);
    if (pss > largestPss) [largest, largestPss] = [pid, pss];
  }
  const out = { anon: 0, small: 0, smallCount: 0, middle: 0, middleCount: 0, large: 0, largeCount: 0, file: 0 };
  const text = largest === null ? null : readProc(largest, 'smaps');
  if (!text) return null;
  for (const mapping of text.split(/\n(?=[0-9a-f]+-[0-9a-f]+ )/)) {
    const field = (name) => Number(new RegExp(`^${name}:\\s+(\\d+) kB`, 'm').exec(mapping)?.[1] ?? 0);
    const own = (field('Private_Clean') + field('Private_Dirty')) / 1024;
    const name = mapping.slice(0, mapping.indexOf('\n')).trim().split(/\s+/).slice(5).join(' ');
    if (name !== '' && !name.startsWith('[')) {
      out.file += own;
      continue;
    }
    out.anon += own;
    const size = field('Size') / 1024;
    const group = size < 1 ? 'small' : size < 4 ? 'middle' : 'large';
    out[group] += own;
    out[`${group}Count`] += 1;
  }
  return out;
}

export function mapsLine(maps) {
  if (maps === null) return 'largest process: no smaps';
  const m = (v) => v.toFixed(0);
  return (
    `largest process: anonymous ${m(maps.anon)} MiB (mappings < 1 MiB: ${m(maps.small)} in ${maps.smallCount}, ` +
    `1-4 MiB: ${m(maps.middle)} in ${maps.middleCount}, >= 4 MiB: ${m(maps.large)} in ${maps.largeCount}), ` +
    `file-backed ${m(maps.file)} MiB`
  );
}

// The largest process's anonymous mappings of `minMiB` and more, biggest
// first: size and private memory in KiB. A canvas's pixels at 1920×1080 are
// 8,100 KiB, a mapping of its own once the C library maps large blocks
// separately (8,104 KiB with its header), or part of an allocator's region.
export function largeMappings(root, minMiB = 4) {
  let largest = null;
  let largestPss = -1;
  for (const pid of tree(root)) {
    const pss = Number(/^Pss:\s+(\d+) kB/m.exec(readProc(pid, 'smaps_rollup') ?? '')?.[1] ?? -1);
    if (pss > largestPss) [largest, largestPss] = [pid, pss];
  }
  const text = largest === null ? null : readProc(largest, 'smaps');
  if (!text) return [];
  const out = [];
  for (const mapping of text.split(/\n(?=[0-9a-f]+-[0-9a-f]+ )/)) {
    const field = (name) => Number(new RegExp(`^${name}:\\s+(\\d+) kB`, 'm').exec(mapping)?.[1] ?? 0);
    const name = mapping.slice(0, mapping.indexOf('\n')).trim().split(/\s+/).slice(5).join(' ');
    if (name !== '' && !name.startsWith('[')) continue;
    const size = field('Size');
    if (size < minMiB * 1024) continue;
    out.push({ size, own: field('Private_Clean') + field('Private_Dirty') });
  }
  return out.sort((a, b) => b.own - a.own);
}

export function largeMappingsLine(list) {
  const mib = (kib) => (kib / 1024).toFixed(1);
  const total = list.reduce((sum, m) => sum + m.own, 0);
  return `>= 4 MiB: ${mib(total)} MiB in ${list.length}: ${list.map((m) => `${mib(m.own)}/${mib(m.size)}`).join(' ')}`;
}

// The tree's web process: the WebKitWebProcess with the most PSS (the
// overlay's, when the settings page has one of its own), else null.
export function webProcess(root) {
  let found = null;
  let most = -1;
  for (const pid of tree(root)) {
    if (!(readProc(pid, 'comm') ?? '').startsWith('WebKitWebProces')) continue;
    const pss = Number(/^Pss:\s+(\d+) kB/m.exec(readProc(pid, 'smaps_rollup') ?? '')?.[1] ?? 0);
    if (pss > most) [found, most] = [pid, pss];
  }
  return found;
}

// Page faults (minor and major) of one process so far, or null.
export function pageFaults(pid) {
  const text = readProc(pid, 'stat');
  if (!text) return null;
  const fields = text.slice(text.lastIndexOf(')') + 2).split(' ');
  // fields[7] is minflt (field 10 of proc(5)), fields[9] majflt (field 12)
  return Number(fields[7]) + Number(fields[9]);
}

// Each process of the tree by name with its PSS, and the largest one's
// memory by kind (PSS, MiB): the C library's main heap, anonymous mappings
// by size (under 1 MiB mostly the script heap and small allocations; 4 MiB
// and more canvas-sized buffers and the allocators' large regions),
// anonymous executable mappings (the script engine's compiled code), shared
// memory (memfd, /dev/shm: the bitmaps sent to the UI process) and files.
export function webProcessCensus(root) {
  const processes = [];
  for (const pid of tree(root)) {
    const pss = Number(/^Pss:\s+(\d+) kB/m.exec(readProc(pid, 'smaps_rollup') ?? '')?.[1] ?? -1);
    if (pss < 0) continue;
    processes.push({ pid, name: (readProc(pid, 'comm') ?? '?').trim(), pss: pss / 1024 });
  }
  processes.sort((a, b) => b.pss - a.pss);
  const kinds = { heap: 0, small: 0, middle: 0, large: 0, jit: 0, shm: 0, file: 0, other: 0 };
  const text = processes.length ? readProc(processes[0].pid, 'smaps') : null;
  for (const mapping of (text ?? '').split(/\n(?=[0-9a-f]+-[0-9a-f]+ )/)) {
    if (!mapping) continue;
    const field = (name) => Number(new RegExp(`^${name}:\\s+(\\d+) kB`, 'm').exec(mapping)?.[1] ?? 0);
    const head = mapping.slice(0, mapping.indexOf('\n')).trim().split(/\s+/);
    const perms = head[1] ?? '';
    const name = head.slice(5).join(' ');
    const pss = field('Pss') / 1024;
    let kind;
    if (name === '[heap]') kind = 'heap';
    else if (/memfd:|^\/dev\/shm|SYSV/.test(name)) kind = 'shm';
    else if (name !== '' && !name.startsWith('[')) kind = 'file';
    else if (name.startsWith('[') && name !== '[anon]' && !name.startsWith('[anon:')) kind = 'other';
    else if (perms.includes('x')) kind = 'jit';
    else {
      const size = field('Size') / 1024;
      kind = size < 1 ? 'small' : size < 4 ? 'middle' : 'large';
    }
    kinds[kind] += pss;
  }
  return { processes, kinds };
}

export function censusLine({ processes, kinds }) {
  const m = (v) => v.toFixed(0);
  const procs = processes.map((p) => `${p.name} ${m(p.pss)}`).join(', ');
  return (
    `tree PSS: ${procs}; largest by kind: heap ${m(kinds.heap)}, anon < 1 MiB ${m(kinds.small)}, ` +
    `1-4 MiB ${m(kinds.middle)}, >= 4 MiB ${m(kinds.large)}, code ${m(kinds.jit)}, shm ${m(kinds.shm)}, ` +
    `files ${m(kinds.file)}, other ${m(kinds.other)}`
  );
}
