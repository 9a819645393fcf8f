import assert from 'node:assert/strict';
import { test } from 'node:test';

import { LARGEST_SEED, parseSeed, randomSeed, seedFromAddress } from '../src/seed.js';

test('seeds that the address may give', () => {
  const cases = [
    ['0', 0n],
    ['42', 42n],
    // seeded_seminar reads leading zeros too, as many as there are (std::from_chars)
    ['007', 7n],
    ['000000000000000000042', 42n],
    ['0000000000000000000000018446744073709551615', LARGEST_SEED],
    ['18446744073709551615', LARGEST_SEED],
  ];
  for (const [text, seed] of cases) assert.equal(parseSeed(text), seed, text);
});

test('texts that are no seed, each with what is wrong', () => {
  const cases = [
    ['', /^Error: bad seed "": a seed is a whole number 0 to 18446744073709551615 in decimal digits$/],
    ['-1', /^Error: bad seed "-1": .*, written without a sign$/],
    ['+1', /^Error: bad seed "\+1": .*, written without a sign$/],
    ['1e3', /^Error: bad seed "1e3": a seed is/],
    ['0x10', /^Error: bad seed "0x10": a seed is/],
    [' 42', /^Error: bad seed " 42": a seed is/],
    ['42 ', /^Error: bad seed "42 ": a seed is/],
    ['4.2', /^Error: bad seed "4.2": a seed is/],
    ['18446744073709551616', /^Error: bad seed 18446744073709551616: the largest seed is 18446744073709551615$/],
    ['000123456789012345678901', /^Error: bad seed 000123456789012345678901: the largest seed is/],
  ];
  for (const [text, message] of cases) assert.throws(() => parseSeed(text), message, JSON.stringify(text));
});

test('the address gives a seed only through seed=, as typed', () => {
  assert.equal(seedFromAddress(''), null);
  assert.equal(seedFromAddress('?other=1'), null);
  assert.equal(seedFromAddress('?seed=99&x=1'), 99n);
  assert.equal(seedFromAddress('?x=seed&seed=%34%32'), 42n);
  assert.throws(() => seedFromAddress('?seed='), /bad seed ""/);
  assert.throws(() => seedFromAddress('?seed'), /bad seed ""/);
  // A "+" is the plus sign that was typed, not the blank of a form's encoding.
  assert.throws(() => seedFromAddress('?seed=+1'), /bad seed "\+1": .*without a sign/);
  assert.throws(() => seedFromAddress('?seed=%2B1'), /bad seed "\+1"/);
  assert.throws(() => seedFromAddress('?seed=%E0%A4%A'), /bad seed "%E0%A4%A"/);
});

test('random seeds cover the 64 bits', () => {
  const seeds = Array.from({ length: 64 }, randomSeed);
  assert.ok(seeds.every((seed) => seed >= 0n && seed <= LARGEST_SEED));
  assert.equal(new Set(seeds).size, seeds.length);
  assert.ok(seeds.some((seed) => seed >= 1n << 63n)); // fails once in 2^64
});

test("WebCrypto's HMAC-SHA-256 gives RFC 4231's vectors, and a student's seed is seminar-class's", async () => {
  const { hmacSha256, secretOfFile, studentSeed } = await import('../src/seeds.js');
  const bytes = (count, byte) => new Uint8Array(count).fill(byte);
  const text = (s) => new TextEncoder().encode(s);
  const hex = (b) => Buffer.from(b).toString('hex');
  const cases = [
    [bytes(20, 0x0b), text('Hi There'), 'b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7'],
    [text('Jefe'), text('what do ya want for nothing?'), '5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843'],
    [bytes(20, 0xaa), bytes(50, 0xdd), '773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe'],
    [Uint8Array.from({ length: 25 }, (_, i) => i + 1), bytes(50, 0xcd), '82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b'],
    [bytes(20, 0x0c), text('Test With Truncation'), 'a3b6167473100ee06e0c796c2955552b'],
    [bytes(131, 0xaa), text('Test Using Larger Than Block-Size Key - Hash Key First'), '60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54'],
    [bytes(131, 0xaa), text('This is a test using a larger than block-size key and a larger than block-size data. The key needs to be hashed before being used by the HMAC algorithm.'),
      '9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2'],
  ];
  for (const [key, data, mac] of cases) assert.equal(hex(await hmacSha256(key, data)).slice(0, mac.length), mac);
  // printf 'Orbits 2027\ns0001' | openssl dgst -sha256 -hmac 'correct horse battery staple'
  const secret = secretOfFile(text('correct horse battery staple\r\n'));
  assert.equal(await studentSeed(secret, 'Orbits 2027', 's0001'), 0x194eb570d3c74485n);
  assert.deepEqual(secretOfFile(text('s\n\n')), text('s\n'));
  assert.throws(() => secretOfFile(text('\n')), /the secret file is empty/);
});
