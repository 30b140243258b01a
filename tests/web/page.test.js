// marqplay's web page in Debian's chromium, opened from file://: its grid
// against libvterm and its canvas against the pictures' painter, its pace
// on a clock of the test's own, its controls, seeking and the playlist,
// and pages made from streams and titles that try to break out of their
// places.
'use strict';

const {test, before, after} = require('node:test');
const assert = require('node:assert/strict');
const {execFileSync} = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const web = require('./browser.js');

const dir = web.tempDir();
let browser;

before(async () => {
  browser = await web.launch(dir);
});
after(async () => {
  if (browser) await browser.close();
});

// MARQUIL's recordings of the bundled sample, made with a copy of the
// program in the test's folder and relative names, so that no slash in a
// path turns /F or /D on. No terminal, and a pipe for standard input.
function recordings() {
  const bin = path.join(dir, 'bin');
  fs.mkdirSync(bin, {recursive: true});
  const marquil = path.join(bin, 'marquil');
  fs.copyFileSync(process.env.MARQUIL, marquil);
  fs.chmodSync(marquil, 0o755);
  fs.copyFileSync(path.join(process.env.MARQUIL_SOURCE_DIR, 'sample', 'marquil.txt'), path.join(dir, 'sample.txt'));
  const modes = {plain: [], fancy: ['/F'], drop: ['/D']};
  for (const [name, options] of Object.entries(modes)) {
    execFileSync('setsid', ['-w', marquil, 'sample.txt', name + '.ans', '40', ...options], {cwd: dir, input: ''});
  }
  return Object.keys(modes).map((name) => path.join(dir, name + '.ans'));
}

// libvterm's screen for a file through the PC's screen, at the page's
// size, made apart from the page.
async function modelCells(page, input) {
  const grid = await page.evaluate(() => marqplay.cells());
  return web.vtermCells(input, ['--screen=pc', `--size=${grid.columns}x${grid.rows.length}`]);
}

// Plays a page to its end at no waiting (the stream's own speeds too) and
// gives its screen.
async function playedToTheEnd(page) {
  await page.evaluate(() => {
    marqplay.setSpeed(0);
    marqplay.seek(marqplay.state().total);
  });
  return web.pageCells(page);
}

// libvterm's cells as the PC's font shows them: a character that has no
// glyph in code page 437 as '?'.
function asGlyphs(screen) {
  const known = new Set(web.glyphs());
  return {...screen, rows: screen.rows.map((row) => row.map((cell) => cell &&
    [known.has(cell[0]) ? cell[0] : '?', ...cell.slice(1)]))};
}

// A terminal joins a character of no width to the one it printed before
// it, where the PC gives it a cell of its own, a '?': the cell that holds
// it joined and the cell after it are left out of both screens.
function withoutJoined(actual, expected) {
  const out = {actual: {...actual, rows: actual.rows.map((row) => row.slice())},
    expected: {...expected, rows: expected.rows.map((row) => row.slice())}};
  expected.rows.forEach((row, y) => row.forEach(([text], x) => {
    if ([...text].length < 2) return;
    for (const screen of [out.actual, out.expected]) {
      for (const at of [x, x + 1]) if (screen.rows[y] && at < screen.rows[y].length) screen.rows[y][at] = null;
    }
  }));
  return out;
}

function assertSameScreen(actual, expected, what) {
  const compared = withoutJoined(actual, expected);
  const differences = web.screenDifferences(compared.actual, asGlyphs(compared.expected));
  assert.deepEqual(differences, [], what + ': the page and libvterm differ');
}

function assertQuiet(opened, what) {
  assert.deepEqual(opened.seen.requests, [opened.url], what + ': requests');
  assert.deepEqual(opened.seen.errors, [], what + ': errors');
  assert.deepEqual(opened.seen.dialogs, [], what + ': dialogs');
}

// The PC screen's own fixtures of art: wraps and scrolls, moves and
// edits, colours, the low bytes' glyphs, byte 26, UTF-8, speed codes.
function fixtures() {
  const folder = path.join(process.env.MARQUIL_SOURCE_DIR, 'tests', 'fuzz', 'corpus-pc-screen');
  return fs.readdirSync(folder).sort().map((name) => path.join(folder, name));
}

test('MARQUIL recordings and art show what libvterm shows through the PC\'s screen, and ask for nothing', async () => {
  for (const input of recordings().concat(fixtures())) {
    const name = path.basename(input, path.extname(input));
    const opened = await web.open(browser, web.marqplayPage(dir, name, [input]));
    const cells = await playedToTheEnd(opened.page);
    assertSameScreen(cells, await modelCells(opened.page, input), name);
    if (input.startsWith(dir)) {
      // MARQUIL's streams keep inside 80 by 25: through the PC's screen
      // they show as they are.
      assert.equal(await opened.page.title(), name + '.ans');
      assertSameScreen(cells, web.vtermCells(input), name + ' as it is');
    }
    assertQuiet(opened, name);
    await opened.page.close();
  }
});

