// The check of report files on the page, as seminar-check checks them: each file's draws read
// from what it prints, the seminar run again on exactly those draws by the module
// (check_report, lecturer/check.hpp), and the file compared with that run line by line. The
// verdicts stand in the table #check-results, one row per file.

// checkFile(seminar, file, group): { name, bytes, check, student } for the File `file`: `check`
// is the module's answer ({ verdict: 'genuine' | 'altered' | 'unreadable', ... }); a file that
// cannot be read (a folder, one the browser may not open) or checked is unreadable with what
// went wrong. With the class of the lecturer's panel, `group` ({ students, seeds }), a genuine
// report's `student` is { id, name, seed } of the student whose seed draws it, or null.
export async function checkFile(seminar, file, group = null) {
  let bytes = null;
  try {
    bytes = new Uint8Array(await file.arrayBuffer());
  } catch (error) {
    return { name: file.name, bytes, check: { verdict: 'unreadable', message: `a file that cannot be read (${error.message})`, line: 0 } };
  }
  let check;
  try {
    check = group ? seminar.call('check_report', bytes, group.seeds.join('\n')) : seminar.call('check_report', bytes);
  } catch (error) {
    check = { error: error.message };
  }
  if (check.error !== undefined) check = { verdict: 'unreadable', message: `a file that cannot be checked (${check.error})`, line: 0 };
  const index = check.seedIndex ?? -1;
  const student = index >= 0 ? { ...group.students[index], seed: group.seeds[index] } : null;
  return { name: file.name, bytes, check, student, checkedWithClass: Boolean(group) && check.verdict === 'genuine' };
}

// What the check found of `result` (checkFile's), in words, for the table.
export function finding({ check, student, checkedWithClass }) {
  if (check.verdict === 'unreadable') return `${check.message[0].toUpperCase()}${check.message.slice(1)}.`;
  const ends = check.lineEnds === 'LF' ? ' Its lines end with LF alone (an editor or a transfer changed them); its text was checked.' : '';
  if (check.verdict === 'genuine') {
    const whose = student ? `: the report of seed ${student.seed}, ${student.id}, ${student.name}` : checkedWithClass ? ', but of no student of the class list: no listed seed draws it' : '';
    return `What the program writes for the draws it prints${whose}.${ends}`;
  }
  const differ = check.differingLines === 1 ? '1 line of 263 differs' : `${check.differingLines} lines of 263 differ`;
  return `Line ${check.line} differs from what the program writes for the draws it prints, from column ${check.column} on; ${differ}.${ends}`;
}

// The counts of each verdict, as the status line says them.
export function tally(results) {
  const count = (verdict) => results.filter((r) => r.check.verdict === verdict).length;
  return `${count('genuine')} genuine, ${count('altered')} altered, ${count('unreadable')} unreadable`;
}

// Fills the table `table` (#check-results) with a row per result: the file's name as a button
// that shows it (its index in data-index), the verdict, what the check found. The row of the
// file shown, `shownIndex`, is the current one.
export function renderChecks(table, results, shownIndex) {
  const rows = results.map((result, index) => {
    const { name, check } = result;
    const row = document.createElement('tr');
    row.dataset.verdict = check.verdict;
    if (check.verdict === 'altered') row.dataset.line = String(check.line);
    if (result.student) row.dataset.student = result.student.id;
    if (index === shownIndex) row.setAttribute('aria-current', 'true');
    const file = document.createElement('th');
    file.scope = 'row';
    const button = document.createElement('button');
    button.type = 'button';
    button.className = 'file-name';
    button.dataset.index = String(index);
    button.textContent = name;
    file.append(button);
    const verdict = document.createElement('td');
    verdict.className = 'verdict';
    verdict.textContent = check.verdict;
    const found = document.createElement('td');
    found.textContent = finding(result);
    row.append(file, verdict, found);
    return row;
  });
  table.tBodies[0].replaceChildren(...rows);
}

// The part where two lines differ: [start, end) in `a`, from the first differing character to
// the last (counted from the end, so that a changed digit is marked alone).
export function differingPart(a, b) {
  let start = 0;
  while (start < a.length && start < b.length && a[start] === b[start]) start += 1;
  let tail = 0;
  while (tail < a.length - start && tail < b.length - start && a[a.length - 1 - tail] === b[b.length - 1 - tail]) tail += 1;
  return [start, Math.max(start, a.length - tail)];
}
