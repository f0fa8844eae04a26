// Named cases for the node harnesses: each runs on its own, failures are
// listed, and the process ends with 1 when any case failed.
'use strict';

const cases = [];

function check(name, body) { cases.push({ name, body }); }

function runChecks() {
  let failed = 0;
  for (const { name, body } of cases) {
    try {
      body();
    } catch (error) {
      failed += 1;
      console.log(`FAILED: ${name}\n${error.stack}`);
    }
  }
  if (failed) {
    console.log(`${failed} of ${cases.length} cases failed`);
    process.exit(1);
  }
  console.log(`all cases passed (${cases.length})`);
}

module.exports = { check, runChecks };
