// Runs the scripts that pages and the server's script writers send to the
// browser against the fake document. Usage: node pagescripts_check.js <folder>
// (the folder holds one file per script, written by pagescripts_node_test).
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');
const vm = require('node:vm');
const { check, runChecks } = require('./check_runner.js');
const { FakeText, element, makeDocument } = require('./fake_document.js');

const folder = process.argv[2];
const read = (name) => fs.readFileSync(path.join(folder, name), 'utf8');
const hostile = read('hostile.txt');

// Requests the scripts make; the test plays the server's part.
class FakeXMLHttpRequest {
  constructor() {
    this.readyState = 0;
    FakeXMLHttpRequest.made.push(this);
  }
  open(method, address, asynchronous) { Object.assign(this, { method, address, asynchronous }); }
  send(data) { this.sent = data; }
  // The answer arrives: the load and ready-state handlers run.
  answer(status, text) {
    Object.assign(this, { status, responseText: text, readyState: 4 });
    if (this.onreadystatechange) this.onreadystatechange();
    if (this.onload) this.onload.call(this);
  }
}
FakeXMLHttpRequest.made = [];

class FakeFormData {
  constructor(form) {
    this.fields = {};
    for (const control of form.getElementsByTagName('input')) this.fields[control.name] = control.value;
  }
}

// The page of the form page test support, with the widget form, the command
// forms and the reload status forms.
function makePage() {
  const input = (attributes) => element('input', attributes);
  const root = element('html', {},
    element('head', {}, element('title')),
    element('body', {},
      element('div', { id: 'box' }, new FakeText('box')),
      element('select', { id: 'fruitselect', name: 'fruit' }),
      input({ id: 'nameinput', name: 'name', type: 'text', value: '' }),
      input({ id: 'gobutton', name: 'go', type: 'submit', value: 'go' }),
      element('form', { id: 'frimowidgetform', action: 'frimowidget.handler', method: 'post' },
        input({ name: 'frimoid', type: 'hidden', value: 'frimoidX' }),
        input({ id: 'frimoactionfrm', name: 'frimoaction', type: 'hidden', value: 'none' }),
        input({ id: 'frimoactionelementfrm', name: 'frimoactionelement', value: 'none' }),
        input({ id: 'frimoactionparam1frm', name: 'frimoactionparam1', value: 'none' })),
      element('form', { id: 'formcommand0', method: 'POST' },
        input({ name: 'frimooption', value: '1' }), input({ name: 'frimogeometry', value: 'empty' })),
      element('form', { id: 'formcommand1', method: 'POST' }, input({ name: 'frimooption', value: '1' })),
      element('form', { id: 'formcommand2', method: 'POST' }),
      element('form', { id: 'idreloadstatuspage', method: 'POST' },
        input({ name: 'frimocommand', value: 'reloadstatuspage' })),
      element('form', { id: 'idloadfinalpage', method: 'POST' })));
  return makeDocument(root);
}

// A fresh global scope, as a browser page gives every script.
function loadPage(...scripts) {
  FakeXMLHttpRequest.made = [];
  const timers = [];
  const page = {
    document: makePage(),
    XMLHttpRequest: FakeXMLHttpRequest,
    FormData: FakeFormData,
    setTimeout: (code, delay) => timers.push([code, delay]),
    timers,
  };
  page.window = page;
  vm.createContext(page);
  for (const script of scripts) vm.runInContext(script, page);
  return page;
}
const run = (page, script) => vm.runInContext(script, page);
const byId = (page, id) => page.document.getElementById(id);


check('every script passes the syntax check', () => {
  for (const name of fs.readdirSync(folder).filter((f) => f.endsWith('.js'))) {
    assert.doesNotThrow(() => new vm.Script(read(name), { filename: name }), name);
  }
});

check('an event posts the widget form and its answer runs', () => {
  const page = loadPage(read('widget_script.js'));
  run(page, read('bind_action.js'));
  const box = byId(page, 'box');
  assert.equal(box.getAttribute('onclick'), "frimowidgethandler(this, 'onclick');");

  run(page, box.getAttribute('onclick').replace('this', 'document.getElementById("box")'));
  const request = FakeXMLHttpRequest.made[0];
  assert.deepEqual([request.method, request.address, request.asynchronous],
                   ['post', 'frimowidget.handler', true]);
  assert.deepEqual(request.sent.fields, {
    frimoid: 'frimoidX', frimoaction: 'onclick', frimoactionelement: 'box', frimoactionparam1: 'none',
  });

  request.answer(201, read('widget_answer.js'));
  assert.equal(box.getAttribute('title'), hostile);

  page.frimowidgethandlerP1(box, 'onmouseover', 'cooleFarbe');
  assert.equal(FakeXMLHttpRequest.made[1].sent.fields.frimoactionparam1, 'cooleFarbe');
});

check('answers that start like an HTML page are not run', () => {
  const page = loadPage(read('widget_script.js'));
  page.frimowidgethandler(byId(page, 'box'), 'onclick');
  const request = FakeXMLHttpRequest.made[0];
  for (const [text, runs] of [['<!DOCTYPE html>\nran = 1;', false],
                              ['  <!-- x -->\nran = 2;', false],
                              ['// eleven c<!\nran = 3;', true]]) {
    page.ran = 0;
    request.answer(500, text);
    assert.equal(page.ran, runs ? 3 : 0, text);
  }
});

