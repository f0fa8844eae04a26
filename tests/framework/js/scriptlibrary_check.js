// Loads the served script library into a fresh context with a small fake
// document and checks its behaviour. Usage: node scriptlibrary_check.js <library.js>
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const vm = require('node:vm');
const { check, runChecks } = require('./check_runner.js');

const libraryText = fs.readFileSync(process.argv[2], 'utf8');

const { FakeText, element, makeDocument } = require('./fake_document.js');

// A standard-model document:
// <html><head><title/></head><body>
//   <span id="Uhr">clock</span> <p id="outer"><b/>tail</p> <div id="empty"/>
//   <input name="field" value="a"/> <input name="field" value="b"/>
// </body></html>
function makeStandardDocument() {
  const root = element('html', {},
    element('head', {}, element('title')),
    element('body', {},
      element('span', { id: 'Uhr', class: 'clock' }, new FakeText('clock')),
      element('p', { id: 'outer' }, element('b'), new FakeText('tail')),
      element('div', { id: 'empty' }),
      element('input', { name: 'field', value: 'a' }),
      element('input', { name: 'field', value: 'b' })));
  return makeDocument(root);
}

// Runs the library in its own global scope, as a browser page would.
function loadLibrary(documentObject, windowExtras = {}) {
  const page = { document: documentObject };
  page.window = Object.assign(page, windowExtras);
  vm.createContext(page);
  vm.runInContext(libraryText, page);
  return page;
}


check('standard model detected and drag handlers installed', () => {
  const page = loadLibrary(makeStandardDocument());
  assert.deepEqual([page.DHTML, page.DOM, page.MSIE4, page.NS4, page.OP],
                   [true, true, false, false, false]);
  assert.equal(page.document.onmousemove, page.frimo_drag);
  assert.equal(page.document.onmouseup, page.frimo_dragstop);
  assert.equal(loadLibrary(makeStandardDocument(), { opera: {} }).OP, true);
});

check('nothing detected without any element model', () => {
  const page = loadLibrary({});
  assert.deepEqual([page.DHTML, page.DOM, page.MSIE4, page.NS4], [false, false, false, false]);
  assert.equal(page.getElement('id', 'Uhr', 0), false);
  assert.equal(page.getContent('id', 'Uhr', 0), false);
});

check('getElement in the standard model', () => {
  const page = loadLibrary(makeStandardDocument());
  const byId = page.document.getElementById('Uhr');
  const inputs = page.document.getElementsByName('field');
  const rows = [
    [['id', 'Uhr', 'null'], byId],
    [['ID', 'Uhr', 'null'], byId],
    [['name', 'field', 1], inputs[1]],
    [['Name', 'field', 0], inputs[0]],
    [['tagname', 'span', 0], byId],
    [['id', 'missing', 0], false],
    [['name', 'field', 5], false],
    [['tagname', 'table', 0], false],
    [['layerindex', 'Uhr', 0], false],
    [['class', 'clock', 0], false],
    [[undefined, 'Uhr', 0], false],
  ];
  for (const [args, expected] of rows) {
    assert.equal(page.getElement(...args), expected, JSON.stringify(args));
  }
});

check('getElement in the "all" collection and layer models', () => {
  const span = element('span', { id: 'Uhr' });
  const all = (id) => (id === 'Uhr' ? span : undefined);
  all.tags = (tag) => (tag === 'span' ? [span] : []);
  const msie = loadLibrary({ all });
  assert.deepEqual([msie.DHTML, msie.MSIE4, msie.DOM], [true, true, false]);
  assert.equal(msie.getElement('name', 'Uhr', 0), span);
  assert.equal(msie.getElement('tagname', 'span', 0), span);
  assert.equal(msie.getElement('tagname', 'span', 1), false);
  assert.equal(msie.getElement('id', 'other', 0), false);

  const layer = { name: 'L' };
  const anchor = { name: 'A' };
  const form = { name: 'F' };
  const ns = loadLibrary({ layers: { L: layer }, anchors: { A: anchor }, F: form });
  assert.deepEqual([ns.DHTML, ns.NS4, ns.MSIE4], [true, true, false]);
  assert.equal(ns.getElement('id', 'F', 0), form);
  assert.equal(ns.getElement('name', 'A', 0), anchor);
  assert.equal(ns.getElement('layerindex', 'L', 0), layer);
  assert.equal(ns.getElement('tagname', 'L', 0), false);
  assert.equal(ns.getElement('id', 'none', 0), false);
});

check('getAttribute and setAttribute', () => {
  const page = loadLibrary(makeStandardDocument());
  assert.equal(page.getAttribute('id', 'Uhr', 0, 'class'), 'clock');
  assert.equal(page.getAttribute('id', 'Uhr', 0, 'title'), null);
  assert.equal(page.getAttribute('id', 'missing', 0, 'class'), false);
  assert.equal(page.setAttribute('name', 'field', 1, 'value', 'c'), undefined);
  assert.equal(page.getAttribute('name', 'field', 1, 'value'), 'c');
  assert.equal(page.getAttribute('name', 'field', 0, 'value'), 'a');
  page.setAttribute('id', 'missing', 0, 'value', 'x');  // no element: nothing happens

  const ns = loadLibrary({ layers: {}, anchors: {}, F: { action: '/go', target: '' } });
  assert.equal(ns.getAttribute('id', 'F', 0, 'action'), '/go');
  assert.equal(ns.getAttribute('id', 'F', 0, 'target'), false);
});