test('the bytes written by each moment follow the speed, the chosen one and the stream\'s own', async () => {
  // 2000 bytes of the line: from the page's speed (9600 baud, 0.96 bytes a
  // ms), a speed code at the end of byte 1000 sets 2400 baud, one at the
  // end of byte 1500 no waiting, and one at the end of byte 1600 9600
  // baud again. The first 20 are code page 437 blocks.
  const code = (n) => Buffer.from(`\x1b[0;${n}*r`);  // 7 bytes
  const input = path.join(dir, 'paced.ans');
  fs.writeFileSync(input, Buffer.concat([Buffer.alloc(20, 0xdb), Buffer.alloc(973, 'x'), code(4),
    Buffer.alloc(493, 'y'), code(0), Buffer.alloc(93, 'z'), code(6), Buffer.alloc(400, 'w')]));
  const opened = await web.open(browser, web.marqplayPage(dir, 'paced', ['-b', '9600', input]));
  const {page} = opened;
  const at = await web.testClock(page);
  const stretch1 = 1000 * 10000 / 9600;  // ms
  const stretch2 = 500 * 10000 / 2400;
  const moments = [
    // [ms, bytes of the line begun]: byte k goes out k * 10 / baud s in.
    [0, 1], [10, 10], [1000, 961], [1041, 1000],
    [stretch1 + 1000, 1000 + 240 + 1], [stretch1 + stretch2 + 100, 1600 + 96 + 1],
    [stretch1 + stretch2 + 10000, 2000],
  ];
  let written = 0;
  for (const [ms, line] of moments) {
    const state = await at(ms);
    assert.equal(state.line, line, `at ${ms} ms`);
    assert.ok(state.written > written, `the operations applied grow at ${ms} ms`);
    written = state.written;
  }
  let state = await at(0);
  assert.equal(state.total, stretch1 + stretch2 + 400 * 10000 / 9600);
  assert.equal(state.playing, false, 'the end');
  // The last byte on its time: in the tick at the moment it begins, a
  // byte's time before the end, with the rest of the stream.
  const byteMs = 10000 / 9600;
  await page.evaluate(() => {
    window.testNow = 0;
    marqplay.restart();
  });
  state = await at(state.total - byteMs - 0.01);
  assert.deepEqual([state.line, state.written < state.streamSize], [1999, true], 'just before the last byte');
  state = await at(state.total - byteMs + 0.01);
  assert.deepEqual([state.line, state.written], [2000, state.streamSize], 'the last byte');

  // A speed chosen in the page goes on from the point reached: at 9600
  // baud, 480 bytes in 500 ms; then at 2400, 240 more in 1000 ms. The
  // stream's own speeds stay.
  await page.evaluate(() => {
    window.testNow = 0;
    marqplay.restart();
  });
  state = await at(500);
  assert.equal(state.line, 481);
  await page.evaluate(() => marqplay.setSpeed(2400));
  state = await at(1500);
  assert.equal(state.line, 721);
  assert.equal(await page.$eval('#speed', (s) => s.value), '2400');
  assert.equal(state.total, 3 * stretch2 + 400 * 10000 / 9600);
  assert.equal(await page.$eval('#time', (t) => t.textContent), '0:03 / 0:06');
  assertQuiet(opened, 'paced');
  await page.close();
});

