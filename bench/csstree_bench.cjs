// Times csstree-validator on style sheets for the re-output benchmark.
// Arguments: the folder it was installed into, the number of rounds, then the
// sheets. Prints, per sheet, the best time in seconds of those rounds.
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
    const start = process.hrtime.bigint();
    validate(css, sheet);
    best = Math.min(best, Number(process.hrtime.bigint() - start) / 1e9);
  }
  console.log(best);
}
