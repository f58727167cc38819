// Opens a proof page from disk in headless Chromium and checks what it shows:
// the model covers at least a tenth of the canvas, play changes the picture
// within a second, the slider at 0 shows the flat first pose (seen from the
// top it covers more than the folded last pose), and nothing is logged as an
// error. Given the viewer's picture of the pose and viewpoint the page opens
// on, the page's first picture has the viewer's colour at its middle.
//
// usage: node proof_page_browser.mjs PAGE.html [SCREENSHOT.png [VIEWER.png]]
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';

const [pagePath, screenshot, viewerPicture] = process.argv.slice(2);
if (!pagePath || !fs.existsSync(pagePath)) {
  console.error('usage: node proof_page_browser.mjs PAGE.html [SCREENSHOT.png [VIEWER.png]]');
  process.exit(2);
}

const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vl-proof-'));
const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
              '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`,
              '--enable-unsafe-swiftshader', '--window-size=800,600'];
if (process.getuid?.() === 0) args.push('--no-sandbox');

const failures = [], errors = [];
function check(ok, what) {
  if (!ok) failures.push(what);
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
}

// Share of the canvas's pixels that differ from the background by more than
// a few levels in any channel.
function coverage(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('view');
    const copy = document.createElement('canvas');
    copy.width = canvas.width;
    copy.height = canvas.height;
    const g = copy.getContext('2d');
    g.drawImage(canvas, 0, 0);
    const pixels = g.getImageData(0, 0, copy.width, copy.height).data;
    const bg = JSON.parse(document.getElementById('settings').textContent).background.map(c => c * 255);
    let covered = 0;
    for (let i = 0; i < pixels.length; i += 4) {
      if (Math.abs(pixels[i] - bg[0]) > 6 || Math.abs(pixels[i + 1] - bg[1]) > 6 ||
          Math.abs(pixels[i + 2] - bg[2]) > 6) covered++;
    }
    return covered / (pixels.length / 4);
  });
}

// The colour at the middle of the canvas and of a picture, as red and green
// shares of the sum of a 9 x 9 patch (so that the two renderers' lighting
// counts little), and their distance. Both frame the carton round its
// middle; seen from the wrong side, another face lies there.
function middleColours(page, file) {
  const url = 'data:image/png;base64,' + fs.readFileSync(file).toString('base64');
  return page.evaluate(async (url) => {
    const middle = (source, w, h) => {
      const c = document.createElement('canvas');
      c.width = w;
      c.height = h;
      const g = c.getContext('2d');
      g.drawImage(source, 0, 0);
      const p = g.getImageData(Math.floor(w / 2) - 4, Math.floor(h / 2) - 4, 9, 9).data;
      const sum = [0, 0, 0];
      for (let i = 0; i < p.length; i += 4) for (let k = 0; k < 3; k++) sum[k] += p[i + k];
      const all = Math.max(sum[0] + sum[1] + sum[2], 1);
      return [sum[0] / all, sum[1] / all];
    };
    const image = new Image();
    image.src = url;
    await image.decode();
    const canvas = document.getElementById('view');
    const a = middle(canvas, canvas.width, canvas.height), b = middle(image, image.width, image.height);
    return { page: a, picture: b, distance: Math.hypot(a[0] - b[0], a[1] - b[1]) };
  }, url);
}

const picture = (page) => page.evaluate(() => document.getElementById('view').toDataURL());
const frames = (page, n) => page.evaluate((n) => new Promise((done) => {
  const step = (k) => (k === 0 ? done() : requestAnimationFrame(() => step(k - 1)));
  step(n);
}), n);

async function setSlider(page, value) {
  await page.evaluate((value) => {
    const s = document.getElementById('time');
    s.value = value;
    s.dispatchEvent(new Event('input'));
  }, value);
  await frames(page, 2);
}

const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', args, headless: true });
try {
  const page = await browser.newPage();
  page.on('console', (m) => { if (m.type() === 'error') errors.push(`console error: ${m.text()}`); });
  page.on('pageerror', (e) => errors.push(`page error: ${e.message}`));
  await page.setViewport({ width: 800, height: 600 });
  await page.goto(pathToFileURL(path.resolve(pagePath)).href);
  await page.waitForSelector('body[data-ready="true"]', { timeout: 20000 });
  await frames(page, 3);
  if (screenshot) await page.screenshot({ path: screenshot });

  if (viewerPicture) {
    const m = await middleColours(page, viewerPicture);
    const shares = (c) => c.map((x) => x.toFixed(3)).join('/');
    check(m.distance < 0.02, `the page opens on the viewer's view: red/green shares at the middle ${shares(m.page)}, ` +
                             `the viewer's ${shares(m.picture)}`);
  }

  const shown = await coverage(page);
  check(shown >= 0.1, `the model covers ${(100 * shown).toFixed(1)}% of the canvas (at least 10%)`);

  const buttons = await page.$$eval('#views button', (b) => b.map((x) => x.textContent));
  check(buttons.length === 10, `ten viewpoint buttons (${buttons.join(', ')})`);

  await setSlider(page, 0);
  const first = await picture(page);
  await page.click('#play');
  let changed = false;
  for (let waited = 0; waited < 1000 && !changed; waited += 50) {
    await new Promise((r) => setTimeout(r, 50));
    changed = (await picture(page)) !== first;
  }
  check(changed, 'play changes the picture within a second');
  await page.click('#pause');

  const [top] = await page.$$('xpath/.//button[text()="Top"]');
  await top.click();
  await setSlider(page, 0);
  const flat = await coverage(page);
  await setSlider(page, 1000);
  const folded = await coverage(page);
  check(flat > 1.2 * folded,
        `seen from the top the first pose covers ${(100 * flat).toFixed(1)}%, the last ${(100 * folded).toFixed(1)}%`);
} catch (e) {
  errors.push(`the check stopped: ${e.message}`);
} finally {
  await browser.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
for (const e of errors) console.log(`FAIL ${e}`);
process.exit(failures.length + errors.length === 0 ? 0 : 1);