test('pause holds the screen, play goes on, restart and loop start again on a cleared screen', async () => {
  const input = path.join(dir, 'lines.txt');
  fs.writeFileSync(input, 'First line\r\n' + 'y'.repeat(1000) + '\r\nLast line');
  const opened = await web.open(browser, web.marqplayPage(dir, 'lines', ['-b', '9600', input]));
  const {page} = opened;
  const at = await web.testClock(page);
  const firstRow = () => web.rowText(page, 0);

  assert.equal((await at(100)).line, 97);
  await page.evaluate(() => marqplay.pause());
  assert.equal(await page.$eval('#play', (b) => b.textContent), 'Play');
  let state = await at(5000);
  assert.equal(state.line, 97, 'no bytes while paused');
  assert.equal(state.playing, false);
  await page.evaluate(() => marqplay.play());
  assert.equal((await at(5100)).line, 97 + 96, 'play goes on from where it stopped');
  assert.equal(await page.$eval('#play', (b) => b.textContent), 'Pause');

  // The keyboard: the space bar pauses and plays, wherever the focus is but
  // on a control; Tab reaches the controls, and a button works by key.
  await page.keyboard.press('Space');
  assert.equal((await page.evaluate(() => marqplay.state())).playing, false);
  await page.keyboard.press('Space');
  assert.equal((await page.evaluate(() => marqplay.state())).playing, true);
  const order = [];
  for (let i = 0; i < 4; i++) {
    await page.keyboard.press('Tab');
    order.push(await page.evaluate(() => document.activeElement.id));
  }
  assert.deepEqual(order, ['play', 'restart', 'loop', 'speed']);
  await page.focus('#play');
  await page.keyboard.press('Enter');
  assert.equal((await page.evaluate(() => marqplay.state())).playing, false);

  await page.evaluate(() => {
    window.testNow = 6000;
    marqplay.restart();
  });
  state = await at(6000);
  assert.equal(state.playing, true);
  assert.equal(state.line, 1);
  assert.equal(await firstRow(), 'F', 'restart clears the screen');

  await page.evaluate(() => marqplay.setLoop(true));
  assert.equal(await page.$eval('#loop', (c) => c.checked), true);
  state = await at(6000 + state.total - 1);
  assert.equal(await firstRow(), 'First line');
  const passes = state.passes;
  state = await at(6000 + state.total + 20);
  assert.equal(state.passes, passes + 1, 'the loop starts a new pass at the end');
  assert.equal(state.line, 20);
  assert.equal(await firstRow(), 'First line'.slice(0, 10));
  state = await at(6000 + 2 * state.total + 5);
  assert.equal(state.passes, passes + 2);
  assert.equal(await firstRow(), 'First');
  // Restarted while it plays, it goes on in frames of its own: the clock
  // moved, and no tick asked for.
  assert.equal(state.playing, true);
  const restarted = await page.evaluate(() => {
    marqplay.restart();
    window.testNow += 100;
    return marqplay.state().written;
  });
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  state = await page.evaluate(() => marqplay.state());
  assert.deepEqual([state.line, state.written > restarted], [97, true], 'a restart while playing goes on');
  assertQuiet(opened, 'lines');
  await page.close();
});

test('a stream and a title that look like markup play exactly, and none of it becomes markup', async () => {
  // What the page is made of, scripts off: the same for every page.
  const elements = async (file) => {
    const opened = await web.open(browser, file, {javascript: false});
    const tags = await opened.page.evaluate(() => Array.from(document.querySelectorAll('*'), (e) =>
      e.tagName + (e.id ? '#' + e.id : '')).join(' '));
    await opened.page.close();
    return tags;
  };
  const empty = path.join(dir, 'empty.txt');
  fs.writeFileSync(empty, 'x');
  const plain = await elements(web.marqplayPage(dir, 'empty', [empty]));

  const art = Buffer.concat([
    Buffer.from('</script><script>alert(1)</script></SCRIPT <!-- <title>'),
    Buffer.from([0, 0, 0x0d, 0x0a]), Buffer.from('\x1b[1;31mred\x1b[0m ]]> &amp; '),
    Buffer.from([0xff, 0xfe, 0xc3, 0x28, 0xe2, 0x96, 0x88, 0xdb, 0x80]), Buffer.from('\r\nend'),
  ]);
  const artFile = path.join(dir, 'bad.art');
  fs.writeFileSync(artFile, art);
  // The title from a SAUCE record, and from a file's name.
  const sauceTitle = '</title><b>"Art" & \'q\'</b>';
  fs.writeFileSync(path.join(dir, 'sauce.ans'), Buffer.concat([art, web.sauceRecord(sauceTitle)]));
  const named = 'a<b>&"c\'.ans';
  fs.writeFileSync(path.join(dir, named), art);
  for (const [input, title] of [['sauce.ans', sauceTitle], [named, named]]) {
    for (const encoding of ['utf8', 'cp437']) {
      const what = `${input}, ${encoding}`;
      const file = web.marqplayPage(dir, 'bad-' + encoding, ['-e', encoding, input]);
      assert.equal(await elements(file), plain, what + ': the elements');

      const opened = await web.open(browser, file);
      const {page} = opened;
      await playedToTheEnd(page);
      const options = ['--encoding=' + encoding, '--screen=pc'];
      assert.equal(await page.title(), title);
      assert.equal(await page.$eval('#title', (h) => h.textContent), title);
      assertSameScreen(await web.pageCells(page), web.vtermCells(artFile, options), what);
      assertQuiet(opened, what);
      await page.close();
    }
  }
});

