// The game's page in headless Chromium, driven through its DevTools protocol over a pipe (no
// package needed): the page loads, frames advance, a tap closes an ad, a joystick drag moves
// the runner, the canvas is not blank, cups gained survive a reload, and no script fails.
//   node tests/web/browser_check.mjs PAGE_DIR [--size WxH] [--fps-seconds N] [--screenshot FILE]
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';

const args = process.argv.slice(2);
const pageDir = args[0];
const opt = (name, fallback) => {
  const i = args.indexOf(name);
  return i >= 0 ? args[i + 1] : fallback;
};
const [width, height] = opt('--size', '1280x720').split('x').map(Number);
const fpsSeconds = Number(opt('--fps-seconds', '3'));
const screenshot = opt('--screenshot', '');
const chromium = process.env.TIDE_CHROMIUM || '/usr/bin/chromium';

const failures = [];
const check = (ok, what) => {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
};

// The page, served as a web server would (wasm with its own type, so it compiles streaming).
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream' };
const server = http.createServer((req, res) => {
  const name = path.join(pageDir, path.normalize(decodeURIComponent(req.url.split('?')[0])).replace(/^(\.\.[/\\])+/, ''));
  const file = name.endsWith(path.sep) ? path.join(name, 'index.html') : name;
  fs.readFile(file, (err, body) => {
    if (err) { res.writeHead(404); res.end(); return; }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    res.end(body);
  });
});
await new Promise((r) => server.listen(0, '127.0.0.1', r));
const url = `http://127.0.0.1:${server.address().port}/`;

