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
