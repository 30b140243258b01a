// marqplay's web page in Debian's chromium, opened from file://: what it
// shows against libvterm, its pace on a clock of the test's own, its
// controls, and pages made from streams and titles that try to break out
// of their places.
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
  const [cols, rows] = await page.evaluate(() => [marqplay.terminal.cols, marqplay.terminal.rows]);
  return web.vtermCells(input, ['--screen=pc', `--size=${cols}x${rows}`]);
}

// Plays a page to its end at no waiting and gives its screen.
async function playedToTheEnd(page) {
  await page.evaluate(() => {
    marqplay.setSpeed(0);
    marqplay.tick();
  });
  return web.xtermCells(page);
}

function assertSameScreen(actual, expected, what) {
  const differences = web.screenDifferences(actual, expected);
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
    // Drawn by the WebGL renderer, whose own glyphs draw the blocks.
    assert.equal(await opened.page.$$eval('#screen canvas', (c) => c.length > 0), true, name + ': WebGL');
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
    assert.ok(state.written > written, `the terminal's bytes grow at ${ms} ms`);
    written = state.written;
  }
  let state = await at(0);
  assert.equal(state.total, stretch1 + stretch2 + 400 * 10000 / 9600);
  assert.equal(state.playing, false, 'the end');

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
  const firstRow = async () => (await web.xtermCells(page)).rows[0].map((c) => c[0]).join('').trimEnd();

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
      const written = await page.evaluate(async () => {
        const term = marqplay.terminal;
        const write = term.write.bind(term);
        let bytes = '';
        term.write = (data, done) => {
          if (data instanceof Uint8Array) data.forEach((b) => { bytes += String.fromCharCode(b); });
          return write(data, done);
        };
        marqplay.restart();
        marqplay.setSpeed(0);
        marqplay.tick();
        await marqplay.settled();
        return btoa(bytes);
      });
      const options = ['--encoding=' + encoding, '--screen=pc'];
      assert.equal(written, web.terminalBytes(artFile, options).toString('base64'), what + ': the bytes played');
      assert.equal(await page.title(), title);
      assert.equal(await page.$eval('#title', (h) => h.textContent), title);
      assertSameScreen(await web.xtermCells(page), web.vtermCells(artFile, options), what);
      assertQuiet(opened, what);
      await page.close();
    }
  }
});

test('the whole grid fits the window, as large as it has room for', async () => {
  const input = path.join(dir, 'wide.txt');
  fs.writeFileSync(input, 'x'.repeat(80 * 25));
  const opened = await web.open(browser, web.marqplayPage(dir, 'wide', [input]), {width: 640, height: 900});
  const {page} = opened;
  const grid = () => page.evaluate(() => {
    const r = document.querySelector('.xterm-screen').getBoundingClientRect();
    return {width: r.width, height: r.height, cols: marqplay.terminal.cols, rows: marqplay.terminal.rows,
      font: marqplay.terminal.options.fontSize, window: window.innerWidth};
  });
  const resized = async (width, height) => {
    await page.setViewport({width, height});
    await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    return grid();
  };
  let g = await grid();
  assert.equal(g.cols, 80);
  assert.equal(g.rows, 25);
  assert.ok(g.width <= 640 - 16 && g.width > 0.85 * (640 - 16), `80 columns across 640 pixels: ${g.width}`);
  const small = g.font;
  g = await resized(1600, 1200);
  assert.ok(g.font > 2 * small, `a larger font in a larger window: ${g.font} after ${small}`);
  assert.ok(g.width <= 1600 - 16);
  g = await resized(320, 900);
  assert.equal(g.cols, 80);
  assert.ok(g.width <= 320 - 16, `80 columns across 320 pixels: ${g.width}`);
  assertQuiet(opened, 'wide');
  await page.close();
});

// With MARQUIL_WEB_PICTURE set (scripts/web-picture.sh sets it), the
// README's picture of the page: the end of the sample's recording in drop
// mode at 9600 baud, as the README's example makes it.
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
