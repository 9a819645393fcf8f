// The seed of a run: a whole number 0 to 2^64 - 1, which seeded_seminar takes in decimal.

export const LARGEST_SEED = (1n << 64n) - 1n;

// The seed that the text `text` (from the address) gives, as a BigInt; throws an Error that
// says what is wrong with it.
export function parseSeed(text) {
  if (!/^[0-9]{1,20}$/.test(text)) {
    throw new Error(`bad seed ${JSON.stringify(text)}: a seed is a whole number 0 to ${LARGEST_SEED} in decimal digits`);
  }
  const seed = BigInt(text);
  if (seed > LARGEST_SEED) throw new Error(`bad seed ${text}: the largest seed is ${LARGEST_SEED}`);
  return seed;
}

// A new seed from the browser's cryptographic generator.
export function randomSeed() {
  return crypto.getRandomValues(new BigUint64Array(1))[0];
}

// The seed given by the address `search` (such as "?seed=42"), or null when it gives none.
export function seedFromAddress(search) {
  const text = new URLSearchParams(search).get('seed');
  return text === null ? null : parseSeed(text);
}