test('the picture fits the window, scaled by a whole number where one fits', async () => {
  const input = path.join(dir, 'wide.txt');
  fs.writeFileSync(input, 'x'.repeat(80 * 25));
  const opened = await web.open(browser, web.marqplayPage(dir, 'wide', [input]), {width: 640, height: 900});
  const {page} = opened;
  const picture = () => page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    const r = canvas.getBoundingClientRect();
    return {width: r.width, height: r.height, pixels: canvas.width, rows: canvas.height,
      smoothing: getComputedStyle(canvas).imageRendering};
  });
  const resized = async (width, height) => {
    await page.setViewport({width, height});
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    return picture();
  };
  let p = await picture();
  assert.deepEqual([p.pixels, p.rows], [640, 400], '80 by 25 cells of 8 by 16 pixels');
  assert.equal(p.smoothing, 'pixelated');
  assert.ok(p.width <= 640 - 16 && p.width > 0.85 * (640 - 16), `80 columns across 640 pixels: ${p.width}`);
  for (const [width, height, scale] of [[1600, 1200, 2], [1600, 420, null], [1400, 1000, 2], [1000, 700, 1]]) {
    p = await resized(width, height);
    if (scale) assert.deepEqual([p.width, p.height], [640 * scale, 400 * scale], `${width} by ${height}`);
    else assert.ok(p.height < 400 && Math.abs(p.width / p.height - 1.6) < 0.01, `a fraction where no whole number fits: ${p.height}`);
    assert.ok(p.width <= width - 16, `${width} by ${height}: ${p.width}`);
  }
  p = await resized(320, 900);
  assert.ok(p.width <= 320 - 16 && p.width > 0.85 * (320 - 16), `80 columns across 320 pixels: ${p.width}`);
  assertQuiet(opened, 'wide');
  await page.close();
});

// The page's canvas at one pixel a pixel, as colours 0 to 15 of its
// palette (null for a pixel of no colour of it).
async function canvasColours(page) {
  const {width, height, data, palette} = await page.evaluate(() => ({
    ...marqplay.pixels(), palette: JSON.parse(document.getElementById('marqplay-settings').textContent).palette,
  }));
  const index = new Map(palette.map((hex, i) => [parseInt(hex.slice(1), 16), i]));
  const pixels = new Uint8Array(width * height);
  for (let i = 0; i < width * height; i++) {
    const rgb = data[4 * i] << 16 | data[4 * i + 1] << 8 | data[4 * i + 2];
    pixels[i] = index.has(rgb) ? index.get(rgb) : 255;
  }
  return {width, height, pixels};
}

// The pictures' painter's pixels for what the page plays, with the page's
// size and drawing settings.
async function painterPixels(page, input, extra = []) {
  const file = await page.evaluate(() => {
    const f = JSON.parse(document.querySelector('script.marqplay-file').textContent);
    return {...f, rows: marqplay.cells().rows.length, blinkShown: marqplay.state().blinkShown};
  });
  const font = {'vga': 'IBM VGA', 'vga50': 'IBM VGA50', 'ega': 'IBM EGA', 'ega43': 'IBM EGA43'}[file.font.split('-')[0]];
  return web.painted(input, [`--size=${file.columns}x${file.rows}`, `--spacing=${file.spacing}`,
    `--aspect=${file.aspect}`, `--font=${font}`, `--blink=${file.blinkShown ? 'shown' : 'hidden'}`, ...extra]);
}

function assertSamePixels(actual, expected, what) {
  assert.deepEqual([actual.width, actual.height], [expected.width, expected.height], what + ': the size');
  let first = -1;
  let count = 0;
  for (let i = 0; i < expected.pixels.length; i++) {
    if (actual.pixels[i] !== expected.pixels[i]) {
      if (first < 0) first = i;
      count++;
    }
  }
  const at = first < 0 ? '' : ` (the first at ${first % expected.width}, ${Math.floor(first / expected.width)})`;
  assert.equal(count, 0, `${what}: ${count} pixels differ from the painter's${at}`);
}

// Art that shows the drawing rules: line drawing that joins in the 9th
// column, blocks, bright and blinking colours, on more rows than a screen.
function drawingArt(rows) {
  const parts = ['\x1b[0;1;33;44m\xda\xc4\xc4\xbf \x1b[5;31mblink\x1b[0m \xb0\xb1\xb2\xdb MW\r\n'];
  for (let row = 1; row < rows; row++) parts.push(`\x1b[${31 + row % 7}m\xb3${String(row).padStart(3)} \xc3\xc5\xb4\r\n`);
  return Buffer.from(parts.join(''), 'latin1');
}

test('the canvas at one pixel a pixel is what the pictures\' painter draws, in each font width and aspect', async () => {
  const cases = [];
  for (const input of recordings().concat(fixtures())) cases.push({name: path.basename(input), input, options: []});
  // TFlags: bit 0 iCE, bits 1-2 the letter spacing (10: 9 pixels), bits
  // 3-4 the aspect (01: DOS); a piece taller than the screen is drawn whole.
  for (const [name, flags, height] of [['eight', 0, 25], ['nine', 4, 25], ['dos', 8, 25], ['ice-nine-dos', 13, 25],
    ['tall', 4, 40]]) {
    const input = path.join(dir, name + '.ans');
    fs.writeFileSync(input, Buffer.concat([drawingArt(height), web.sauceRecord(name, {width: 80, height, flags})]));
    cases.push({name, input, options: height > 25 ? ['--canvas=1'] : []});
  }
  for (const {name, input, options} of cases) {
    const opened = await web.open(browser, web.marqplayPage(dir, 'pixels-' + name, [input]));
    const {page} = opened;
    await playedToTheEnd(page);
    await page.evaluate(() => marqplay.pause());
    assertSamePixels(await canvasColours(page), await painterPixels(page, input, options), name);
    assertQuiet(opened, name);
    await page.close();
  }
});

