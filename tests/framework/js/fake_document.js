// A small fake of the browser's element model, enough for the scripts that
// the server writes: nodes, attributes, lookups by id, name and tag, forms,
// and innerHTML kept as text.
'use strict';

class FakeNode {
  constructor(nodeType) {
    this.nodeType = nodeType;
    this.childNodes = [];
    this.parentNode = null;
  }
  get firstChild() { return this.childNodes.length ? this.childNodes[0] : null; }
  get parentElement() { return this.parentNode instanceof FakeElement ? this.parentNode : null; }
  appendChild(child) {
    if (child.parentNode) child.parentNode.removeChild(child);
    child.parentNode = this;
    this.childNodes.push(child);
    return child;
  }
  removeChild(child) {
    const at = this.childNodes.indexOf(child);
    if (at < 0) throw new Error('NotFoundError: not a child of this node');
    this.childNodes.splice(at, 1);
    child.parentNode = null;
    return child;
  }
}

class FakeText extends FakeNode {
  constructor(text) {
    super(3);
    this.nodeValue = text;
  }
}

class FakeElement extends FakeNode {
  constructor(tagName, attributes = {}, children = []) {
    super(1);
    this.tagName = tagName.toUpperCase();
    this.attributes = { ...attributes };
    this.style = {};
    this.offsetLeft = 0;
    this.offsetTop = 0;
    this.submitted = 0;
    for (const child of children) this.appendChild(child);
  }
  // As in a browser, an element has no node value and ignores assignments.
  get nodeValue() { return null; }
  set nodeValue(ignored) {}
  getAttribute(name) { return name in this.attributes ? this.attributes[name] : null; }
  setAttribute(name, value) { this.attributes[name] = String(value); }
  // Form controls: the value follows the attribute until it is assigned.
  get value() { return 'liveValue' in this ? this.liveValue : this.getAttribute('value'); }
  set value(text) { this.liveValue = String(text); }
  get name() { return this.getAttribute('name'); }
  get id() { return this.getAttribute('id'); }
  get action() { return this.getAttribute('action') || ''; }
  get method() { return this.getAttribute('method') || 'get'; }
  // innerHTML is kept as the text assigned; markup is not parsed.
  get innerHTML() { return 'html' in this ? this.html : ''; }
  set innerHTML(text) {
    this.childNodes = [];
    this.html = String(text);
  }
  getElementsByTagName(tag) {
    return allElements(this).filter((e) => e.tagName === String(tag).toUpperCase());
  }
  // A form's controls by name.
  get elements() {
    const byName = {};
    for (const control of allElements(this)) if (control.name) byName[control.name] = control;
    return byName;
  }
  submit() { this.submitted += 1; }
}

function element(tagName, attributes, ...children) {
  return new FakeElement(tagName, attributes, children);
}

function allElements(node, found = []) {
  for (const child of node.childNodes) {
    if (child instanceof FakeElement) {
      found.push(child);
      allElements(child, found);
    }
  }
  return found;
}

// A document around the root element, with the lookups of the standard model.
function makeDocument(root) {
  const documentNode = new FakeNode(9);
  documentNode.appendChild(root);
  return Object.assign(documentNode, {
    getElementById: (id) => allElements(documentNode).find((e) => e.attributes.id === id) || null,
    getElementsByName: (name) => allElements(documentNode).filter((e) => e.attributes.name === name),
    getElementsByTagName: (tag) =>
      allElements(documentNode).filter((e) => e.tagName === String(tag).toUpperCase()),
    createElement: (tag) => element(tag),
    get body() { return this.getElementsByTagName('body')[0] || null; },
    get forms() {
      const forms = {};
      for (const form of this.getElementsByTagName('form')) {
        if (form.id) forms[form.id] = form;
        if (form.name) forms[form.name] = form;
      }
      return forms;
    },
  });
}

module.exports = { FakeNode, FakeText, FakeElement, element, allElements, makeDocument };
