// The browser tests' helpers: Debian's chromium, headless, with a fresh
// profile in a temporary folder of the test's own; pages made by marqplay
// and opened from file://; libvterm's screen and the pictures' painter for
// the same stream, from the page tool.
'use strict';

const {execFileSync} = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const {pathToFileURL} = require('node:url');
const puppeteer = require('puppeteer-core');

// The browser: $CHROMIUM, else chromium on the PATH.
function chromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const file = path.join(dir, name);
      if (fs.existsSync(file)) return file;
    }
  }
  throw new Error('no chromium on the PATH: install it, or name it in $CHROMIUM');
}
const PAGE_TOOL = process.env.PAGE_TOOL;
const MARQPLAY = process.env.MARQPLAY;

// A temporary folder, removed when the tests end. Always under /tmp, never
// $TMPDIR: MARQUIL runs from it, and a "/d" or "/f" anywhere in its path
// would turn a mode on.
function tempDir() {
  const dir = fs.mkdtempSync(path.join('/tmp', 'marqplay-web-'));
  process.on('exit', () => fs.rmSync(dir, {recursive: true, force: true}));
  return dir;
}

async function launch(dir) {
  const args = [
    '--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--user-data-dir=' + path.join(dir, 'profile'),
  ];
  // Chromium's sandbox does not run as root (CI runs the tests as root).
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({executablePath: chromium(), headless: true, args, userDataDir: path.join(dir, 'profile')});
}

// Makes a page with marqplay --html: `args` are its words after it.
function marqplayPage(dir, name, args) {
  const out = path.join(dir, name + '.html');
  execFileSync(MARQPLAY, ['--html=' + out, ...args], {cwd: dir, input: ''});
  return out;
}

// What the page tool makes of a stream for the terminal.
function terminalBytes(input, options = []) {
  return execFileSync(PAGE_TOOL, ['terminal', input, ...options], {maxBuffer: 64 << 20});
}

// A file's SAUCE record with a title: the end-of-file mark and 128 bytes.
// `fields` may give the author, group, date (CCYYMMDD), width, height,
// TFlags and font name.
function sauceRecord(title, fields = {}) {
  const record = Buffer.alloc(129, 0);
  record[0] = 0x1a;
  record.write('SAUCE00', 1, 'latin1');
  record.write(title.padEnd(35, ' ').slice(0, 35), 8, 'latin1');
  record.write((fields.author || '').padEnd(20, ' ').slice(0, 20), 43, 'latin1');
  record.write((fields.group || '').padEnd(20, ' ').slice(0, 20), 63, 'latin1');
  record.write((fields.date || '').padEnd(8, ' ').slice(0, 8), 83, 'latin1');
  record[95] = 1;  // a character stream
  record[96] = 1;  // ANSi
  record.writeUInt16LE(fields.width || 0, 97);
  record.writeUInt16LE(fields.height || 0, 99);
  record[106] = fields.flags || 0;
  record.write(fields.font || '', 107, 'latin1');
  return record;
}

// libvterm's screen for the stream the page plays.
function vtermCells(input, options = []) {
  return JSON.parse(execFileSync(PAGE_TOOL, ['cells', input, ...options], {maxBuffer: 64 << 20}).toString());
}

// Opens a page from the disk in a new tab, and keeps what it asked for,
// what it said on the console, and its errors.
async function open(browser, file, {javascript = true, width = 1024, height = 768} = {}) {
  const page = await browser.newPage();
  const seen = {requests: [], errors: [], dialogs: []};
  page.on('request', (r) => seen.requests.push(r.url()));
  page.on('pageerror', (e) => seen.errors.push(String(e)));
  page.on('console', (m) => {
    if (m.type() === 'error') seen.errors.push(m.text());
  });
  page.on('dialog', async (d) => {
    seen.dialogs.push(d.message());
    await d.dismiss();
  });
  await page.setJavaScriptEnabled(javascript);
  await page.setViewport({width, height});
  await page.goto(pathToFileURL(file).href, {waitUntil: 'load'});
  if (javascript) await page.waitForFunction(() => window.marqplay !== undefined);
  return {page, seen, url: pathToFileURL(file).href};
}

// Puts the page's player on a clock of the test's own, at 0 ms, from the
// start of a new pass; `at(ms)` then moves the clock and lets the page
// write what is due.
async function testClock(page) {
  await page.evaluate(() => {
    window.testNow = 0;
    marqplay.useClock(() => window.testNow);
    marqplay.restart();
  });
  return async (ms) => page.evaluate(async (ms) => {
    window.testNow = ms;
    marqplay.tick();
    await marqplay.settled();
    return marqplay.state();
  }, ms);
}

