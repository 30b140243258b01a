// The web page's start and its last byte, in headless Chromium, with
// puppeteer-core: bench/page-first-frame.sh runs it.
//
//   node page-first-frame.js RUNS PACED NAME PAGE [NAME PAGE]...
//
// Each PAGE (made by marqplay --html) is opened RUNS times, each time in a
// new tab, the pages in turn within each run, so that a change in the
// machine's load falls on all of them alike. For each load it takes, on
// the page's own clock (performance.now(), from the navigation's start):
// the load event, and the first frame drawn, which is the end of the
// rendering step after the page first put pixels on its canvas (a
// requestAnimationFrame, then a task after it). PACED is a page that plays
// at one speed and ends with a cell: after a restart, the frame that draws
// its last byte against the moment that byte begins on the line.
//
// Prints a table of medians, then a line for each target missed ("missed:
// ..."), and exits with 1 when there is one: a first frame later than
// 150 ms after the load event, or a last byte later than one frame of 60.
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const {pathToFileURL} = require('node:url');
const web = require(path.join(__dirname, '..', 'tests', 'web', 'browser.js'));

const FIRST_FRAME_MS = 150;
const FRAME_MS = 1000 / 60;

// Runs in the page before its own script: the time of the first frame
// that shows what the page first paints, as a promise on window.
function markFirstFrame() {
  const proto = CanvasRenderingContext2D.prototype;
  const put = proto.putImageData;
  window.benchFirstFrame = new Promise((resolve) => {
    proto.putImageData = function (...args) {
      proto.putImageData = put;
      requestAnimationFrame(() => setTimeout(() => resolve(performance.now()), 0));
      return put.apply(this, args);
    };
  });
}

// Runs in the page before its own script: every paint's time and how much
// of the stream the page had applied then.
function logPaints() {
  const proto = CanvasRenderingContext2D.prototype;
  const put = proto.putImageData;
  window.benchPaints = [];
  proto.putImageData = function (...args) {
    if (window.marqplay) window.benchPaints.push([performance.now(), window.marqplay.state().written]);
    return put.apply(this, args);
  };
}

async function opened(browser, file, prepare) {
  const page = await browser.newPage();
  await page.setViewport({width: 1024, height: 768});
  await page.evaluateOnNewDocument(prepare);
  await page.goto(pathToFileURL(file).href, {waitUntil: 'load'});
  return page;
}

// One load: {load, frame}, in ms from the navigation's start.
async function firstFrame(browser, file) {
  const page = await opened(browser, file, markFirstFrame);
  const times = await page.evaluate(async () => {
    const frame = await window.benchFirstFrame;
    return {load: performance.getEntriesByType('navigation')[0].loadEventStart, frame};
  });
  await page.close();
  return times;
}

// One pass of the paced page from a restart: how late (ms) the frame that
// drew its last byte was.
async function lastByte(browser, file) {
  const page = await opened(browser, file, logPaints);
  const late = await page.evaluate(async () => {
    const {total, lineSize, streamSize} = marqplay.state();
    // One speed all through: the last byte begins one byte before the end.
    const lastBegins = total * (lineSize - 1) / lineSize;
    window.benchPaints.length = 0;
    const start = performance.now();
    marqplay.restart();
    // (A page that stops drawing is a miss, not a wait without end.)
    while (marqplay.state().playing && performance.now() < start + total + 5000) {
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    const drawn = window.benchPaints.find(([, written]) => written === streamSize);
    return drawn ? drawn[0] - (start + lastBegins) : Infinity;
  });
  await page.close();
  return late;
}

const median = (values) => {
  const sorted = values.slice().sort((a, b) => a - b);
  return sorted[Math.floor((sorted.length - 1) / 2)];
};
const ms = (n) => (Number.isFinite(n) ? n.toFixed(1) : String(n));

async function main() {
  const [runsText, paced, ...named] = process.argv.slice(2);
  const runs = Number(runsText);
  const pages = [];
  for (let i = 0; i + 1 < named.length; i += 2) pages.push({name: named[i], file: named[i + 1], loads: []});
  const lates = [];
  const browser = await web.launch(web.tempDir());
  try {
    // A load that warms the browser's caches, not counted.
    await firstFrame(browser, pages[0].file);
    for (let run = 0; run < runs; run++) {
      for (const page of pages) page.loads.push(await firstFrame(browser, page.file));
      lates.push(await lastByte(browser, paced));
    }
  } finally {
    await browser.close();
  }

  const missed = [];
  const row = (...cells) => console.log(`| ${cells[0].padEnd(38)} | ${cells.slice(1).map((c, i) =>
    c.padStart([10, 13, 24, 6][i])).join(' | ')} |`);
  row('page', 'page bytes', 'load event ms', 'first frame after it, ms', 'target');
  row('-'.repeat(38), '-'.repeat(10), '-'.repeat(13), '-'.repeat(24), '-'.repeat(6));
  for (const {name, file, loads} of pages) {
    const load = median(loads.map((l) => l.load));
    const after = median(loads.map((l) => l.frame - l.load));
    if (!(after <= FIRST_FRAME_MS)) missed.push(`${name}: the first frame ${ms(after)} ms after the load event, target ${FIRST_FRAME_MS}`);
    row(name, String(fs.statSync(file).size), ms(load), ms(after), String(FIRST_FRAME_MS));
  }
  const late = median(lates);
  if (!(late <= FRAME_MS)) missed.push(`the last byte ${ms(late)} ms late, target one frame (${ms(FRAME_MS)} ms)`);
  console.log();
  console.log(`The last byte of a paced page, drawn after it begins on the line: ${ms(late)} ms ` +
    `(${ms(Math.min(...lates))} to ${ms(Math.max(...lates))}), target ${ms(FRAME_MS)} ms`);
  if (missed.length > 0) {
    console.log();
    for (const m of missed) console.log('missed: ' + m);
    process.exitCode = 1;
  }
}

main().catch((e) => {
  console.error(e);
  process.exitCode = 2;
});
