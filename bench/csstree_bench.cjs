// Times csstree-validator on style sheets for the re-output benchmark.
// Arguments: the folder it was installed into, the number of rounds, then the
// sheets. Prints, per sheet, the least CPU time in seconds (user and system,
// all threads of the process) of those rounds.
const fs = require('fs');
const path = require('path');
const { createRequire } = require('module');

const [toolsDir, roundsText, ...sheets] = process.argv.slice(2);
const { validate } = createRequire(path.resolve(toolsDir) + '/')('csstree-validator');
const rounds = Number(roundsText);

for (const sheet of sheets) {
  const css = fs.readFileSync(sheet, 'utf8');
  let best = Infinity;
  for (let round = 0; round < rounds; ++round) {
    const start = process.cpuUsage();
    validate(css, sheet);
    const used = process.cpuUsage(start);
    best = Math.min(best, (used.user + used.system) / 1e6);
  }
  console.log(best);
}