check('getContent', () => {
  const page = loadLibrary(makeStandardDocument());
  assert.equal(page.getContent('id', 'Uhr', 0), 'clock');
  assert.equal(page.getContent('id', 'outer', 0), '');  // first child is an element
  assert.equal(page.getContent('id', 'empty', 0), false);
  assert.equal(page.getContent('id', 'missing', 0), false);
});

check('setContent, including the context test script', () => {
  const page = loadLibrary(makeStandardDocument());
  assert.equal(page.setContent('id', 'Uhr', 0, 'new'), true);
  assert.equal(page.getContent('id', 'Uhr', 0), 'new');

  const empty = page.document.getElementById('empty');
  assert.equal(page.setContent('id', 'empty', 0, 'x'), undefined);
  assert.equal(empty.childNodes.length, 0);
  assert.equal(page.setContent('id', 'missing', 0, 'x'), false);

  vm.runInContext('\nvar Jetzt = new Date();\nvar inhalt = "Hallo"+Jetzt.getSeconds();\n' +
                  'setContent("id","Uhr","null",inhalt);\n', page);
  assert.match(page.getContent('id', 'Uhr', 0), /^Hallo\d{1,2}$/);

  const layerDocument = { text: '', open() { this.text = ''; }, write(t) { this.text += t; }, close() {} };
  const ns = loadLibrary({ layers: { L: { document: layerDocument } }, anchors: {} });
  assert.equal(ns.setContent('layerindex', 'L', 0, 'written'), true);
  assert.equal(layerDocument.text, 'written');
});

check('LoadJavaScript twice leaves one script element, the second', () => {
  const page = loadLibrary(makeStandardDocument());
  const head = page.document.getElementsByTagName('head')[0];
  page.LoadJavaScript('varscript1.js?frimoid=one');
  page.LoadJavaScript('varscript1.js?frimoid=two');
  const scripts = head.childNodes.filter((n) => n.tagName === 'SCRIPT');
  assert.equal(scripts.length, 1);
  assert.equal(scripts[0], page.script_element);
  assert.equal(scripts[0].src, 'varscript1.js?frimoid=two');
  assert.equal(scripts[0].type, 'text/javascript');
  assert.equal(head.childNodes[0].tagName, 'TITLE');  // the page's own head content stays
});

check('LoadJavaScript replaces a script that a reload script added itself', () => {
  const page = loadLibrary(makeStandardDocument());
  vm.runInContext('heads=document.getElementsByTagName("head");' +
                  'script_element=document.createElement("script");' +
                  'script_element.src="index.html?x=1&frimoid=ks";' +
                  'heads[0].appendChild(script_element);', page);
  page.LoadJavaScript('next.js');
  const head = page.document.getElementsByTagName('head')[0];
  assert.deepEqual(head.childNodes.filter((n) => n.tagName === 'SCRIPT').map((n) => n.src),
                   ['next.js']);
});

check('dragging keeps the grab offset and stops on mouse-up', () => {
  const page = loadLibrary(makeStandardDocument());
  const box = page.document.getElementById('outer');
  box.offsetLeft = 80;
  box.offsetTop = 30;

  page.document.onmousemove({ pageX: 100, pageY: 50 });
  assert.deepEqual([page.frimo_posx, page.frimo_posy], [100, 50]);
  assert.deepEqual(box.style, {});  // no drag yet: nothing moves

  page.frimo_start_drag(box);
  assert.equal(box.style.position, 'absolute');
  assert.deepEqual([page.frimo_dragx, page.frimo_dragy], [20, 20]);

  page.document.onmousemove({ pageX: 150, pageY: 90 });
  assert.deepEqual([box.style.left, box.style.top], ['130px', '70px']);
  page.document.onmousemove({ pageX: 10, pageY: 5 });
  assert.deepEqual([box.style.left, box.style.top], ['-10px', '-15px']);

  page.document.onmouseup();
  assert.equal(page.frimo_object_to_drag, null);
  page.document.onmousemove({ pageX: 300, pageY: 300 });
  assert.deepEqual([box.style.left, box.style.top], ['-10px', '-15px']);
  assert.deepEqual([page.frimo_posx, page.frimo_posy], [300, 300]);
});

check('with the "all" collection the mouse position comes from window.event', () => {
  const box = element('div');
  box.offsetLeft = 5;
  box.offsetTop = 7;
  const all = () => undefined;
  all.tags = () => [];
  const page = loadLibrary({ all });
  page.event = { clientX: 15, clientY: 17 };
  page.document.onmousemove(undefined);
  page.frimo_start_drag(box);
  page.event = { clientX: 40, clientY: 60 };
  page.document.onmousemove(undefined);
  assert.deepEqual([box.style.left, box.style.top], ['30px', '50px']);
});

runChecks();