test('blinking cells show for 16 frames of 70 Hz and hide for 16; iCE cells do not blink', async () => {
  const blinkMs = 16 * 1000 / 70;
  for (const [name, flags] of [['blinking', 0], ['ice', 1]]) {
    const input = path.join(dir, name + '.ans');
    fs.writeFileSync(input, Buffer.concat([drawingArt(3), web.sauceRecord(name, {width: 80, height: 25, flags})]));
    const opened = await web.open(browser, web.marqplayPage(dir, name, ['-b', '0', input]));
    const {page} = opened;
    const at = await web.testClock(page);
    const seen = [];
    for (const ms of [30, blinkMs - 1, blinkMs + 1, 2 * blinkMs - 1, 2 * blinkMs + 1, 3 * blinkMs + 1]) {
      const state = await at(ms);
      const pixels = await canvasColours(page);
      // "blink", in bright red, is in columns 6 to 10 of the first row.
      let ink = false;
      for (let y = 0; y < 16; y++) ink ||= pixels.pixels.slice(y * 640 + 5 * 8, y * 640 + 10 * 8).includes(9);
      seen.push([state.blinkShown, ink]);
    }
    const expected = name === 'ice' ? Array(6).fill([true, true]) : [[true, true], [true, true], [false, false],
      [false, false], [true, true], [false, false]];
    assert.deepEqual(seen.map(([shown, ink]) => name === 'ice' ? [true, ink] : [shown, ink]), expected, name);
    assertQuiet(opened, name);
    await page.close();
  }
});

// The page's canvas at one pixel a pixel, each pixel 0xRRGGBB.
async function canvasRgb(page) {
  const {width, height, data} = await page.evaluate(() => marqplay.pixels());
  const pixels = new Uint32Array(width * height);
  for (let i = 0; i < pixels.length; i++) pixels[i] = data[4 * i] << 16 | data[4 * i + 1] << 8 | data[4 * i + 2];
  return {width, height, pixels};
}

// The page's canvas against a picture of marqplay's: the same width, the
// picture's rows the same, and every row the canvas has below them black
// (a page's canvas view starts with the screen's rows, a PNG with one).
function assertPictureOnCanvas(canvas, picture, what) {
  assert.equal(canvas.width, picture.width, what + ': the width');
  assert.ok(canvas.height >= picture.height, `${what}: ${canvas.height} rows of pixels, the picture ${picture.height}`);
  let first = -1;
  let count = 0;
  for (let i = 0; i < canvas.pixels.length; i++) {
    const expected = i < picture.pixels.length ? picture.pixels[i] : 0;
    if (canvas.pixels[i] !== expected) {
      if (first < 0) first = i;
      count++;
    }
  }
  const at = first < 0 ? '' : ` (the first at ${first % canvas.width}, ${Math.floor(first / canvas.width)})`;
  assert.equal(count, 0, `${what}: ${count} pixels differ from the picture's${at}`);
}

// The five pieces of ansilove's examples, where Debian's package has them.
function ansiloveExamples() {
  const folder = '/usr/share/doc/ansilove/examples';
  if (!fs.existsSync(folder)) return [];
  return fs.readdirSync(folder).sort().flatMap((group) => fs.readdirSync(path.join(folder, group))
    .filter((name) => name.endsWith('.ans')).map((name) => path.join(folder, group, name)));
}

test('played to its end in the canvas view, the canvas is --png\'s picture: fonts, widths, aspects, iCE', async () => {
  // MARQUIL's recordings are for the screen, which the test before this
  // one holds: a PNG's canvas starts with one row, the page's with the
  // screen's, and inserting and deleting lines act down to the last row.
  const cases = [];
  for (const input of fixtures().concat(ansiloveExamples())) cases.push({name: path.basename(input), input});
  for (const [name, flags, height] of [['eight', 0, 25], ['nine', 4, 25], ['dos', 8, 25], ['ice-nine-dos', 13, 25],
    ['tall', 4, 40]]) {
    const input = path.join(dir, 'png-' + name + '.ans');
    fs.writeFileSync(input, Buffer.concat([drawingArt(height), web.sauceRecord(name, {width: 80, height, flags})]));
    cases.push({name, input});
  }
  // The options over the record: a font, and 9 pixels on DOS's aspect.
  cases.push({name: 'options', input: path.join(dir, 'png-eight.ans'),
    options: ['--font=IBM EGA', '--letter-spacing=9', '--aspect=dos']});
  assert.ok(ansiloveExamples().length === 0 || ansiloveExamples().length === 5, 'ansilove\'s five examples');
  for (const {name, input, options = []} of cases) {
    const opened = await web.open(browser, web.marqplayPage(dir, 'png-' + name, ['--view=canvas', ...options, input]));
    const {page} = opened;
    // Played to its end on the test clock, at a time when the blinking
    // cells show, as they do in the picture.
    const at = await web.testClock(page);
    const state = await at(1e9 + 100);
    assert.deepEqual([state.playing, state.written, state.blinkShown], [false, state.streamSize, true], name);
    assertPictureOnCanvas(await canvasRgb(page), web.marqplayPicture(dir, 'png', [...options, input]), name);
    // Shown at the canvas's shape, however it grew.
    const shape = await page.$eval('#canvas', (c) => {
      const r = c.getBoundingClientRect();
      return [r.height / r.width, c.height / c.width];
    });
    assert.ok(Math.abs(shape[0] - shape[1]) < 0.01, `${name}: shown at ${shape[0]}, drawn at ${shape[1]}`);
    assertQuiet(opened, name);
    await page.close();
  }
});

