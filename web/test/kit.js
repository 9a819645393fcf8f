// What the tests of the lecturer's kit on the page share: report files dropped on it at once,
// an altered report, and the lecturer's panel filled in.
import { settled } from './browser.js';

// Drops the files `files`, [name, bytes] each, on the page at once; resolves to the state the
// page settles in.
export async function dropFiles(page, files) {
  const transfer = await page.evaluateHandle((list) => {
    const data = new DataTransfer();
    for (const [fileName, content] of list) data.items.add(new File([new Uint8Array(content)], fileName, { type: 'text/plain' }));
    return data;
  }, files.map(([name, bytes]) => [name, [...bytes]]));
  await page.evaluate(() => {
    delete document.body.dataset.state;
  });
  await page.dispatchEvent('main', 'drop', { dataTransfer: transfer });
  return settled(page);
}

// The report `native` (bytes, CR LF) with row 7's simple iteration count changed to 3: line 94
// as altered, and the line as the program writes it. { bytes, text, printed, recomputed }
export function alteredReport(native) {
  const lines = Buffer.from(native).toString('latin1').split('\r\n');
  const recomputed = lines[93];
  lines[93] = recomputed.slice(0, 20) + '     3' + recomputed.slice(26);
  const text = lines.join('\r\n');
  return { bytes: Buffer.from(text, 'latin1'), text, printed: lines[93], recomputed };
}

// Drops a genuine, an altered and an unreadable file made from `native`, then shows the
// altered one: its line marked beside the program's.
export async function checkThree(page, native) {
  const altered = alteredReport(native);
  await dropFiles(page, [['genuine.txt', native], ['altered.txt', altered.bytes], ['notes.txt', Buffer.from('Shopping list\r\nmilk\r\n')]]);
  await page.click('#check-results button >> text="altered.txt"');
  await page.waitForFunction(() => document.body.dataset.state === 'done' && document.querySelector('#report .differs'));
  return altered;
}

// Fills the lecturer's panel (open, and set up) and makes the links; resolves to what it says.
export async function makeLinks(page, { course, list, secret, base }) {
  await page.fill('#course', course);
  await page.setInputFiles('#class-file', { name: list.name, mimeType: 'text/csv', buffer: Buffer.from(list.text) });
  await page.setInputFiles('#secret-file', { name: secret.name, mimeType: 'application/octet-stream', buffer: Buffer.from(secret.text) });
  if (base !== undefined) await page.fill('#base', base);
  await page.evaluate(() => {
    delete document.getElementById('class-message').dataset.state;
  });
  await page.click('#class-form button[type="submit"]');
  await page.waitForFunction(() => ['made', 'refused'].includes(document.getElementById('class-message').dataset.state));
  return page.textContent('#class-message');
}

// Opens the lecturer's panel of the page and waits until it is set up.
export async function panelReady(page) {
  await page.waitForFunction(() => document.getElementById('class-form').dataset.ready === 'true');
}

// A small class for the panel.
export const SMALL_CLASS = {
  course: 'Orbits 2027',
  list: { name: 'class.csv', text: 'id,name\ns1,"Gauss, Carl Friedrich"\ns2,Émilie du Châtelet\ns3,Student 3\n' },
  secret: { name: 'course.secret', text: 'a secret of the course\n' },
};
