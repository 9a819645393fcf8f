// The seed of a run: a whole number 0 to 2^64 - 1 in decimal digits, read as seeded_seminar
// reads it (std::from_chars: any number of leading zeros, no sign, no blanks).

export const LARGEST_SEED = (1n << 64n) - 1n;

const WHAT = `a seed is a whole number 0 to ${LARGEST_SEED} in decimal digits`;

// The seed that the text `text` (from the address) gives, as a BigInt; throws an Error that
// says what is wrong with it.
export function parseSeed(text) {
  const quoted = JSON.stringify(text);
  if (/^[+-]/.test(text)) throw new Error(`bad seed ${quoted}: ${WHAT}, written without a sign`);
  if (!/^[0-9]+$/.test(text)) throw new Error(`bad seed ${quoted}: ${WHAT}`);
  const seed = BigInt(text);
  if (seed > LARGEST_SEED) throw new Error(`bad seed ${text}: the largest seed is ${LARGEST_SEED}`);
  return seed;
}

// A new seed from the browser's cryptographic generator.
export function randomSeed() {
  return crypto.getRandomValues(new BigUint64Array(1))[0];
}

// The seed given by the address's query `search` (such as "?seed=42"), or null when it gives
// none. The value is read as typed: a "+" stays a plus sign, not the blank of a form's encoding.
export function seedFromAddress(search) {
  for (const pair of search.replace(/^\?/, '').split('&')) {
    const [key, ...value] = pair.split('=');
    if (key !== 'seed') continue;
    const raw = value.join('=');
    let text;
    try {
      text = decodeURIComponent(raw);
    } catch {
      text = raw;
    }
    return parseSeed(text);
  }
  return null;
}

// The query of the address of the run with `seed`.
export const seedQuery = (seed) => `?seed=${seed}`;
