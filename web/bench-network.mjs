// The page's load on a slow mobile network, from the server uncompressed and with gzip (a
// benchmark, not a test: it prints and asserts nothing):
//   CHROMIUM=/usr/bin/chromium SEMINAR_NODE_MODULES=build/web/npm/node_modules \
//     node web/bench-network.mjs build/web/site [ROUNDS]
// Chromium's network is throttled as DevTools' preset "Slow 4G" throttles it (562.5 ms of
// latency, 1.44 Mbit/s down, 675 kbit/s up; the CPU not slowed). Each round is a first visit
// of a new browser profile, from the start of the navigation to data-state="done" (the report and
// its figures in the page); then, with the service worker of that visit, a second visit to a new
// seed. Each line gives the median, the fastest and the slowest, in milliseconds, and the bytes
// that came over the network.
import { launch, settled, watchedPage } from './test/browser.js';
import { startServer } from './test/server.js';

const [site, roundsText = '5'] = process.argv.slice(2);
if (!site) {
  console.error('usage: node web/bench-network.mjs SITE [ROUNDS]');
  process.exit(2);
}
const rounds = Number(roundsText);
const SLOW_4G = { offline: false, latency: 562.5, downloadThroughput: (1.6e6 / 8) * 0.9, uploadThroughput: (750e3 / 8) * 0.9 };

function line(what, times, bytes) {
  const sorted = [...times].sort((a, b) => a - b);
  const ms = (t) => t.toFixed(0);
  console.log(`${what}: median ${ms(sorted[sorted.length >> 1])} ms, ${ms(sorted[0])} to ${ms(sorted.at(-1))} ms (${times.length} rounds), ${bytes} bytes over the network`);
}

// Opens `url` on a throttled new page of `context`: the time to data-state="done" and the bytes
// received (the encoded lengths of every response).
async function load(context, url) {
  const { page } = await watchedPage(context);
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Network.emulateNetworkConditions', SLOW_4G);
  let bytes = 0;
  cdp.on('Network.loadingFinished', (event) => {
    bytes += event.encodedDataLength;
  });
  await page.goto(url);
  if ((await settled(page)) !== 'done') throw new Error(await page.textContent('#message'));
  const took = await page.evaluate(() => globalThis.doneAt);
  await page.waitForFunction(() => document.body.dataset.offline === 'ready' || document.getElementById('offline').textContent !== '');
  await page.close();
  return { took, bytes };
}

for (const gzip of [false, true]) {
  const server = await startServer({ root: site, gzip });
  const first = [];
  const second = [];
  let bytes = [0, 0];
  try {
    for (let round = 0; round < rounds; round += 1) {
      const browser = await launch();
      try {
        const visit = await load(browser.context, `${server.url}?seed=42`);
        const again = await load(browser.context, `${server.url}?seed=${round + 1}`);
        first.push(visit.took);
        second.push(again.took);
        bytes = [visit.bytes, again.bytes];
      } finally {
        await browser.close();
      }
    }
  } finally {
    await server.close();
  }
  const how = gzip ? 'gzip -9' : 'uncompressed';
  line(`Slow 4G, ${how}: a first visit, navigation to data-state="done"`, first, bytes[0]);
  line(`Slow 4G, ${how}: the next visit, from the service worker`, second, bytes[1]);
}
