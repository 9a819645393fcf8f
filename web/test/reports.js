// The native reports that the tests compare with: seed-N.txt, the report of seeded_seminar N,
// in the folder that SEMINAR_REPORTS names (the build makes them there).
import { existsSync } from 'node:fs';

export function reportFolder() {
  const folder = process.env.SEMINAR_REPORTS;
  if (!folder || !existsSync(folder)) {
    throw new Error(`SEMINAR_REPORTS must name the folder of the native reports (it is ${JSON.stringify(folder)}); ctest sets it`);
  }
  return folder;
}