// The characters of code page 437's glyphs, as the PC's screen shows them.
let glyphCharacters = null;
function glyphs() {
  if (!glyphCharacters) glyphCharacters = JSON.parse(execFileSync(PAGE_TOOL, ['glyphs']).toString());
  return glyphCharacters;
}

// The page's grid, in the page tool's form: a cell's glyph as its
// character, its colours as indexes (the page shows the bright ones for
// bold), no cursor (the page draws none).
async function pageCells(page) {
  const grid = await page.evaluate(() => marqplay.cells());
  const characters = glyphs();
  return {rows: grid.rows.map((row) => row.map(([glyph, fg, bg, blink]) =>
    [characters[glyph], fg, bg, false, false, blink, false]))};
}

// The text of a row of the page's grid, without the spaces at its end.
async function rowText(page, y) {
  return (await pageCells(page)).rows[y].map((c) => c[0]).join('').trimEnd();
}

// The pictures' painter's pixels for a stream: {width, height, pixels},
// each pixel a colour from 0 to 15.
function painted(input, options) {
  const out = execFileSync(PAGE_TOOL, ['picture', input, ...options], {maxBuffer: 256 << 20});
  const end = out.indexOf(10);
  const [width, height] = out.subarray(0, end).toString().split(' ').map(Number);
  return {width, height, pixels: out.subarray(end + 1)};
}

// A cell as it shows in the PC's colours: the default ones are light grey
// on black, and bold makes a dull foreground bright (the page draws no
// bold font). The foreground of a blank cell with no underline and no
// inverse shows nowhere, blinking or not. (libvterm gives the cells that
// erasing and deleting bring in the pen's foreground and blink, the page's
// grid only its background.)
function shown(cell) {
  if (!cell) return cell;
  let [text, fg, bg, bold, underline, blink, inverse] = cell;
  if (fg === 'default') fg = 7;
  if (bg === 'default') bg = 0;
  if (bold && typeof fg === 'number' && fg < 8) fg += 8;
  if (text === ' ' && !underline && !inverse) [fg, blink] = [null, false];
  return [text, fg, bg, false, underline, blink, inverse];
}

// The differences between two screens, at most `most` of them, for a
// message that shows where they are.
function screenDifferences(actual, expected, most = 10) {
  const out = [];
  if (actual.cursor && String(actual.cursor) !== String(expected.cursor)) {
    out.push(`cursor ${actual.cursor} != ${expected.cursor}`);
  }
  for (let y = 0; y < expected.rows.length && out.length < most; y++) {
    for (let x = 0; x < expected.rows[y].length && out.length < most; x++) {
      const a = JSON.stringify(shown(actual.rows[y] && actual.rows[y][x]));
      const e = JSON.stringify(shown(expected.rows[y][x]));
      if (a !== e) out.push(`row ${y + 1} column ${x + 1}: ${a} != ${e}`);
    }
  }
  return out;
}

// A picture that marqplay writes (--png, --gif) with `args`, as Pillow
// reads it (Debian's, python3-pil): {width, height, pixels}, each pixel
// 0xRRGGBB. For a GIF, the
// frame that shows `ms` after the start.
function marqplayPicture(dir, kind, args, ms) {
  const out = path.join(dir, 'picture.' + kind);
  execFileSync(MARQPLAY, [`--${kind}=${out}`, ...args], {cwd: dir, input: ''});
  const read = execFileSync('/usr/bin/python3', [path.join(__dirname, 'picture_pixels.py'), out,
    ...(ms === undefined ? [] : [String(ms)])], {maxBuffer: 256 << 20});
  const end = read.indexOf(10);
  const [width, height] = read.subarray(0, end).toString().split(' ').map(Number);
  const pixels = new Uint32Array(width * height);
  for (let i = 0, at = end + 1; i < pixels.length; i++, at += 3) {
    pixels[i] = read[at] << 16 | read[at + 1] << 8 | read[at + 2];
  }
  return {width, height, pixels};
}

module.exports = {
  tempDir, launch, marqplayPage, terminalBytes, sauceRecord, vtermCells, open, testClock, glyphs, pageCells, rowText,
  painted, marqplayPicture, screenDifferences,
};
