// The game's page in headless Chromium, driven through its DevTools protocol over a pipe (no
// package needed): the page loads, frames advance, a tap closes an ad, a joystick drag moves
// the runner, the canvas is not blank, sounds start through Web Audio (and not with the sound
// off or the page hidden), a return to the page shows one app-open ad, the remote values come
// through the browser's fetch within its bounds, cups gained survive a reload, and no script
// fails.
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

// The page, served as a web server would (wasm with its own type, so it compiles streaming), and
// the remote documents the game fetches: the game's values with a mark of ours, one too large
// by its declared length, one too large as it streams, one too slow, one a little late.
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream' };
const here = path.dirname(new URL(import.meta.url).pathname);
const values = JSON.parse(fs.readFileSync(path.join(here, '../../content/remote/remote_values.json'), 'utf8'));
const remoteDoc = Buffer.from(JSON.stringify({ ...values, webCheck: 'browser-7' }));
const remote = {};  // per path: requests, open at once (most), bytes sent, when the client left
const served = (name) => (remote[name] ||= { requests: 0, open: 0, mostOpen: 0, sent: 0, closedAfter: -1 });
function serveRemote(name, req, res) {
  const r = served(name);
  const t0 = Date.now();
  r.requests++;
  r.mostOpen = Math.max(r.mostOpen, ++r.open);
  let timer = null;
  res.on('close', () => { r.open--; r.closedAfter = (Date.now() - t0) / 1000; clearInterval(timer); clearTimeout(timer); });
  const json = { 'Content-Type': 'application/json' };
  if (name === 'values.json') {
    res.writeHead(200, { ...json, 'Content-Length': remoteDoc.length });
    res.end(remoteDoc);
    r.sent += remoteDoc.length;
  } else if (name === 'late.json') {
    timer = setTimeout(() => { res.writeHead(200, json); res.end(remoteDoc); r.sent += remoteDoc.length; }, 800);
  } else if (name === 'declared-large.json') {
    const size = 4 << 20;
    res.writeHead(200, { ...json, 'Content-Length': size });
    const piece = Buffer.alloc(64 << 10, 0x20);
    const more = () => { while (r.sent < size && !res.destroyed) { r.sent += piece.length; if (!res.write(piece)) return res.once('drain', more); } res.end(); };
    more();
  } else if (name === 'streamed-large.json') {
    // No declared length: the client has to count as the body comes. Longer than the buffers
    // on the way (the sockets', the browser's), so a client that reads to the end is seen.
    const size = 64 << 20;
    res.writeHead(200, json);
    const piece = Buffer.alloc(64 << 10, 0x20);
    const more = () => { while (r.sent < size && !res.destroyed) { r.sent += piece.length; if (!res.write(piece)) return res.once('drain', more); } res.end(); };
    res.write('{"pad": "');
    more();
  } else if (name === 'slow.json') {
    res.writeHead(200, json);
    res.write('{"drip": "');
    timer = setInterval(() => { res.write(' '); r.sent++; }, 250);
  } else {
    res.writeHead(404);
    res.end();
  }
}
const server = http.createServer((req, res) => {
  const urlPath = decodeURIComponent(req.url.split('?')[0]);
  if (urlPath.startsWith('/remote/')) return serveRemote(urlPath.slice(8), req, res);
  const name = path.join(pageDir, path.normalize(urlPath).replace(/^(\.\.[/\\])+/, ''));
  const file = name.endsWith(path.sep) ? path.join(name, 'index.html') : name;
  fs.readFile(file, (err, body) => {
    if (err) { res.writeHead(404); res.end(); return; }
    res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
    res.end(body);
  });
});
await new Promise((r) => server.listen(0, '127.0.0.1', r));
const origin = `http://127.0.0.1:${server.address().port}`;
// Another server, as a link handed out could name: the game must not fetch its values.
let elsewhereRequests = 0;
const elsewhere = http.createServer((req, res) => {
  elsewhereRequests++;
  res.writeHead(200, { 'Content-Type': 'application/json', 'Access-Control-Allow-Origin': '*' });
  res.end('{"webCheck": "elsewhere"}');
});
await new Promise((r) => elsewhere.listen(0, '127.0.0.1', r));
// The game's own fetches at start go to our values document.
const url = `${origin}/?remote=remote/values.json`;

