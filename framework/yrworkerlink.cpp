/*
 * Keeps each worker's _linkedFrom list in step with the links that point at it, so the worker can
 * null them when it dies.
 */
#include "framework/yrworkerlink.h"

#include "framework/yrworkerobject.h"

YRWorkerLink& YRWorkerLink::operator=(YRContextWorkerObject* worker) {
  if (worker == _worker) return *this;
  if (_worker != nullptr) _worker->_forget_link(this);
  _worker = worker;
  if (_worker != nullptr) _worker->_linkedFrom.push_back(this);
  return *this;
}

YRWorkerLink::~YRWorkerLink() { *this = nullptr; }