// Chromium with DevTools on file descriptors 3 (to it) and 4 (from it), messages ended by NUL.
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tide-web-'));
const browser = spawn(chromium, ['--headless=new', '--no-sandbox', '--enable-unsafe-swiftshader',
  '--remote-debugging-pipe', `--user-data-dir=${profile}`, `--window-size=${width},${height}`,
  '--autoplay-policy=no-user-gesture-required', 'about:blank'],
  { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'] });
let nextId = 1;
const pending = new Map();
const listeners = [];
let buffer = '';
browser.stdio[4].on('data', (chunk) => {
  buffer += chunk.toString();
  let end;
  while ((end = buffer.indexOf('\0')) >= 0) {
    const msg = JSON.parse(buffer.slice(0, end));
    buffer = buffer.slice(end + 1);
    if (msg.id && pending.has(msg.id)) {
      const { resolve, reject } = pending.get(msg.id);
      pending.delete(msg.id);
      if (msg.error) reject(new Error(JSON.stringify(msg.error)));
      else resolve(msg.result);
    } else {
      for (const l of listeners) l(msg);
    }
  }
});
let stderr = '';
browser.stderr.on('data', (d) => { stderr += d; });
const send = (method, params = {}, sessionId) => new Promise((resolve, reject) => {
  const id = nextId++;
  pending.set(id, { resolve, reject });
  browser.stdio[3].write(JSON.stringify({ id, method, params, sessionId }) + '\0');
});

const scriptErrors = [];
let session;
const page = (method, params) => send(method, params, session);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const evaluate = async (expression) => {
  const r = await page('Runtime.evaluate', { expression, returnByValue: true, awaitPromise: true });
  if (r.exceptionDetails)
    throw new Error(`${expression.slice(0, 60)}: ${r.exceptionDetails.exception?.description || r.exceptionDetails.text}`);
  return r.result.value;
};
const probe = async () => {
  const text = await evaluate("typeof Module !== 'undefined' && Module.calledRun ? UTF8ToString(Module._tide_web_probe()) : '{}'");
  return JSON.parse(text);
};
const waitFor = async (what, test, seconds) => {
  const until = Date.now() + seconds * 1000;
  for (;;) {
    const p = await probe();
    if (test(p)) return p;
    if (Date.now() > until) throw new Error(`timed out waiting for ${what}: ${JSON.stringify(p)}`);
    await sleep(100);
  }
};
const touch = (type, x, y) => page('Input.dispatchTouchEvent', {
  type, touchPoints: type === 'touchEnd' ? [] : [{ x, y, id: 1 }] });
// The canvas as drawn: distinct colours and the share of pixels off the sky's colour.
const canvasPixels = () => evaluate(`(() => {
  const c = document.getElementById('canvas');
  const copy = document.createElement('canvas');
  copy.width = c.width; copy.height = c.height;
  const g = copy.getContext('2d');
  g.drawImage(c, 0, 0);
  const d = g.getImageData(0, 0, copy.width, copy.height).data;
  const colours = new Set();
  let painted = 0;
  for (let i = 0; i < d.length; i += 4 * 7) {
    colours.add((d[i] << 16) | (d[i + 1] << 8) | d[i + 2]);
    if (Math.abs(d[i] - 158) + Math.abs(d[i + 1] - 204) + Math.abs(d[i + 2] - 242) > 30) painted++;
  }
  return { colours: colours.size, painted: painted / (d.length / (4 * 7)) };
})()`);

async function loadGame(what) {
  const t0 = Date.now();
  await page('Page.navigate', { url });
  const p = await waitFor(`${what}: the game scene`, (s) => s.scene === 1 && s.frames > 0, 60);
  return { p, seconds: (Date.now() - t0) / 1000 };
}

let status = 1;
try {
  const { targetId } = await send('Target.createTarget', { url: 'about:blank' });
  ({ sessionId: session } = await send('Target.attachToTarget', { targetId, flatten: true }));
  listeners.push((msg) => {
    if (msg.sessionId !== session) return;
    if (msg.method === 'Runtime.exceptionThrown')
      scriptErrors.push(msg.params.exceptionDetails.exception?.description || msg.params.exceptionDetails.text);
    if (msg.method === 'Runtime.consoleAPICalled' && msg.params.type === 'error')
      scriptErrors.push(msg.params.args.map((a) => a.value ?? a.description).join(' '));
  });
  await page('Runtime.enable');
  await page('Page.enable');
  await page('Emulation.setDeviceMetricsOverride', { width, height, deviceScaleFactor: 1, mobile: false });
  await page('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  const first = await loadGame('first load');
  check(first.p.width === width && first.p.height === height, `canvas is ${width}x${height} (${first.p.width}x${first.p.height})`);
  console.log(`start-up to the game scene: ${first.seconds.toFixed(2)} s`);

  const f0 = (await probe()).frames;
  const t0 = Date.now();
  await sleep(fpsSeconds * 1000);
  const f1 = (await probe()).frames;
  const fps = (f1 - f0) / ((Date.now() - t0) / 1000);
  check(f1 > f0 + 5, `frames advance (${f0} -> ${f1})`);
  console.log(`frames per second at ${width}x${height}: ${fps.toFixed(1)}`);

  // An ad on screen is closed by a tap on its close button once that shows.
  let s = await probe();
  if (!s.covered) {
    // Leaving the page and coming back shows the app-open ad, as returning to the app does.
    await evaluate("Object.defineProperty(document, 'hidden', {configurable: true, get: () => true}); document.dispatchEvent(new Event('visibilitychange'))");
    await sleep(300);
    await evaluate("Object.defineProperty(document, 'hidden', {configurable: true, get: () => false}); document.dispatchEvent(new Event('visibilitychange'))");
    s = await waitFor('an ad after returning', (p) => p.covered, 20).catch(() => probe());
  }
  check(s.covered, 'an ad covers the game');
  if (s.covered) {
    s = await waitFor("the ad's close button", (p) => p.adClose, 30);
    await touch('touchStart', s.adClose[0], s.adClose[1]);
    await sleep(50);
    await touch('touchEnd');
    s = await waitFor('the ad to close', (p) => !p.covered, 10).catch(() => probe());
    check(!s.covered, 'a tap on the close button closes the ad');
  }

  // A drag on the joystick to the right moves the runner.
  s = await waitFor('the joystick', (p) => p.joystick && !p.covered, 20);
  const [jx, jy] = s.joystick;
  const before = s.player;
  await touch('touchStart', jx, jy);
  let held = null;
  for (let k = 1; k <= 10; ++k) {
    await touch('touchMove', jx + 8 * k, jy - 6 * k);
    await sleep(30);
  }
  held = await probe();
  await sleep(1500);
  const after = (await probe()).player;
  await touch('touchEnd');
  const moved = Math.hypot(after[0] - before[0], after[2] - before[2]);
  check(held.joystickDirection && Math.hypot(...held.joystickDirection) > 0.5,
        `the drag steers the joystick (${JSON.stringify(held.joystickDirection)})`);
  check(moved > 1, `the runner moves under the drag (${moved.toFixed(2)} units)`);

  const px = await canvasPixels();
  check(px.colours > 20 && px.painted > 0.2, `the canvas is drawn (${px.colours} colours, ${(100 * px.painted).toFixed(0)}% off the sky)`);
  if (screenshot) {
    const shot = await page('Page.captureScreenshot', { format: 'png' });
    fs.writeFileSync(screenshot, Buffer.from(shot.data, 'base64'));
  }

  // Cups paid as a finished map pays them stay over a reload (the store on IndexedDB).
  const cupsBefore = (await probe()).cups;
  await evaluate('Module._tide_web_add_cups(7)');
  await sleep(1200);
  const syncs = await evaluate('Module.tideSyncs || 0');
  check(syncs > 0, `the store was written to IndexedDB (${syncs} times)`);
  const second = await loadGame('reload');
  check(second.p.cups === cupsBefore + 7, `cups survive a reload (${cupsBefore} + 7 -> ${second.p.cups})`);
  check(second.p.persistent === true, 'the store is kept in a file');
  console.log(`start-up after a reload: ${second.seconds.toFixed(2)} s`);

  check(scriptErrors.length === 0, `no script error${scriptErrors.length ? ': ' + scriptErrors.join(' | ') : ''}`);
  status = failures.length ? 1 : 0;
} catch (e) {
  console.log(`FAIL ${e.message}`);
  if (scriptErrors.length) console.log(`script errors: ${scriptErrors.join(' | ')}`);
} finally {
  const exited = new Promise((r) => browser.once('exit', r));
  browser.kill();
  await exited;
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
if (status) console.log(`browser check failed${failures.length ? ': ' + failures.join('; ') : ''}`);
process.exit(status);
