// Each student's seed in the page, as seminar-class computes it: the first 8 bytes, big-endian,
// of HMAC-SHA-256 under the course's secret of the course's name, a line feed and the student's
// id (docs/lecturer.md). WebCrypto computes the HMAC; it exists only in a secure context (https,
// or http on localhost), where `crypto.subtle` is defined.

const encoder = new TextEncoder();

// hmacSha256(key, message): the HMAC-SHA-256 of the bytes `message` under the bytes `key`
// (Uint8Arrays), as a Uint8Array of 32 bytes.
export async function hmacSha256(key, message) {
  if (!globalThis.crypto?.subtle) throw new Error('WebCrypto is not available: the page is not in a secure context (https or localhost)');
  const imported = await crypto.subtle.importKey('raw', key, { name: 'HMAC', hash: 'SHA-256' }, false, ['sign']);
  return new Uint8Array(await crypto.subtle.sign('HMAC', imported, message));
}

// secretOfFile(bytes): the secret that a secret file's bytes hold: without its one trailing line
// end (LF or CR LF); an Error for an empty one.
export function secretOfFile(bytes) {
  let end = bytes.length;
  if (end >= 2 && bytes[end - 2] === 0x0d && bytes[end - 1] === 0x0a) end -= 2;
  else if (end >= 1 && bytes[end - 1] === 0x0a) end -= 1;
  if (end === 0) throw new Error('the secret file is empty: a secret of no bytes protects nothing');
  return bytes.subarray(0, end);
}

// studentSeed(secret, course, id): the seed (a BigInt) of the student `id` (a string) of the
// course `course` under `secret` (the bytes of secretOfFile).
export async function studentSeed(secret, course, id) {
  const digest = await hmacSha256(secret, encoder.encode(`${course}\n${id}`));
  return new DataView(digest.buffer).getBigUint64(0, false);
}
