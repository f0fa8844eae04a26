#pragma once
// A page worker names the workers that answer its paths without owning them,
// and the context deletes a worker when its stack unwinds past it. A link
// turns null when its worker dies, so no handler map keeps a freed worker.

class YRContextWorkerObject;

class YRWorkerLink {
 public:
  YRWorkerLink() = default;
  YRWorkerLink(const YRWorkerLink&) = delete;
  YRWorkerLink& operator=(const YRWorkerLink&) = delete;
  /// Points at the worker (null: at nothing).
  YRWorkerLink& operator=(YRContextWorkerObject* worker);
  ~YRWorkerLink();

  /// The worker, or null once it is gone.
  YRContextWorkerObject* Get() const { return _worker; }

 private:
  friend class YRContextWorkerObject;

  YRContextWorkerObject* _worker = nullptr;
};