test('a character of no width after a deleted line has a cell of its own, a \'?\', on the canvas as in --png', async () => {
  // "O[", a deleted line, then U+033F, a combining mark: in UTF-8 one
  // character, which the PC's font lacks, in the column that the deletion
  // left the cursor in; in code page 437 its two bytes are two glyphs.
  const input = path.join(dir, 'no-width.txt');
  fs.writeFileSync(input, Buffer.from('O[\x1b[M\u033f'));
  for (const [options, row] of [[[], '  ?'], [['-e', 'utf8'], '  ?'], [['-e', 'cp437'], '  \u2560\u2510']]) {
    const what = options.join(' ') || 'auto';
    const opened = await web.open(browser, web.marqplayPage(dir, 'no-width', [...options, input]));
    const {page} = opened;
    await playedToTheEnd(page);
    await page.evaluate(() => marqplay.pause());
    assert.equal(await web.rowText(page, 0), row, what);
    assertPictureOnCanvas(await canvasRgb(page), web.marqplayPicture(dir, 'png', [...options, input]), what);
    assertQuiet(opened, what);
    await page.close();
  }
});

test('in the canvas view the page scrolls to keep the row being drawn in sight, and ends with the art whole', async () => {
  // 100 rows of 40 bytes, the last without its line end: a SAUCE ANSi
  // taller than the screen, so the view is the canvas, in a window that
  // shows some 15 of them. At 2400 baud a row takes 166.7 ms.
  const rows = 100;
  const lines = [];
  for (let row = 0; row < rows; row++) lines.push(`\x1b[${31 + row % 7}m` + `row ${row} `.padEnd(33, '\xdb'));
  const input = path.join(dir, 'follow.ans');
  fs.writeFileSync(input, Buffer.concat([Buffer.from(lines.join('\r\n'), 'latin1'),
    web.sauceRecord('follow', {width: 80, height: rows})]));
  const opened = await web.open(browser, web.marqplayPage(dir, 'follow', ['-b', '2400', input]), {width: 700, height: 300});
  const {page} = opened;
  const at = await web.testClock(page);
  // Where a row of the art is in the window, in CSS pixels.
  const seen = (row) => page.evaluate((row) => {
    const canvas = document.getElementById('canvas');
    const r = canvas.getBoundingClientRect();
    const scale = r.height / canvas.height;
    return {top: r.top + row * 16 * scale, bottom: r.top + (row + 1) * 16 * scale, window: innerHeight,
      scrollY, canvasRows: canvas.height / 16};
  }, row);
  const inSight = (where, what) => assert.ok(where.top >= -0.5 && where.bottom <= where.window + 0.5,
    `${what}: the row at ${where.top} to ${where.bottom} of a window of ${where.window}`);
  const rowMs = 40 * 10000 / 2400;
  let scrolled = 0;
  // Frames some rows apart, and one that jumps 30 rows.
  for (const ms of [100, 10 * rowMs + 50, 20 * rowMs + 50, 21 * rowMs + 50, 50 * rowMs + 50, 80 * rowMs + 50]) {
    const state = await at(ms);
    const row = Math.floor((state.line - 1) / 40);
    const where = await seen(row);
    inSight(where, `row ${row} at ${ms} ms`);
    assert.equal(where.canvasRows, row + 1, `at ${ms} ms the canvas has the rows drawn so far`);
    assert.ok(where.scrollY >= scrolled, `the page goes down with the drawing at ${ms} ms`);
    scrolled = where.scrollY;
  }
  assert.ok(scrolled > 0, 'the page scrolled');
  // Played to its end in one frame: the canvas as tall as the art, its
  // last row in sight.
  const state = await at(1e9);
  assert.equal(state.playing, false);
  const end = await seen(rows - 1);
  assert.equal(end.canvasRows, rows);
  inSight(end, 'the last row at the end');
  // Started again, the drawing is at the top, and so is the page.
  await page.evaluate(() => marqplay.restart());
  await at(50);
  inSight(await seen(0), 'the first row after a restart');
  assertQuiet(opened, 'follow');
  await page.close();
});

