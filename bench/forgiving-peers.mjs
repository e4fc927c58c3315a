// The forgiving search's query set run through three general-purpose
// search libraries, for comparison only (never part of the product):
// MiniSearch, Fuse.js and FlexSearch, installed at bench time. Reads the
// tables kesto_forgiving_bench --out writes; prints, per library and kind of
// query, how often the record meant is among the first 10 and first (or one
// the query cannot tell from it), and the median time of a query.
//   node bench/forgiving-peers.mjs TABLES_DIR NODE_MODULES_DIR [FUSE_PER_KIND]
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import path from 'node:path';
import { performance } from 'node:perf_hooks';

const [tables, modules, fusePerKindArg] = process.argv.slice(2);
const fusePerKind = Number(fusePerKindArg ?? 10);  // Fuse.js takes a good part of a second a query
const require = createRequire(path.join(path.resolve(modules), 'x.js'));
const MiniSearch = require('minisearch');
const Fuse = require('fuse.js');
const FlexSearch = require('flexsearch');

const lines = (file) => readFileSync(path.join(tables, file), 'utf8').split('\n').filter((l) => l.length);
const records = lines('records.tsv').map((l) => {
  const [id, name, phone, address] = l.split('\t');
  return { id: Number(id), name, phone, address };
});
const queries = lines('queries.tsv').map((l) => {
  const [kind, record, equivalents, text] = l.split('\t');
  return { kind, record: Number(record), equivalents: new Set(equivalents.split(',').map(Number)), text };
});

const mini = new MiniSearch({ fields: ['name', 'phone', 'address'], idField: 'id' });
mini.addAll(records);
const fuse = new Fuse(records, { keys: ['name', 'phone', 'address'], threshold: 0.4, ignoreLocation: true });
const flex = new FlexSearch.Document({ document: { id: 'id', index: ['name', 'phone', 'address'] }, tokenize: 'forward' });
for (const r of records) flex.add(r);

const libraries = [
  { name: 'MiniSearch (fuzzy 0.2, prefix)', run: (q) => mini.search(q, { fuzzy: 0.2, prefix: true }).map((h) => h.id) },
  { name: 'Fuse.js (threshold 0.4, any place)', run: (q) => fuse.search(q).map((h) => h.item.id), perKind: fusePerKind },
  {
    name: 'FlexSearch (forward)',
    run: (q) => {
      const seen = new Set();
      for (const field of flex.search(q, { limit: 1000 })) for (const id of field.result) seen.add(id);
      return [...seen];
    },
  },
];

const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return s.length ? s[Math.floor(s.length / 2)] : 0; };
const pct = (part, whole) => (whole ? (100 * part / whole).toFixed(1) + ' %' : '-');

for (const lib of libraries) {
  const kinds = new Map();
  const taken = new Map();
  for (const q of queries) {
    const n = taken.get(q.kind) ?? 0;
    if (lib.perKind !== undefined && n >= lib.perKind) continue;
    taken.set(q.kind, n + 1);
    const start = performance.now();
    const ids = lib.run(q.text);
    const ms = performance.now() - start;
    const t = kinds.get(q.kind) ?? { count: 0, inTen: 0, firstOrEqual: 0, ms: [] };
    t.count++;
    t.inTen += ids.slice(0, 10).includes(q.record) ? 1 : 0;
    t.firstOrEqual += ids.length && q.equivalents.has(ids[0]) ? 1 : 0;
    t.ms.push(ms);
    kinds.set(q.kind, t);
  }
  console.log(`\n${lib.name}\n\n| kind | queries | in the first 10 | first, or one it cannot be told from | median ms |`);
  console.log('|---|---|---|---|---|');
  const all = { count: 0, inTen: 0, firstOrEqual: 0, ms: [] };
  for (const [kind, t] of kinds) {
    console.log(`| ${kind} | ${t.count} | ${pct(t.inTen, t.count)} | ${pct(t.firstOrEqual, t.count)} | ${median(t.ms).toFixed(3)} |`);
    all.count += t.count; all.inTen += t.inTen; all.firstOrEqual += t.firstOrEqual; all.ms.push(...t.ms);
  }
  console.log(`| all | ${all.count} | ${pct(all.inTen, all.count)} | ${pct(all.firstOrEqual, all.count)} | ${median(all.ms).toFixed(3)} |`);
}
