import assert from 'node:assert/strict';
import { test } from 'node:test';

import { LARGEST_SEED, parseSeed, randomSeed, seedFromAddress } from '../src/seed.js';

test('seeds that the address may give', () => {
  const cases = [
    ['0', 0n],
    ['42', 42n],
    ['007', 7n], // seeded_seminar reads leading zeros too
    ['18446744073709551615', LARGEST_SEED],
  ];
  for (const [text, seed] of cases) assert.equal(parseSeed(text), seed, text);
});

test('texts that are no seed', () => {
  const cases = ['', '-1', '+1', '1e3', '0x10', ' 42', '42 ', '4.2', '18446744073709551616', '123456789012345678901'];
  for (const text of cases) assert.throws(() => parseSeed(text), /^Error: bad seed/, JSON.stringify(text));
});

test('the address gives a seed only through seed=', () => {
  assert.equal(seedFromAddress(''), null);
  assert.equal(seedFromAddress('?other=1'), null);
  assert.equal(seedFromAddress('?seed=99&x=1'), 99n);
  assert.throws(() => seedFromAddress('?seed='), /bad seed ""/);
});

test('random seeds cover the 64 bits', () => {
  const seeds = Array.from({ length: 64 }, randomSeed);
  assert.ok(seeds.every((seed) => seed >= 0n && seed <= LARGEST_SEED));
  assert.equal(new Set(seeds).size, seeds.length);
  assert.ok(seeds.some((seed) => seed >= 1n << 63n)); // fails once in 2^64
});
