// marqplay's page: plays the stream it carries into an xterm.js terminal
// at the pace of a serial line, as marqplay does at a terminal.
//
// The pace is counted on the stream's bytes as they were recorded, 10 bits
// a byte, not on the bytes the terminal gets (a code page 437 block is one
// byte of the line and three of UTF-8). The page carries both: the
// terminal's bytes as base64, and pieces of them, each some bytes of the
// line and the terminal's bytes they stand for. Byte k of the line is
// written when the line would begin to send it, k * 10 / baud seconds
// after the start, counted from the start (absolute deadlines), so that a
// late frame is followed by more bytes, not by a drift. The speeds say
// from which byte of the line on it runs at a speed of its own (the
// stream's speed codes, 0 for no waiting) or at the one chosen here.
//
// window.marqplay is the page's player, for a person at the console and
// for tests, which can give it a clock of their own.
(() => {
  'use strict';

  const RATES = [300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200];
  const BIT_MS_PER_BYTE = 10 * 1000;  // 10 bits a byte, in ms at 1 baud
  // xterm.js's names of the 16 colours, in the order of SGR 30 to 37 and
  // then bright, the order of the theme's palette.
  const COLOUR_NAMES = [
    'black', 'red', 'green', 'yellow', 'blue', 'magenta', 'cyan', 'white',
    'brightBlack', 'brightRed', 'brightGreen', 'brightYellow', 'brightBlue', 'brightMagenta', 'brightCyan',
    'brightWhite',
  ];
  const MIN_FONT = 4;

  const element = (id) => document.getElementById(id);
  const settings = JSON.parse(element('marqplay-settings').textContent);
  const timing = JSON.parse(element('marqplay-timing').textContent);
  const stream = decodeBase64(element('marqplay-stream').textContent);

  function decodeBase64(text) {
    const binary = atob(text.trim());
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  // The pieces, each with where it starts on the line and in the stream.
  const pieces = [];
  let lineTotal = 0;
  let streamAt = 0;
  for (let i = 0; i + 1 < timing.pieces.length; i += 2) {
    const piece = {line: timing.pieces[i], bytes: timing.pieces[i + 1], lineAt: lineTotal, streamAt};
    pieces.push(piece);
    lineTotal += piece.line;
    streamAt += piece.bytes;
  }

  // The stretches of the line at one speed each, for the speed chosen in
  // the page: where each begins on the line and in time (ms), and the
  // time the whole line takes.
  function schedule(chosen) {
    const stretches = [];
    let at = 0;
    let from = 0;
    let baud = chosen;
    for (const [to, next] of timing.speeds.concat([[lineTotal, null]])) {
      if (to > from) {
        stretches.push({from, to, baud, at});
        if (baud > 0) at += (to - from) * BIT_MS_PER_BYTE / baud;
        from = to;
      }
      baud = next === null ? chosen : next;
    }
    return {stretches, total: at};
  }

  // How far the line has gone at `ms`: the bytes begun, and the position
  // in bytes with its fraction.
  function lineAt(plan, ms) {
    let begun = 0;
    for (const s of plan.stretches) {
      if (s.at > ms) break;
      if (s.baud === 0) {
        begun = s.to;
        continue;
      }
      const bytes = (ms - s.at) * s.baud / BIT_MS_PER_BYTE;
      if (s.from + bytes < s.to) return {begun: s.from + Math.floor(bytes) + 1, position: s.from + bytes};
      begun = s.to;
    }
    return {begun, position: begun};
  }

  // When the line reaches a position.
  function timeOf(plan, position) {
    for (const s of plan.stretches) {
      if (position < s.to) return s.baud === 0 ? s.at : s.at + (position - s.from) * BIT_MS_PER_BYTE / s.baud;
    }
    return plan.total;
  }

  // --- The terminal.
  // The PC's colours, as the settings give them: light grey on black.
  const {fg, bg, palette} = settings.theme;
  const theme = {foreground: fg, background: bg, cursor: fg, cursorAccent: bg};
  palette.split(':').forEach((colour, i) => { theme[COLOUR_NAMES[i]] = colour; });
  const term = new Terminal({
    cols: settings.columns,
    rows: settings.rows,
    scrollback: 0,
    disableStdin: true,
    cursorBlink: false,
    cursorStyle: 'underline',
    cursorInactiveStyle: 'underline',
    fontFamily: '"DejaVu Sans Mono", "Liberation Mono", Menlo, Consolas, "Courier New", monospace',
    fontSize: 16,
    lineHeight: 1,
    letterSpacing: 0,
    fontWeightBold: 'normal',
    drawBoldTextInBrightColors: true,
    customGlyphs: true,
    minimumContrastRatio: 1,
    theme,
  });
  const screen = element('screen');
  term.open(screen);
  // Block and box characters are drawn by the WebGL renderer's own
  // glyphs, without seams; where WebGL is missing, the font draws them.
  try {
    const webgl = new WebglAddon();
    webgl.onContextLoss(() => webgl.dispose());
    term.loadAddon(webgl);
  } catch (e) {
    console.info('marqplay: no WebGL, the terminal is drawn with the font');
  }
  if (term.textarea) term.textarea.tabIndex = -1;  // the terminal takes no input

  // --- Playing.
  let clock = () => performance.now();
  let chosen = settings.baud;
  let plan = schedule(chosen);
  let loop = !!settings.loop;
  let playing = false;
  let origin = 0;   // the clock's time at the start of the pass, while playing
  let held = 0;     // the time played, while paused
  let written = 0;  // bytes of the stream written in this pass
  let piece = 0;    // the first piece not yet written whole
  let passes = 0;
  let frame = 0;

  const elapsed = () => (playing ? clock() - origin : held);

  // Writes the stream up to the end of what `begun` bytes of the line stand
  // for. A piece's bytes are shared out evenly among its line bytes: each
  // gives the same number of the terminal's bytes. Bytes for no line bytes
  // go with the ones before.
  function writeUpTo(begun) {
    let end = written;
    for (; piece < pieces.length; piece++) {
      const p = pieces[piece];
      if (p.line === 0) {
        if (p.lineAt > begun) break;
        end = p.streamAt + p.bytes;
        continue;
      }
      if (p.lineAt >= begun) break;
      const part = Math.min(p.line, begun - p.lineAt);
      end = p.streamAt + Math.floor(p.bytes * part / p.line);
      if (part < p.line) break;
    }
    end = Math.min(end, stream.length);
    if (end > written) {
      term.write(stream.subarray(written, end));
      written = end;
    }
  }

  function newPass(at) {
    term.write('\x1bc');  // a full reset: a cleared screen, the colours and modes as at the start
    written = 0;
    piece = 0;
    passes++;
    origin = at;
    held = 0;
  }

  function tick() {
    const now = playing ? clock() : 0;
    let ms = elapsed();
    if (playing && ms >= plan.total && loop) {
      writeUpTo(lineTotal);
      // The next pass starts when this one ended, as on the line.
      newPass(plan.total > 0 ? origin + plan.total * Math.floor(ms / plan.total) : now);
      ms = elapsed();
    }
    writeUpTo(lineAt(plan, ms).begun);
    if (playing && ms >= plan.total && !loop) {
      writeUpTo(lineTotal);
      playing = false;
      held = plan.total;
    }
    show();
  }

  function run() {
    frame = 0;
    tick();
    if (playing) frame = requestAnimationFrame(run);
  }

  function play() {
    if (playing) return;
    if (held >= plan.total && written > 0) newPass(clock());
    playing = true;
    origin = clock() - held;
    run();
  }

  function pause() {
    if (!playing) return;
    tick();
    held = elapsed();
    playing = false;
    if (frame) cancelAnimationFrame(frame);
    frame = 0;
    show();
  }

  function restart() {
    const wasPlaying = playing;
    newPass(clock());
    if (!wasPlaying) {
      playing = true;
      run();
    } else {
      tick();
    }
  }

  // A new speed from the point reached: the line goes on from there.
  function setSpeed(baud) {
    const position = lineAt(plan, elapsed()).position;
    chosen = baud;
    plan = schedule(chosen);
    const ms = timeOf(plan, position);
    if (playing) origin = clock() - ms;
    else held = ms;
    speedControl.value = String(baud);
    tick();
  }

  function setLoop(on) {
    loop = !!on;
    loopControl.checked = loop;
  }

  // --- Controls.
  const playButton = element('play');
  const loopControl = element('loop');
  const speedControl = element('speed');
  const progress = element('progress');
  const time = element('time');

  const rates = RATES.includes(chosen) || chosen === 0 ? RATES : RATES.concat([chosen]).sort((a, b) => a - b);
  for (const rate of rates) speedControl.add(new Option(rate + ' baud', String(rate)));
  speedControl.add(new Option('no waiting', '0'));
  speedControl.value = String(chosen);
  loopControl.checked = loop;

  function clockText(ms) {
    const seconds = Math.floor(ms / 1000);
    const minutes = Math.floor(seconds / 60);
    const hours = Math.floor(minutes / 60);
    const ss = String(seconds % 60).padStart(2, '0');
    if (hours > 0) return hours + ':' + String(minutes % 60).padStart(2, '0') + ':' + ss;
    return minutes + ':' + ss;
  }

  function show() {
    const played = Math.min(elapsed(), plan.total);
    playButton.textContent = playing ? 'Pause' : 'Play';
    progress.value = plan.total > 0 ? played / plan.total : (written >= stream.length ? 1 : 0);
    time.textContent = clockText(played) + ' / ' + clockText(plan.total);
  }

  const toggle = () => (playing ? pause() : play());
  playButton.addEventListener('click', toggle);
  element('restart').addEventListener('click', restart);
  loopControl.addEventListener('change', () => setLoop(loopControl.checked));
  speedControl.addEventListener('change', () => setSpeed(Number(speedControl.value)));
  // The space bar plays and pauses, except on a control, which it works.
  window.addEventListener('keydown', (event) => {
    if (event.key !== ' ' || event.ctrlKey || event.altKey || event.metaKey) return;
    if (event.target instanceof Element && event.target.closest('#controls')) return;
    event.preventDefault();
    event.stopPropagation();
    toggle();
  }, true);
  // A hidden page stops, and goes on from where it was when it is shown.
  let hiddenWhilePlaying = false;
  document.addEventListener('visibilitychange', () => {
    if (document.hidden && playing) {
      hiddenWhilePlaying = true;
      pause();
    } else if (!document.hidden && hiddenWhilePlaying) {
      hiddenWhilePlaying = false;
      play();
    }
  });

  // --- The size: the whole grid, as large as the window has room for.
  const main = document.querySelector('main');
  function gridSize() {
    const r = term.element.querySelector('.xterm-screen').getBoundingClientRect();
    return {width: r.width, height: r.height};
  }
  function fit() {
    const width = screen.clientWidth;
    const height = window.innerHeight - (main.getBoundingClientRect().height - screen.getBoundingClientRect().height);
    const now = gridSize();
    if (now.width === 0 || now.height === 0) return;
    let size = term.options.fontSize * Math.min(width / now.width, height / now.height);
    size = Math.max(MIN_FONT, Math.floor(size * 4) / 4);
    for (;;) {
      term.options.fontSize = size;
      const grid = gridSize();
      if ((grid.width <= width && grid.height <= height) || size <= MIN_FONT) break;
      size = Math.max(MIN_FONT, size - 0.25);
    }
  }
  let fitting = 0;
  window.addEventListener('resize', () => {
    if (!fitting) fitting = requestAnimationFrame(() => { fitting = 0; fit(); });
  });

  if (settings.title !== null) {
    const title = element('title');
    title.textContent = settings.title;
    title.hidden = false;
  }
  fit();
  if (document.fonts) document.fonts.ready.then(fit);

  window.marqplay = {
    terminal: term,
    play,
    pause,
    toggle,
    restart,
    setSpeed,
    setLoop,
    // Takes the time from `now` (ms) from here on; the time played stays.
    useClock(now) {
      const ms = elapsed();
      clock = now;
      if (playing) origin = clock() - ms;
    },
    tick,
    state: () => ({
      playing, loop, passes, written, baud: chosen,
      elapsed: elapsed(), total: plan.total, line: lineAt(plan, Math.min(elapsed(), plan.total)).begun,
      streamSize: stream.length, lineSize: lineTotal,
    }),
    // Resolves when the terminal has taken in all that was written.
    settled: () => new Promise((resolve) => term.write('', resolve)),
  };
  play();
})();
