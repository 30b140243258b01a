// marqplay's page: plays the art it carries at the pace of a serial line,
// drawn as the PC's VGA drew it, in the ROM font, onto a canvas.
//
// Each file comes as the drawing operations of the PC's screen (a compact
// binary stream, base64, described in page_ops.h of marqplay's sources),
// each at its byte of the line. The page keeps a grid of cells, applies
// the operations that are due, and paints the cells that changed: each
// cell's glyph in its foreground on its background, 8 or 9 pixels wide
// (the 9th column repeats the 8th for the line-drawing bytes 0xC0 to
// 0xDF), with the DOS aspect by whole rows of pixels, and blinking cells
// shown for 16 frames of the VGA's 70 and hidden for 16.
//
// Byte k of the line is begun k * 10 / baud seconds after the start,
// counted from the start (absolute deadlines), so that a late frame is
// followed by more bytes, not by a drift. The streams' speed marks say
// from which byte of the line on it runs at a speed of its own (0 for no
// waiting) or at the one chosen here.
//
// window.marqplay is the page's player, for a person at the console and
// for tests, which can give it a clock of their own.
(() => {
  'use strict';

  const RATES = [300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200];
  const BIT_MS_PER_BYTE = 10 * 1000;  // 10 bits a byte, in ms at 1 baud
  const BLINK_MS = 16 * 1000 / 70;     // 16 frames of the VGA's 70 a second
  const SEEK_MS = 5000;                // what an arrow key skips

  const element = (id) => document.getElementById(id);
  const settings = JSON.parse(element('marqplay-settings').textContent);

  function decodeBase64(text) {
    const binary = atob(text.trim());
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
    return bytes;
  }

  // The colours as canvas pixels (RGBA, the first byte red in memory).
  const colours = new Uint32Array(settings.palette.map((hex) => {
    const rgb = parseInt(hex.slice(1), 16);
    return (0xff000000 | (rgb & 0xff) << 16 | (rgb & 0xff00) | rgb >> 16) >>> 0;
  }));

  // A font's rows, packed: a zero and a count below 128 for that many
  // blank rows, a zero and 128 + n for the row before n times again.
  function unpackRows(packed) {
    const rows = [];
    for (let i = 0; i < packed.length; i++) {
      if (packed[i] !== 0) {
        rows.push(packed[i]);
        continue;
      }
      const n = packed[++i];
      const row = n < 128 ? 0 : rows[rows.length - 1];
      for (let k = n < 128 ? n : n - 128; k > 0; k--) rows.push(row);
    }
    return Uint8Array.from(rows);
  }

  const fonts = new Map();
  function font(name) {
    if (!fonts.has(name)) fonts.set(name, unpackRows(decodeBase64(element('marqplay-font-' + name).textContent)));
    return fonts.get(name);
  }

  // --- The operations' stream.
  const OP = {
    WAIT: 0x80, WAIT_LONG: 0xa0, COLOUR: 0xa1, COLOUR_BLINK: 0xa2, NEXT_ROW: 0xa3, COLUMN: 0xa4, GOTO: 0xa5,
    SCROLL: 0xa6, CLEAR: 0xa7, EDIT: 0xad, GROW: 0xb1, SPEED: 0xb2, CHOSEN_SPEED: 0xb3, UNTIMED_TEXT: 0xb4, LEFT: 0xb5,
  };

  // A reader of a stream: its place, and its numbers.
  class Reader {
    constructor(bytes) {
      this.bytes = bytes;
      this.at = 0;
    }

    varint() {
      let n = 0;
      let scale = 1;
      for (;;) {
        const b = this.bytes[this.at++];
        n += (b & 0x7f) * scale;
        if (b < 0x80 || b === undefined) return n;
        scale *= 128;
      }
    }
  }

  // The size of an operation's arguments: the bytes that follow its head.
  function skipArguments(r, head) {
    if (head < 0x80) r.at += head + 1;
    else if (head === OP.WAIT_LONG || head === OP.COLUMN || head === OP.GROW || head === OP.SPEED ||
             (head >= OP.EDIT && head < OP.EDIT + 4)) r.varint();
    else if (head === OP.COLOUR || head === OP.COLOUR_BLINK) r.at++;
    else if (head === OP.UNTIMED_TEXT) {
      const n = r.varint();  // read before the place is: the number moves it
      r.at += n;
    }
    else if (head === OP.GOTO) {
      r.varint();
      r.varint();
    }
  }

  // A file's stream read through once: its speed marks and its length.
  function scan(ops) {
    const r = new Reader(ops);
    const speeds = [];
    let position = 0;
    while (r.at < ops.length) {
      const head = ops[r.at++];
      if (head < 0x80) {
        position += head + 1;
        r.at += head + 1;
      } else if (head < OP.WAIT_LONG) {
        position += head - OP.WAIT + 1;
      } else if (head === OP.WAIT_LONG) {
        position += r.varint();
      } else if (head === OP.SPEED) {
        speeds.push([position, r.varint()]);
      } else if (head === OP.CHOSEN_SPEED) {
        speeds.push([position, null]);
      } else {
        skipArguments(r, head);
      }
    }
    return {speeds, lineTotal: position};
  }

  const files = Array.from(document.querySelectorAll('script.marqplay-file'), (script) => {
    const file = JSON.parse(script.textContent);
    file.ops = decodeBase64(script.nextElementSibling.textContent);
    Object.assign(file, scan(file.ops));
    return file;
  });

  // The stretches of a line at one speed each, for the speed chosen in the
  // page: where each begins on the line and in time (ms), and the time the
  // whole line takes.
  function schedule(file, chosen) {
    const stretches = [];
    let at = 0;
    let from = 0;
    let baud = chosen;
    for (const [to, next] of file.speeds.concat([[file.lineTotal, null]])) {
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

  // --- The screen: a grid of cells, each a glyph and an attribute
  // (foreground, background << 4, blink << 8), and the rectangle of cells
  // that changed since it was last painted.
  const BLANK = 0x07;
  class Screen {
    constructor(file) {
      this.columns = file.columns;
      this.rows = file.rows;
      this.glyphs = new Uint8Array(this.columns * this.rows).fill(32);
      this.attrs = new Uint16Array(this.columns * this.rows).fill(BLANK);
      this.row = 0;
      this.column = 0;
      this.colour = BLANK;
      this.changed(0, this.rows, 0, this.columns);
    }

    changed(top, bottom, left, right) {
      const d = this.dirty;
      if (!d) this.dirty = {top, bottom, left, right};
      else Object.assign(d, {top: Math.min(d.top, top), bottom: Math.max(d.bottom, bottom),
        left: Math.min(d.left, left), right: Math.max(d.right, right)});
    }

    put(glyph) {
      if (this.row < this.rows && this.column < this.columns) {
        const i = this.row * this.columns + this.column;
        this.glyphs[i] = glyph;
        this.attrs[i] = this.colour;
        this.changed(this.row, this.row + 1, this.column, this.column + 1);
      }
      this.column++;
    }

    // Cells from `from` to `to` of a row, blank.
    fill(row, from, to) {
      if (row >= this.rows || from >= to) return;
      to = Math.min(to, this.columns);
      const i = row * this.columns;
      this.glyphs.fill(32, i + from, i + to);
      this.attrs.fill(this.colour, i + from, i + to);
      this.changed(row, row + 1, from, to);
    }

    // Rows from `top` to `bottom` up by `count` (down for less than 0), the
    // rows left behind blank.
    shiftRows(top, bottom, count) {
      bottom = Math.min(bottom, this.rows);
      if (top >= bottom) return;
      const n = Math.min(Math.abs(count), bottom - top);
      const c = this.columns;
      if (count > 0) {
        this.glyphs.copyWithin(top * c, (top + n) * c, bottom * c);
        this.attrs.copyWithin(top * c, (top + n) * c, bottom * c);
        for (let r = bottom - n; r < bottom; r++) this.fill(r, 0, c);
      } else {
        this.glyphs.copyWithin((top + n) * c, top * c, (bottom - n) * c);
        this.attrs.copyWithin((top + n) * c, top * c, (bottom - n) * c);
        for (let r = top; r < top + n; r++) this.fill(r, 0, c);
      }
      this.changed(top, bottom, 0, c);
    }

    // Cells of a row from `column` on right by `count` (left for less than
    // 0), the cells left behind blank.
    shiftCells(row, column, count) {
      if (row >= this.rows || column >= this.columns) return;
      const i = row * this.columns;
      const end = i + this.columns;
      const n = Math.min(Math.abs(count), this.columns - column);
      if (count > 0) {
        this.glyphs.copyWithin(i + column + n, i + column, end - n);
        this.attrs.copyWithin(i + column + n, i + column, end - n);
        this.fill(row, column, column + n);
      } else {
        this.glyphs.copyWithin(i + column, i + column + n, end);
        this.attrs.copyWithin(i + column, i + column + n, end);
        this.fill(row, this.columns - n, this.columns);
      }
      this.changed(row, row + 1, column, this.columns);
    }

    clear(what) {
      const {row, column, columns} = this;
      switch (what) {
        case 0: this.fill(row, column, columns); break;
        case 1: this.fill(row, 0, column + 1); break;
        case 2: this.fill(row, 0, columns); break;
        case 3:
          this.fill(row, column, columns);
          for (let r = row + 1; r < this.rows; r++) this.fill(r, 0, columns);
          break;
        case 4:
          for (let r = 0; r < row && r < this.rows; r++) this.fill(r, 0, columns);
          this.fill(row, 0, column + 1);
          break;
        default:
          for (let r = 0; r < this.rows; r++) this.fill(r, 0, columns);
      }
    }

    edit(what, count) {
      if (what === 0) this.shiftRows(this.row, this.rows, -count);
      else if (what === 1) this.shiftRows(this.row, this.rows, count);
      else if (what === 2) this.shiftCells(this.row, this.column, count);
      else this.shiftCells(this.row, this.column, -count);
    }

    grow(rows) {
      if (rows <= this.rows) return;
      const size = this.columns * rows;
      const glyphs = new Uint8Array(size).fill(32);
      const attrs = new Uint16Array(size).fill(BLANK);
      glyphs.set(this.glyphs);
      attrs.set(this.attrs);
      const before = this.rows;
      Object.assign(this, {glyphs, attrs, rows});
      this.changed(before, rows, 0, this.columns);
    }

    hasBlink() {
      for (let i = 0; i < this.attrs.length; i++) if (this.attrs[i] & 256) return true;
      return false;
    }
  }

  // --- Applying a file's operations up to a byte of the line.
  class Player {
    constructor(file) {
      this.file = file;
      this.screen = new Screen(file);
      this.reader = new Reader(file.ops);
      this.position = 0;  // of the line, where the last operation applied stands
      this.text = 0;      // cells of a text still to come
    }

    // Applies every operation due when the line has begun `begun` bytes.
    applyUpTo(begun) {
      const r = this.reader;
      const ops = this.file.ops;
      const s = this.screen;
      while (r.at < ops.length) {
        if (this.text > 0) {
          if (this.position + 1 > begun) return;
          this.position++;
          s.put(ops[r.at++]);
          this.text--;
          continue;
        }
        const head = ops[r.at];
        if (head < 0x80) {
          if (this.position + 1 > begun) return;
          this.text = head + 1;
          r.at++;
          continue;
        }
        if (head < OP.WAIT_LONG) {
          const n = head - OP.WAIT + 1;
          if (this.position + n > begun) return;
          this.position += n;
          r.at++;
          continue;
        }
        if (head === OP.WAIT_LONG) {
          const at = r.at++;
          const n = r.varint();
          if (this.position + n > begun) {
            r.at = at;
            return;
          }
          this.position += n;
          continue;
        }
        r.at++;
        this.apply(head, r, s);
      }
    }

    apply(head, r, s) {
      if (head === OP.COLOUR || head === OP.COLOUR_BLINK) {
        s.colour = ops8(r) | (head === OP.COLOUR_BLINK ? 256 : 0);
      } else if (head === OP.NEXT_ROW) {
        s.row++;
        s.column = 0;
      } else if (head === OP.LEFT) {
        s.column--;
      } else if (head === OP.COLUMN) {
        s.column = r.varint();
      } else if (head === OP.GOTO) {
        s.row = r.varint();
        s.column = r.varint();
      } else if (head === OP.SCROLL) {
        s.shiftRows(0, s.rows, 1);
      } else if (head >= OP.CLEAR && head < OP.CLEAR + 6) {
        s.clear(head - OP.CLEAR);
      } else if (head >= OP.EDIT && head < OP.EDIT + 4) {
        s.edit(head - OP.EDIT, r.varint());
      } else if (head === OP.GROW) {
        s.grow(r.varint());
      } else if (head === OP.UNTIMED_TEXT) {
        for (let n = r.varint(); n > 0; n--) s.put(ops8(r));
      } else {
        skipArguments(r, head);
      }
    }

    done() {
      return this.reader.at >= this.file.ops.length;
    }
  }
  const ops8 = (r) => r.bytes[r.at++];

  // --- The painter: the grid's cells as pixels, at one pixel a pixel, on
  // the canvas; the canvas is scaled as a whole.
  const canvas = element('canvas');
  const context = canvas.getContext('2d', {alpha: false});
  class Painter {
    constructor(file) {
      this.glyphs = font(file.font);
      this.height = file.height;
      this.spacing = file.spacing;
      this.dos = file.aspect === 'dos';
      this.image = null;
    }

    rowTop(row) {
      const rows = row * this.height;
      return this.dos ? Math.floor((27 * rows + 10) / 20) : rows;
    }

    sourceRow(y) {
      return this.dos ? Math.floor((20 * y + 9) / 27) : y;
    }

    width(screen) {
      return screen.columns * this.spacing;
    }

    // The canvas as large as the screen: a new one (blank) where it grew.
    fit(screen) {
      const width = this.width(screen);
      const height = this.rowTop(screen.rows);
      if (this.image && this.image.width === width && this.image.height === height) return false;
      this.image = new ImageData(width, height);
      this.pixels = new Uint32Array(this.image.data.buffer);
      canvas.width = width;
      canvas.height = height;
      return true;
    }

    // Paints the cells of rows `top` to `bottom` (not included), columns
    // `left` to `right`.
    paint(screen, {top, bottom, left, right}, blinkShown) {
      const {glyphs, height, spacing, pixels} = this;
      const width = this.image.width;
      const y0 = this.rowTop(top);
      const y1 = this.rowTop(bottom);
      for (let y = y0; y < y1; y++) {
        const line = this.sourceRow(y);
        const row = Math.floor(line / height);
        const glyphRow = line % height;
        let p = y * width + left * spacing;
        for (let column = left; column < right; column++, p += spacing) {
          const i = row * screen.columns + column;
          const glyph = screen.glyphs[i];
          const attr = screen.attrs[i];
          const bg = colours[attr >> 4 & 15];
          const fg = (attr & 256) && !blinkShown ? bg : colours[attr & 15];
          const bits = glyphs[glyph * height + glyphRow];
          for (let x = 0; x < 8; x++) pixels[p + x] = bits & (0x80 >> x) ? fg : bg;
          if (spacing === 9) pixels[p + 8] = glyph >= 0xc0 && glyph <= 0xdf && (bits & 1) ? fg : bg;
        }
      }
      if (y1 > y0 && right > left) {
        context.putImageData(this.image, 0, 0, left * spacing, y0, (right - left) * spacing, y1 - y0);
      }
    }
  }

  // --- Playing.
  let clock = () => performance.now();
  let chosen = settings.baud;
  let loop = !!settings.loop;
  let current = 0;  // the file playing
  let plan = schedule(files[0], chosen);
  let player = new Player(files[0]);
  let painter = new Painter(files[0]);
  let playing = false;
  let origin = 0;    // the clock's time at the start of the pass, while playing
  let held = 0;      // the time played, while paused
  let passes = 0;
  let frame = 0;
  let blinkShown = true;
  let endedAt = null;  // the clock's time at the end of the list, for the blink after it

  const elapsed = () => (playing ? clock() - origin : held);
  // The blink goes by the time played; after the end, by the clock.
  const blinkTime = () => (endedAt === null ? elapsed() : held + clock() - endedAt);

  function paint() {
    const s = player.screen;
    // Cells that the operations changed, not the blink: the drawing moved.
    const drawn = !!s.dirty;
    const shown = Math.floor(blinkTime() / BLINK_MS) % 2 === 0;
    if (painter.fit(s)) {
      // A new size (the canvas view grows): all of it anew, and its scale.
      s.changed(0, s.rows, 0, s.columns);
      fit();
    }
    if (shown !== blinkShown) {
      blinkShown = shown;
      if (s.hasBlink()) s.changed(0, s.rows, 0, s.columns);
    }
    if (s.dirty) {
      painter.paint(s, s.dirty, blinkShown);
      s.dirty = null;
      if (drawn && files[current].canvas) follow(s);
    }
  }

  // In the canvas view the page scrolls, as little as it takes, to keep the
  // row being drawn in sight: down as the art goes down, up where it goes
  // back. The frame that ends the art follows it too, and the blink, which
  // changes no row, moves nothing (a reader may have scrolled away).
  function follow(s) {
    const rect = canvas.getBoundingClientRect();
    const row = Math.min(s.row, s.rows - 1);
    const scale = rect.height / canvas.height;
    const top = rect.top + painter.rowTop(row) * scale;
    const bottom = rect.top + painter.rowTop(row + 1) * scale;
    if (bottom > window.innerHeight) window.scrollBy(0, Math.min(bottom - window.innerHeight, top));
    else if (top < 0) window.scrollBy(0, top);
  }

  function newPass(at) {
    player = new Player(files[current]);
    passes++;
    origin = at;
    held = 0;
    endedAt = null;
  }

  // Goes to a file of the list, from its start.
  function choose(index, at) {
    current = (index + files.length) % files.length;
    plan = schedule(files[current], chosen);
    painter = new Painter(files[current]);
    newPass(at);
    showFile();
    fit();
  }

  function tick() {
    let ms = elapsed();
    if (playing && ms >= plan.total) {
      const last = current === files.length - 1;
      if (loop || !last) {
        player.applyUpTo(Infinity);
        // The next pass starts when this one ended, as on the line.
        const end = origin + plan.total;
        if (files.length === 1 && plan.total > 0) {
          newPass(origin + plan.total * Math.floor(ms / plan.total));
        } else {
          choose(current + 1, end);
        }
        ms = elapsed();
      }
    }
    player.applyUpTo(lineAt(plan, ms).begun);
    if (playing && ms >= plan.total && !loop && current === files.length - 1) {
      player.applyUpTo(Infinity);
      playing = false;
      endedAt = origin + plan.total;
      held = plan.total;
    }
    paint();
    show();
  }

  function run() {
    frame = 0;
    tick();
    if (playing || (endedAt !== null && player.screen.hasBlink())) frame = requestAnimationFrame(run);
  }

  function stopFrames() {
    if (frame) cancelAnimationFrame(frame);
    frame = 0;
  }

  function play() {
    if (playing) return;
    if (endedAt !== null || (held >= plan.total && player.done())) {
      if (files.length > 1) choose(0, clock());
      else newPass(clock());
    }
    stopFrames();
    playing = true;
    origin = clock() - held;
    run();
  }

  function pause() {
    if (!playing) return;
    tick();
    held = elapsed();
    playing = false;
    stopFrames();
    show();
  }

  // A new pass from the start, playing, with frames of its own whether it
  // played before or not.
  function restart() {
    newPass(clock());
    stopFrames();
    playing = true;
    run();
  }

  // Goes to `ms` of the file at once: the operations up to it replayed on a
  // new screen.
  function seek(ms) {
    ms = Math.max(0, Math.min(ms, plan.total));
    const passesBefore = passes;
    newPass(0);
    passes = passesBefore;
    if (playing) origin = clock() - ms;
    else held = ms;
    player.applyUpTo(lineAt(plan, ms).begun);
    tick();
  }

  function step(by) {
    const wasPlaying = playing;
    stopFrames();
    playing = false;
    choose(current + by, clock());
    if (wasPlaying) {
      playing = true;
      origin = clock();
      run();
    } else {
      tick();
    }
  }

  // A new speed from the point reached: the line goes on from there.
  function setSpeed(baud) {
    const position = lineAt(plan, elapsed()).position;
    chosen = baud;
    plan = schedule(files[current], chosen);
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

  function toggleFullscreen() {
    if (document.fullscreenElement) document.exitFullscreen().catch(() => {});
    else if (document.documentElement.requestFullscreen) document.documentElement.requestFullscreen().catch(() => {});
  }

  // --- Controls.
  const playButton = element('play');
  const loopControl = element('loop');
  const speedControl = element('speed');
  const progress = element('progress');
  const time = element('time');
  const playlist = element('playlist');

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
    progress.value = plan.total > 0 ? played / plan.total : (player.done() ? 1 : 0);
    time.textContent = clockText(played) + ' / ' + clockText(plan.total);
  }

  // What the list shows of a file: its SAUCE title, author, group and
  // date, or its name. Text only: nothing from a file becomes markup.
  function describe(file) {
    if (!file.title) return 'standard input';
    const by = [file.author, file.group].filter((s) => s).join(' / ');
    return file.title + (by ? ' — ' + by : '') + (file.date ? ',\x20' + file.date : '');
  }

  const entries = files.map((file, i) => {
    const item = document.createElement('li');
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = describe(file);
    button.addEventListener('click', () => {
      step(i - current);
    });
    item.append(button);
    playlist.append(item);
    return button;
  });
  playlist.hidden = files.length < 2;
  element('previous').hidden = element('next').hidden = files.length < 2;

  function showFile() {
    const file = files[current];
    const title = element('title');
    const text = files.length > 1 ? describe(file) : file.title;
    title.textContent = text || '';
    title.hidden = !text;
    entries.forEach((button, i) => {
      if (i === current) button.setAttribute('aria-current', 'true');
      else button.removeAttribute('aria-current');
    });
  }

  const toggle = () => (playing ? pause() : play());
  playButton.addEventListener('click', toggle);
  element('restart').addEventListener('click', restart);
  element('previous').addEventListener('click', () => step(-1));
  element('next').addEventListener('click', () => step(1));
  element('fullscreen').addEventListener('click', toggleFullscreen);
  loopControl.addEventListener('change', () => setLoop(loopControl.checked));
  speedControl.addEventListener('change', () => setSpeed(Number(speedControl.value)));

  // A click or a drag on the progress bar goes to that point.
  function seekTo(event) {
    const r = progress.getBoundingClientRect();
    if (r.width > 0) seek(plan.total * Math.max(0, Math.min(1, (event.clientX - r.left) / r.width)));
  }
  progress.addEventListener('pointerdown', (event) => {
    progress.setPointerCapture(event.pointerId);
    seekTo(event);
  });
  progress.addEventListener('pointermove', (event) => {
    if (progress.hasPointerCapture(event.pointerId)) seekTo(event);
  });

  // The keys: space plays and pauses (but on a control, which it works),
  // the arrows seek, N and P go to the next and previous file, F to and
  // from fullscreen.
  window.addEventListener('keydown', (event) => {
    if (event.ctrlKey || event.altKey || event.metaKey) return;
    const onControl = event.target instanceof Element && event.target.closest('#controls,#playlist');
    const actions = {
      ' ': onControl ? null : toggle,
      ArrowLeft: onControl && event.target.tagName === 'SELECT' ? null : () => seek(elapsed() - SEEK_MS),
      ArrowRight: onControl && event.target.tagName === 'SELECT' ? null : () => seek(elapsed() + SEEK_MS),
      n: () => step(1), N: () => step(1), p: () => step(-1), P: () => step(-1),
      f: toggleFullscreen, F: toggleFullscreen,
    };
    const action = actions[event.key];
    if (!action) return;
    event.preventDefault();
    event.stopPropagation();
    action();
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

  // --- The size: the picture scaled by the largest whole number of the
  // screen's pixels that fits (by a fraction only where none does), with no
  // smoothing. The screen view fits the window; the canvas view its width,
  // and the page scrolls.
  const main = document.querySelector('main');
  const screenBox = element('screen');
  function fit() {
    const width = canvas.width;
    const height = canvas.height;
    if (width === 0 || height === 0) return;
    const room = screenBox.clientWidth;
    const roomHeight = window.innerHeight - (main.getBoundingClientRect().height - screenBox.getBoundingClientRect().height);
    const ratio = window.devicePixelRatio || 1;
    let scale = room / width;
    if (!files[current].canvas) scale = Math.min(scale, roomHeight / height);
    scale = scale * ratio >= 1 ? Math.floor(scale * ratio) / ratio : scale;
    canvas.style.width = width * scale + 'px';
    canvas.style.height = height * scale + 'px';
  }
  let fitting = 0;
  window.addEventListener('resize', () => {
    if (!fitting) fitting = requestAnimationFrame(() => { fitting = 0; fit(); });
  });

  // The cells as tests read them: rows of [glyph, foreground, background,
  // blink].
  function cells() {
    const s = player.screen;
    const rows = [];
    for (let y = 0; y < s.rows; y++) {
      const row = [];
      for (let x = 0; x < s.columns; x++) {
        const a = s.attrs[y * s.columns + x];
        row.push([s.glyphs[y * s.columns + x], a & 15, a >> 4 & 15, !!(a & 256)]);
      }
      rows.push(row);
    }
    return {columns: s.columns, rows};
  }

  showFile();
  paint();
  fit();

  window.marqplay = {
    play,
    pause,
    toggle,
    restart,
    seek,
    next: () => step(1),
    previous: () => step(-1),
    select: (index) => step(index - current),
    setSpeed,
    setLoop,
    // Takes the time from `now` (ms) from here on; the time played stays.
    useClock(now) {
      const ms = elapsed();
      clock = now;
      if (playing) origin = clock() - ms;
    },
    tick,
    cells,
    // The canvas's pixels as RGBA, at one pixel a pixel.
    pixels: () => ({width: canvas.width, height: canvas.height,
      data: Array.from(context.getImageData(0, 0, canvas.width, canvas.height).data)}),
    state: () => ({
      playing, loop, passes, file: current, files: files.length, written: player.reader.at, baud: chosen,
      elapsed: elapsed(), total: plan.total, line: lineAt(plan, Math.min(elapsed(), plan.total)).begun,
      streamSize: files[current].ops.length, lineSize: files[current].lineTotal, blinkShown,
    }),
    settled: () => Promise.resolve(),
  };
  play();
})();