// Chromium with DevTools on file descriptors 3 (to it) and 4 (from it), messages ended by NUL.
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tide-web-'));
const browser = spawn(chromium, ['--headless=new', '--no-sandbox', '--enable-unsafe-swiftshader',
  '--remote-debugging-pipe', `--user-data-dir=${profile}`, `--window-size=${width},${height}`,
  '--autoplay-policy=no-user-gesture-required', 'about:blank'],
  // A process group of its own, so that its helper processes end with it.
  { stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe'], detached: true });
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

const key = (code, text, down) => page('Input.dispatchKeyEvent', {
  type: down ? 'keyDown' : 'keyUp', code, key: text, windowsVirtualKeyCode: code === 'Space' ? 32 : 0 });
// What Web Audio was asked to play: the page's own count of started sources.
const audio = () => evaluate(`(() => {
  const a = Module.tideAudio;
  if (!a) return null;
  // Sounding: looping, or a one-shot within its length of wall time (as the game counts it; a
  // headless browser's audio clock can stall and keep a finished one-shot listed).
  const now = performance.now() / 1000;
  const voices = [...a.voices.values()].filter((v) => v.loop || now < v.until);
  return { state: a.ctx.state, paused: a.paused, pauses: a.pauses || 0, starts: a.starts, audible: a.audible, dropped: a.dropped,
           byClip: { ...a.byClip }, loud: voices.filter((v) => v.gain.gain.value > 0).map((v) => v.clip),
           clock: a.ctx.currentTime };
})()`);
// Leaving the tab and coming back as a browser tells it, each event sent twice over.
const setHidden = (hidden) => evaluate(`(() => {
  Object.defineProperty(document, 'hidden', { configurable: true, get: () => ${hidden} });
  Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => '${hidden ? 'hidden' : 'visible'}' });
  document.dispatchEvent(new Event('visibilitychange'));
  document.dispatchEvent(new Event('visibilitychange'));
})()`);
const setFocused = (focused) => evaluate(`window.dispatchEvent(new FocusEvent('${focused ? 'focus' : 'blur'}'))`);
const fetchRemote = (name) => evaluate(
  `Module.ccall('tide_web_remote_fetch', 'number', ['string', 'string'], ['${origin}/remote/${name}', 'webCheck'])`);
// The runner's height over the next `ms`: the highest it got above where it was.
async function rise(ms) {
  const y0 = (await probe()).player[1];
  let top = y0;
  for (const until = Date.now() + ms; Date.now() < until; await sleep(40)) top = Math.max(top, (await probe()).player[1]);
  return top - y0;
}
async function jump() {
  await key('Space', ' ', true);
  const up = rise(700);
  await sleep(120);
  await key('Space', ' ', false);
  return up;
}

// A jump and the sounds started meanwhile (again if a wave takes the runner).
async function jumpHeard(what) {
  for (let attempt = 1; ; ++attempt) {
    await ensurePlaying(what);
    const a0 = await audio();
    const up = await jump();
    await sleep(300);
    const a1 = await audio();
    if (!(await probe()).died || attempt === 3) return { a0, a1, up };
    console.log(`     (the wave took the runner during ${what}; again)`);
  }
}

async function loadGame(what, address = url) {
  const t0 = Date.now();
  await page('Page.navigate', { url: address });
  const p = await waitFor(`${what}: the game scene`, (s) => s.scene === 1 && s.frames > 0, 60);
  return { p, seconds: (Date.now() - t0) / 1000 };
}

// What the page showed when a check failed: its state, and a picture next to the profile.
async function showFailure(what, state) {
  const file = path.join(os.tmpdir(), `tide-web-failed-${what}.png`);
  const shot = await page('Page.captureScreenshot', { format: 'png' });
  fs.writeFileSync(file, Buffer.from(shot.data, 'base64'));
  console.log(`     the page then: ${JSON.stringify(state)}; picture: ${file}`);
}

async function closeAd(what) {
  const s = await waitFor(`${what}: the ad's close button`, (p) => p.adClose, 30);
  await touch('touchStart', s.adClose[0], s.adClose[1]);
  await sleep(50);
  await touch('touchEnd');
  return waitFor(`${what}: the ad to close`, (p) => !p.covered, 10).catch(() => probe());
}

// Back to running: an ad closed, a runner the wave took respawned (its interstitial closed too).
async function ensurePlaying(what) {
  for (let k = 0; k < 4; ++k) {
    let p = await probe();
    if (p.covered) p = await closeAd(`${what}: an ad`);
    if (p.died && p.respawn) {
      console.log(`     (${what}: the wave took the runner; respawning)`);
      await touch('touchStart', p.respawn[0], p.respawn[1]);
      await sleep(50);
      await touch('touchEnd');
      await sleep(800);
      continue;
    }
    if (!p.covered && !p.died && p.joystick) return p;
    await sleep(500);
  }
  return waitFor(`${what}: the runner in play`, (p) => !p.covered && !p.died && p.joystick, 20);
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

  // The start-up fetch of the remote values went through the browser to our server.
  let s = await probe();
  check((remote['values.json']?.requests ?? 0) >= 1 && s.remote && s.remote.lastError === '',
        `the game's start-up fetch reached the server through the browser (${remote['values.json']?.requests ?? 0} requests; error "${s.remote?.lastError}")`);

  // An ad up at the start (the first app-open) is closed first.
  if (s.covered) {
    s = await closeAd('the ad at the start');
    check(!s.covered, 'a tap on the close button closes the ad at the start');
  }

  // Frames per second with the game in play.
  await ensurePlaying('the frame count');
  const f0 = (await probe()).frames;
  const t0 = Date.now();
  await sleep(fpsSeconds * 1000);
  const f1 = (await probe()).frames;
  const fps = (f1 - f0) / ((Date.now() - t0) / 1000);
  check(f1 > f0 + 5, `frames advance (${f0} -> ${f1})`);
  console.log(`frames per second at ${width}x${height}: ${fps.toFixed(1)}`);
  if (screenshot) {
    const shot = await page('Page.captureScreenshot', { format: 'png' });
    fs.writeFileSync(screenshot, Buffer.from(shot.data, 'base64'));
  }

  // Leaving the page and coming back, as a tab switch does (focus lost, hidden; visible,
  // focus), shows one app-open ad: a return, not two. Sound stops while the page is hidden.
  for (const until = Date.now() + 60000; ; await sleep(200)) {
    s = await ensurePlaying('the return');
    if (s.appOpenReady || Date.now() > until) break;
  }
  check(s.appOpenReady, 'an app-open ad is ready before leaving the page');
  const shown = s.appOpenShown;
  let heard = await audio();
  check(heard && heard.state === 'running', `Web Audio runs while the game plays (${heard?.state})`);
  await setFocused(false);
  await setHidden(true);
  await sleep(500);
  const hiddenAudio = await audio();
  await sleep(800);
  const hiddenLater = await audio();
  check(hiddenAudio.state === 'suspended' && (await probe()).paused, `hidden: the game pauses and its sound is suspended (${hiddenAudio.state})`);
  check(hiddenLater.audible === hiddenAudio.audible, 'hidden: no sound started');
  await setHidden(false);
  await setFocused(true);
  s = await waitFor('the app-open ad after returning', (p) => p.covered, 20).catch(() => probe());
  check(s.covered && s.appOpenShown === shown + 1, `a return shows an app-open ad (${shown} -> ${s.appOpenShown})`);
  if (s.covered) {
    s = await closeAd('the app-open ad');
    check(!s.covered, 'a tap on the close button closes the ad');
  }
  await sleep(3000);
  s = await probe();
  check(s.appOpenShown === shown + 1 && !s.covered, `one app-open ad for one return, not two (${shown} -> ${s.appOpenShown})`);
  heard = await audio();
  check(heard.state === 'running', `sound resumes after the ad (${heard.state})`);
  // Focus going and coming back without the page being hidden (another window, a system
  // panel) is no return.
  await setFocused(false);
  await sleep(300);
  await setFocused(true);
  await sleep(3000);
  s = await probe();
  check(s.appOpenShown === shown + 1 && !s.covered, `focus lost and back shows no app-open ad (${s.appOpenShown})`);

  // A drag on the joystick to the right moves the runner (again if a wave takes it meanwhile).
  const soundBefore = await audio();
  let held, moved;
  for (let attempt = 1; ; ++attempt) {
    s = await ensurePlaying('the drag');
    const [jx, jy] = s.joystick;
    const before = s.player;
    await touch('touchStart', jx, jy);
    for (let k = 1; k <= 10; ++k) {
      await touch('touchMove', jx + 8 * k, jy - 6 * k);
      await sleep(30);
    }
    held = await probe();
    await sleep(1500);
    const end = await probe();
    await touch('touchEnd');
    moved = Math.hypot(end.player[0] - before[0], end.player[2] - before[2]);
    if (!(held.died || end.died) || attempt === 3) break;
    console.log('     (the wave took the runner during the drag; again)');
  }
  check(held.joystickDirection && Math.hypot(...held.joystickDirection) > 0.5,
        `the drag steers the joystick (${JSON.stringify(held.joystickDirection)})`);
  check(moved > 1, `the runner moves under the drag (${moved.toFixed(2)} units)`);
  if (!(moved > 1)) await showFailure('drag', held);

  // Sound: the game's sounds start as Web Audio sources; a jump is heard, and with the
  // settings' sound off a jump is silent.
  await sleep(300);
  const jumpClip = s.jumpClip;
  let { a0, a1, up } = await jumpHeard('the jump');
  check(a1.audible > soundBefore.audible, `the game's sounds start in Web Audio (${soundBefore.audible} -> ${a1.audible} audible starts)`);
  check(up > 0.3 && (a1.byClip[jumpClip] || 0) === (a0.byClip[jumpClip] || 0) + 1,
        `a jump (up ${up.toFixed(2)}) starts the ${jumpClip} sound once (${a0.byClip[jumpClip] || 0} -> ${a1.byClip[jumpClip] || 0})`);
  await sleep(600);
  check(await evaluate('Module._tide_web_set_volumes(0, 0)') === 1, 'the sound is switched off in the settings');
  ({ a0, a1, up } = await jumpHeard('the silent jump'));
  check(up > 0.3 && a1.audible === a0.audible && a1.loud.length === 0,
        `with the sound off a jump (up ${up.toFixed(2)}) is silent (${a0.audible} -> ${a1.audible} audible starts, voices above 0: ${JSON.stringify(a1.loud)}; audio clock ${a0.clock.toFixed(2)} -> ${a1.clock.toFixed(2)} s)`);
  await evaluate('Module._tide_web_set_volumes(1, 1)');

  const px = await canvasPixels();
  check(px.colours > 20 && px.painted > 0.2, `the canvas is drawn (${px.colours} colours, ${(100 * px.painted).toFixed(0)}% off the sky)`);

  // Remote values through the browser's fetch, bounded as the native client is: the document,
  // one too large by its declared length, one too large as it streams, one too slow, and three
  // fetches asked at once sending one request.
  let r = (await probe()).remote;
  const limit = r.maxBytes;
  const fetched = async (name, outcome, seconds) => {
    const was = (await probe()).remote;
    const t = Date.now();
    await fetchRemote(name);
    const p = await waitFor(`the fetch of ${name}`, (q) => q.remote[outcome] > was[outcome], seconds);
    return { r: p.remote, seconds: (Date.now() - t) / 1000 };
  };
  let got = await fetched('values.json', 'completed', 10);
  await sleep(1000);
  r = (await probe()).remote;
  check(r.value === 'browser-7' && r.lastError === '', `the remote document is fetched and activated ("${r.value}")`);
  got = await fetched('declared-large.json', 'faulted', 10);
  check(/more than the limit/.test(got.r.lastError), `a declared length over ${limit} bytes is refused (${got.r.lastError})`);
  got = await fetched('streamed-large.json', 'faulted', 10);
  await sleep(300);
  const streamed = remote['streamed-large.json'];
  check(/passes the limit/.test(got.r.lastError) && streamed.closedAfter >= 0 && streamed.sent < (32 << 20),
        `a body streaming past ${limit} bytes is cut off (the client left after ${(streamed.sent / 1048576).toFixed(1)} MiB of 64 sent; ${got.r.lastError})`);
  got = await fetched('slow.json', 'faulted', r.deadline + 10);
  await sleep(300);
  check(/deadline/.test(got.r.lastError) && got.seconds >= r.deadline - 0.2 && got.seconds < r.deadline + 1.5 &&
        remote['slow.json'].closedAfter >= 0,
        `a server too slow is left at the ${r.deadline} s deadline (${got.seconds.toFixed(2)} s; ${got.r.lastError})`);
  const was = (await probe()).remote;
  for (let k = 0; k < 3; ++k) await fetchRemote('late.json');
  const inFlight = (await probe()).remote.inFlight;
  s = await waitFor('three fetches at once', (q) => q.remote.completed >= was.completed + 3, 10);
  check(inFlight && remote['late.json'].requests === 1 && remote['late.json'].mostOpen === 1,
        `three fetches at once send one request (${remote['late.json'].requests}) and all complete`);
  await fetched('values.json', 'completed', 10);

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

  // The address is anyone's to write: a remote= that is malformed still lets the game start, one
  // on another server is passed over.
  await loadGame('a malformed remote address', `${origin}/?remote=%E0%A4%A`);
  const foreign = `http://127.0.0.1:${elsewhere.address().port}/values.json`;
  await loadGame('a remote address on another server', `${origin}/?remote=${encodeURIComponent(foreign)}`);
  await sleep(1000);
  check(elsewhereRequests === 0, `values on another server are not fetched (${elsewhereRequests} requests there)`);

  check(scriptErrors.length === 0, `no script error${scriptErrors.length ? ': ' + scriptErrors.join(' | ') : ''}`);
  status = failures.length ? 1 : 0;
} catch (e) {
  console.log(`FAIL ${e.message}`);
  if (scriptErrors.length) console.log(`script errors: ${scriptErrors.join(' | ')}`);
} finally {
  const exited = new Promise((r) => browser.once('exit', r));
  try {
    process.kill(-browser.pid, 'SIGTERM');
  } catch {
    browser.kill();
  }
  await exited;
  server.close();
  elsewhere.close();
  // Chromium's helpers may still be writing to the profile for a moment after it has gone.
  try {
    fs.rmSync(profile, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  } catch (e) {
    console.log(`(the browser's profile ${profile} is left behind: ${e.code})`);
  }
}
if (status) console.log(`browser check failed${failures.length ? ': ' + failures.join('; ') : ''}`);
process.exit(status);