test('paused at a time on the test clock, the canvas is the --gif frame for that time', async () => {
  // At 2500 baud a byte takes 4 ms. A frame at t shows every byte whose
  // last bit has come by then; the page shows a byte from its first bit,
  // so it shows the frame's bytes 4 ms before.
  const byteMs = 4;
  for (const [name, flags] of [['gif-blink', 0], ['gif-nine-dos', 12], ['gif-ice', 13]]) {
    const input = path.join(dir, name + '.ans');
    fs.writeFileSync(input, Buffer.concat([drawingArt(25), web.sauceRecord(name, {width: 80, height: 25, flags})]));
    const opened = await web.open(browser, web.marqplayPage(dir, name, ['-b', '2500', input]));
    const {page} = opened;
    const at = await web.testClock(page);
    const total = (await at(0)).total;
    // Frames mid-way and after the end, away from the blink's turns (every
    // 228.6 ms), which the page reaches 4 ms after the frame.
    for (const ms of [400, 1000, 1800, 2200, Math.ceil(total / 20) * 20 + 100]) {
      await at(ms - byteMs);
      const frame = web.marqplayPicture(dir, 'gif', ['-b', '2500', input], ms);
      assertPictureOnCanvas(await canvasRgb(page), frame, `${name} at ${ms} ms`);
    }
    assertQuiet(opened, name);
    await page.close();
  }
});

test('seeking: the progress bar and the arrow keys go to a point at once, as playing to it shows it', async () => {
  const input = path.join(dir, 'seek.txt');
  const lines = [];
  for (let i = 1; i <= 40; i++) lines.push(`line ${i} `.padEnd(40, String.fromCharCode(96 + i % 26)));
  fs.writeFileSync(input, lines.join('\r\n'));
  const opened = await web.open(browser, web.marqplayPage(dir, 'seek', ['-b', '1200', input]));
  const {page} = opened;
  const at = await web.testClock(page);
  const total = (await at(0)).total;
  // The screen each moment shows, played to.
  const played = {};
  for (const ms of [total / 4, total / 2, total * 0.9]) {
    await page.evaluate(() => {
      window.testNow = 0;
      marqplay.restart();
    });
    await at(ms);
    played[ms] = await web.pageCells(page);
  }
  await page.evaluate(() => marqplay.pause());
  const seekTo = async (ms) => {
    await page.evaluate((ms) => marqplay.seek(ms), ms);
    return page.evaluate(() => marqplay.state());
  };
  for (const ms of [total / 2, total / 4, total * 0.9]) {
    const state = await seekTo(ms);
    assert.equal(state.elapsed, ms);
    assertSameScreen(await web.pageCells(page), played[ms], `seeking to ${ms} ms`);
  }
  // A click at the middle of the progress bar; then the keys, 5 s a press.
  const bar = await page.$eval('#progress', (p) => { const r = p.getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; });
  await page.mouse.click(bar[0] + bar[2] / 2, bar[1] + bar[3] / 2);
  let state = await page.evaluate(() => marqplay.state());
  assert.ok(Math.abs(state.elapsed - total / 2) < total / bar[2] + 1, `a click at the middle: ${state.elapsed} of ${total}`);
  assertSameScreen(await web.pageCells(page), played[total / 2], 'a click at the middle');
  await page.evaluate(() => document.body.focus());
  await page.keyboard.press('ArrowRight');
  const right = (await page.evaluate(() => marqplay.state())).elapsed;
  assert.ok(Math.abs(right - state.elapsed - 5000) < 1, `ArrowRight: ${right}`);
  await page.keyboard.press('ArrowLeft');
  await page.keyboard.press('ArrowLeft');
  state = await page.evaluate(() => marqplay.state());
  assert.ok(Math.abs(state.elapsed - (right - 10000)) < 1, `ArrowLeft: ${state.elapsed}`);
  assert.equal(state.playing, false, 'seeking keeps a paused page paused');
  // A drag: the pointer held from a quarter to the end.
  await page.mouse.move(bar[0] + bar[2] / 4, bar[1] + bar[3] / 2);
  await page.mouse.down();
  await page.mouse.move(bar[0] + bar[2] - 1, bar[1] + bar[3] / 2, {steps: 4});
  await page.mouse.up();
  state = await page.evaluate(() => marqplay.state());
  assert.ok(state.elapsed > 0.95 * total, `dragged to the end: ${state.elapsed}`);
  assertQuiet(opened, 'seek');
  await page.close();
});

