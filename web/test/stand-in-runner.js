// Stands in for the seminar's WebAssembly module in the tests of the page, which the program
// cannot be built as yet: runSeminar(seed) gives the report of the native seeded_seminar with
// that seed, which the test server runs (server.js, /native/seed-N.txt).
export async function runSeminar(seed) {
  const response = await fetch(new URL(`native/seed-${seed}.txt`, import.meta.url));
  if (!response.ok) throw new Error(`the native report of seed ${seed}: ${response.status} ${response.statusText}`);
  return new Uint8Array(await response.arrayBuffer());
}
