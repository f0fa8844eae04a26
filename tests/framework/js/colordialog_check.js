// Runs the colour selector's script against a fake dialog. Usage:
// node colordialog_check.js <folder> (color.js and the page's start call,
// written by colordialog_node_test).
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const vm = require('node:vm');
const { check, runChecks } = require('./check_runner.js');
const { element, makeDocument } = require('./fake_document.js');

const folder = process.argv[2];
const script = fs.readFileSync(path.join(folder, 'color.js'), 'utf8');
const start = fs.readFileSync(path.join(folder, 'start.js'), 'utf8');

// A canvas that keeps the last colour filled and the click listeners.
function canvas(id) {
  const made = element('canvas', { id });
  made.fills = [];
  made.listeners = {};
  const context = {
    fillRect() { made.fills.push(this.fillStyle); },
    clearRect() {},
    beginPath() {},
    moveTo() {},
    lineTo() {},
    stroke() {},
  };
  made.getContext = () => context;
  made.getBoundingClientRect = () => ({ left: 10, top: 20 });
  made.addEventListener = (type, handler) => { made.listeners[type] = handler; };
  return made;
}

function dialog() {
  const inputs = ['H', 'S', 'V', 'R', 'G', 'B', 'HTML', 'Rinit', 'Ginit', 'Binit', 'Callback']
    .map((name) => element('input', { id: `yr_ci${name}`, value: '0' }));
  const box = element('div', { id: 'yrColorDialog' },
    ...['myCanvas0', 'myCanvas0t', 'myCanvas1', 'myCanvas1t', 'myCanvas2to', 'myCanvas2tn'].map(canvas),
    ...inputs,
    element('input', { id: 'yr_ciCOk', name: 'frimocolor', value: '#ffffff' }),
    element('input', { id: 'yr_ciCCncl', name: 'frimocolor', value: '#ffffff' }));
  const body = element('body', {}, box);
  body.offsetHeight = 600;
  body.offsetWidth = 800;
  const document = makeDocument(element('html', {}, body));
  const context = vm.createContext({ document });
  vm.runInContext(script, context);
  const field = (name) => document.getElementById(`yr_ci${name}`).value;
  return { context, document, field, run: (code) => vm.runInContext(code, context) };
}

const pure = dialog();
const call = (code) => JSON.stringify(pure.run(code));

check('RGB to HSV: hue by the largest component, grey without hue or saturation', () => {
  assert.equal(call('yrRGB2HSV(255, 0, 0)'), '[0,100,100]');
  assert.equal(call('yrRGB2HSV(0, 255, 0)'), '[120,100,100]');
  assert.equal(call('yrRGB2HSV(0, 0, 255)'), '[240,100,100]');
  assert.equal(call('yrRGB2HSV(255, 0, 128)'), '[329,100,100]');  // negative hue + 360
  assert.equal(call('yrRGB2HSV(87, 6, 234)'), '[261,97,91]');
  assert.equal(call('yrRGB2HSV(128, 128, 128)'), '[0,0,50]');
  assert.equal(call('yrRGB2HSV(0, 0, 0)'), '[0,0,0]');
});

check('HSV to RGB: every sector, hue 360 as red, limits on saturation and value', () => {
  assert.equal(call('yrHSV2RGB(0, 100, 100)'), '[255,0,0]');
  assert.equal(call('yrHSV2RGB(60, 100, 100)'), '[255,255,0]');
  assert.equal(call('yrHSV2RGB(120, 100, 100)'), '[0,255,0]');
  assert.equal(call('yrHSV2RGB(180, 100, 100)'), '[0,255,255]');
  assert.equal(call('yrHSV2RGB(240, 100, 100)'), '[0,0,255]');
  assert.equal(call('yrHSV2RGB(300, 100, 100)'), '[255,0,255]');
  assert.equal(call('yrHSV2RGB(360, 100, 100)'), '[255,0,0]');
  assert.equal(call('yrHSV2RGB(480, 100, 100)'), '[0,255,0]');
  assert.equal(call('yrHSV2RGB(-60, 100, 100)'), '[255,0,255]');
  assert.equal(call('yrHSV2RGB(0, 150, -5)'), '[0,0,0]');
  assert.equal(call('yrHSV2RGB(0, 0, 50)'), '[127,127,127]');
});

check('hex codes: two digits by default, lower case, joined', () => {
  assert.equal(pure.run('yrNumber2DblHex(6)'), '06');
  assert.equal(pure.run('yrNumber2DblHex(234)'), 'ea');
  assert.equal(pure.run('yrNumber2DblHex(10, 4)'), '000a');
  assert.equal(pure.run('yrRGB2HTMLhex(87, 6, 234)'), '5706ea');
});

check('the page start shows 87/6/234 and #5706ea in the fields and both colour fields', () => {
  const page = dialog();
  page.run(start);
  assert.deepEqual(['R', 'G', 'B', 'HTML'].map(page.field), ['87', '6', '234', '#5706ea']);
  assert.deepEqual(['H', 'S', 'V'].map(page.field), ['261', '97', '91']);
  for (const id of ['myCanvas2to', 'myCanvas2tn']) {
    const fills = page.document.getElementById(id).fills;
    assert.equal(fills[fills.length - 1], 'rgba(87,6,234,1 )');
  }
  const box = page.document.getElementById('yrColorDialog');
  assert.equal(box.style.visibility, 'visible');
  assert.equal(box.style.top, '0px');
});

check('the start limits the components and moves the dialog into the body', () => {
  const page = dialog();
  page.run("yrColorDialogInitRGB(300, -4, 16, 700, 500, 'back')");
  assert.deepEqual(['R', 'G', 'B', 'HTML', 'Callback'].map(page.field),
    ['255', '0', '16', '#ff0010', 'back']);
  const box = page.document.getElementById('yrColorDialog');
  assert.equal(box.style.top, '220px');
  assert.equal(box.style.left, '320px');
});

check('OK posts the colour shown; Cancel restores and posts the first colour', () => {
  const page = dialog();
  page.run(start);
  page.document.getElementById('yr_ciR').value = '255';
  page.run('FillRGBHTML()');
  page.run('BtnOk()');
  assert.equal(page.document.getElementById('yr_ciCOk').value, '#ff06ea');
  assert.equal(page.document.getElementById('yrColorDialog').style.visibility, 'hidden');
  page.run('BtnCancel()');
  assert.equal(page.document.getElementById('yr_ciCCncl').value, '#5706ea');
  assert.equal(page.field('R'), '87');
});

check('a click on the hue bar picks the hue from the height', () => {
  const page = dialog();
  page.run(start);
  const bar = page.document.getElementById('myCanvas1t');
  bar.listeners.click({ clientX: 15, clientY: 20 + 101 });  // half way up: hue 180
  assert.equal(page.field('H'), '180');
  assert.equal(page.field('HTML'), '#06e8e8');
});

runChecks();