test('a playlist: each file with its SAUCE fields or its name, in turn, with N and P, the buttons and --loop', async () => {
  const first = path.join(dir, 'first.ans');
  fs.writeFileSync(first, Buffer.concat([Buffer.from('FIRST'),
    web.sauceRecord('<b>First</b>', {author: 'Ann', group: 'Grp', date: '19960420', width: 80, height: 25})]));
  const second = path.join(dir, 'second.txt');
  fs.writeFileSync(second, 'SECOND');
  const third = path.join(dir, 'third.txt');
  fs.writeFileSync(third, 'THIRD');
  for (const loop of [false, true]) {
    const args = ['-b', '1200', ...(loop ? ['--loop'] : []), first, second, third];
    const opened = await web.open(browser, web.marqplayPage(dir, 'list' + loop, args));
    const {page} = opened;
    assert.equal(await page.title(), '<b>First</b>');
    const entries = await page.$$eval('#playlist button', (b) => b.map((e) => e.textContent));
    assert.deepEqual(entries, ['<b>First</b> — Ann / Grp, 1996-04-20', 'second.txt', 'third.txt']);
    assert.equal(await page.$$eval('#playlist b', (b) => b.length), 0, 'no markup from a title');
    const at = await web.testClock(page);
    await page.evaluate(() => marqplay.select(0));
    const where = async () => [(await page.evaluate(() => marqplay.state())).file, await web.rowText(page, 0)];
    // 5 bytes at 1200 baud take 41.7 ms, 6 take 50 ms: the files follow
    // one another on the line's time.
    // 5 bytes at 1200 baud take 41.7 ms, 6 take 50: the files follow one
    // another on the line's time, and the last ends at 133.3 ms.
    await at(30);
    assert.deepEqual(await where(), [0, 'FIRS']);
    await at(60);
    assert.deepEqual(await where(), [1, 'SEC']);
    assert.equal(await page.$eval('#title', (h) => h.textContent), 'second.txt');
    await at(120);
    assert.deepEqual(await where(), [2, 'THIR']);
    let state = await at(150);
    assert.deepEqual([state.playing, state.file], loop ? [true, 0] : [false, 2],
      'the end of the list ' + (loop ? 'starts it again' : 'stops'));
    assert.equal(await web.rowText(page, 0), loop ? 'FIR' : 'THIRD');
    await page.evaluate(() => marqplay.select(0));
    await page.evaluate(() => document.body.focus());
    await page.keyboard.press('n');
    assert.equal((await where())[0], 1);
    await page.keyboard.press('P');
    await page.keyboard.press('P');
    assert.equal((await where())[0], 2, 'the list goes round');
    await page.click('#next');
    assert.deepEqual(await where(), [0, 'F'], 'a file starts with its first byte');
    await page.click('#previous');
    assert.equal((await where())[0], 2);
    await page.evaluate(() => document.querySelectorAll('#playlist button')[1].click());
    assert.equal((await where())[0], 1);
    assert.equal(await page.$eval('#playlist [aria-current]', (b) => b.textContent), 'second.txt');
    assertQuiet(opened, 'playlist');
    await page.close();
  }
});

// With MARQUIL_WEB_PICTURE set (scripts/web-picture.sh sets it), the
// README's picture of the page: the end of the sample's recording in drop
// mode at 9600 baud, as the README's example makes it.
test('a hidden page pauses and goes on when shown; F and the button go to and from fullscreen', async () => {
  const input = path.join(dir, 'hidden.txt');
  fs.writeFileSync(input, 'x'.repeat(2000));
  const opened = await web.open(browser, web.marqplayPage(dir, 'hidden', ['-b', '1200', input]));
  const {page} = opened;
  const at = await web.testClock(page);
  await at(100);
  const visibility = (hidden) => page.evaluate((hidden) => {
    Object.defineProperty(document, 'hidden', {value: hidden, configurable: true});
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await visibility(true);
  let state = await at(5000);
  assert.deepEqual([state.playing, state.elapsed], [false, 100], 'hidden, it holds where it was');
  await visibility(false);
  state = await at(5100);
  assert.deepEqual([state.playing, state.elapsed], [true, 200], 'shown, it goes on from there');
  const fullscreen = () => page.evaluate(() => document.fullscreenElement !== null);
  await page.evaluate(() => document.body.focus());
  await page.keyboard.press('f');
  await page.waitForFunction(() => document.fullscreenElement !== null);
  await page.keyboard.press('F');
  await page.waitForFunction(() => document.fullscreenElement === null);
  await page.click('#fullscreen');
  assert.ok(await page.waitForFunction(() => document.fullscreenElement !== null) && await fullscreen());
  assertQuiet(opened, 'hidden');
  await page.close();
});

test('the README\'s picture', {skip: !process.env.MARQUIL_WEB_PICTURE}, async () => {
  const input = recordings().find((file) => path.basename(file) === 'drop.ans');
  const opened = await web.open(browser, web.marqplayPage(dir, 'demo', ['-b', '9600', input]), {width: 900, height: 640});
  const {page} = opened;
  const at = await web.testClock(page);
  const state = await at(1e9);
  assert.equal(state.written, state.streamSize);
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  await page.screenshot({path: process.env.MARQUIL_WEB_PICTURE});
  assertQuiet(opened, 'demo');
  await page.close();
});