check('a form without an action sends nothing', () => {
  const page = loadPage(read('widget_script.js'));
  page.frimosubmit(byId(page, 'formcommand2'));
  assert.equal(FakeXMLHttpRequest.made.length, 0);
});

check('the script writers carry hostile values through unchanged', () => {
  const page = loadPage();
  run(page, read('set_attribute.js'));
  assert.equal(byId(page, 'box').getAttribute('title'), hostile);
  run(page, read('inner_html.js'));
  assert.equal(byId(page, 'box').innerHTML, hostile);
  run(page, read('bind_action.js'));
  run(page, read('clear_attribute.js'));
  assert.equal(byId(page, 'box').getAttribute('onclick'), '');
});

check('a modal dialog is built in the body and removed again', () => {
  const page = loadPage();
  run(page, read('open_modal.js'));
  const lock = byId(page, 'modallock1000');
  const envelope = byId(page, 'modalenvelope1001');
  assert.equal(lock.parentNode, page.document.body);
  assert.match(lock.getAttribute('style'), /z-index:1000/);
  assert.ok(envelope.innerHTML.includes('<div id="dialog">'));
  assert.ok(envelope.innerHTML.includes(hostile));
  // The dialog itself lives inside the envelope's markup, which the fake does not parse.
  page.document.body.appendChild(element('div', { id: 'dialog' }));
  run(page, read('remove_modal.js'));
  for (const id of ['dialog', 'modallock1000', 'modalenvelope1001']) assert.equal(byId(page, id), null, id);
});

check('widgets submit their command forms when their value changes', () => {
  const page = loadPage();
  const select = byId(page, 'fruitselect');
  // As in a browser, the options collection knows the selected index.
  select.options = Object.assign([{ value: '1' }, { value: '2' }], { selectedIndex: 1 });
  const onchange = (text) => new vm.Script(`(function () { ${text.replace(/^javascript:/, '')} })`)
    .runInContext(page);
  onchange(read('select_onchange.txt')).call(select);
  assert.equal(page.document.forms.formcommand0.elements.frimooption.value, '2');
  assert.equal(page.document.forms.formcommand0.submitted, 1);

  const input = byId(page, 'nameinput');
  input.value = hostile;
  onchange(read('input_onchange.txt')).call(input);
  assert.equal(page.document.forms.formcommand1.elements.frimooption.value, hostile);
  assert.equal(page.document.forms.formcommand1.submitted, 1);

  onchange(read('button_onclick.txt')).call(byId(page, 'gobutton'));
  assert.equal(page.document.forms.formcommand2.submitted, 1);
});

check('the geometry goes into every geometry field of a form', () => {
  const page = loadPage(read('geometry_script.js'));
  Object.assign(page, { innerHeight: 500, innerWidth: 700, pageXOffset: 0, pageYOffset: 30 });
  Object.assign(page.document.body, { offsetHeight: 600, offsetWidth: 800 });
  const form = byId(page, 'formcommand0');
  page.frimogeometrycapture(form);
  assert.equal(form.elements.frimogeometry.value,
               'boh:600;bow:800;wih:500;wiw:700;mpx:0;mpy:0;pxo:0;pyo:30');
  page.document.onmousedown({ clientX: 10, clientY: 20 });
  page.event = { clientX: 11, clientY: 21 };
  page.document.onmousedown();
  page.frimogeometrycapture(form);
  assert.equal(form.elements.frimogeometry.value,
               'boh:600;bow:800;wih:500;wiw:700;mpx:11;mpy:21;pxo:0;pyo:30');
});

check('the reload status page polls until the final page is ready', () => {
  const page = loadPage(read('polling_script.js'), read('polling_start.js'));
  const first = FakeXMLHttpRequest.made[0];
  assert.deepEqual([first.method, first.address, first.asynchronous], ['POST', 'reloadstatuspageA', true]);
  assert.equal(first.sent.fields.frimocommand, 'reloadstatuspage');

  first.answer(500, 'doloadXMLDocument();');
  assert.equal(FakeXMLHttpRequest.made.length, 1);
  first.answer(201, '//frimojs\ndoloadXMLDocument();\n');
  assert.equal(FakeXMLHttpRequest.made.length, 2);
  FakeXMLHttpRequest.made[1].answer(200,
    "//frimojs\ndocument.getElementById('idloadfinalpage').submit();\n");
  assert.equal(byId(page, 'idloadfinalpage').submitted, 1);

  const withoutRequests = loadPage(read('polling_script.js'));
  delete withoutRequests.XMLHttpRequest;
  assert.doesNotThrow(() => run(withoutRequests, 'doloadXMLDocument();'));
});

check('a frame loads its script every second and shows the content', () => {
  const page = loadPage(read('frame_loader.js'));
  page.DoReload();
  const head = page.document.getElementsByTagName('head')[0];
  const added = head.childNodes.filter((n) => n.tagName === 'SCRIPT');
  assert.equal(added.length, 1);
  assert.equal(added[0].src, 'frame?x=1&frimoid=' + read('frame_key.txt') + 's');
  assert.deepEqual(page.timers, [['DoReload()', 1000]]);
  run(page, read('frame_script.js'));
  assert.equal(page.document.body.innerHTML, hostile);
});

runChecks();
