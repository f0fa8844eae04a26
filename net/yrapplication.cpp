/*
 * Runs the server application. It copies the listener records and options, passes each record and
 * then the sweep to the job helpers when Run is called, and reports each bound listener by opening
 * its URL through the launcher or by printing a notice. Live workers sit in a set guarded by a
 * mutex, so the destructor can delete those still there once the scheduler has stopped. The
 * destructor stops the scheduler, then deletes the workers, then clears the context registry. The
 * server-only subclass instead writes the bound port into each record whose device matches, and
 * reads it back by index under its own mutex.
 */
#include "net/yrapplication.h"

#include <csignal>
#include <iostream>

#include "net/yrserverjobs.h"
#include "net/yrworker.h"

// A null records or options pointer gives an empty copy, and neither pointer is kept. _launcher
// gets the scheduler's address; _scheduler is declared before it, so it is already built.
YRFrimoApplication::YRFrimoApplication(YRPersistentAppStorage* storage,
                                       std::vector<YRInterfaceRecord>* records,
                                       YRContextFactory factory,
                                       std::map<std::string, std::string>* options)
    : _storage(storage),
      _launcher(&_scheduler),
      _factory(std::move(factory)),
      _records(records ? *records : std::vector<YRInterfaceRecord>()),
      _options(options ? *options : std::map<std::string, std::string>()) {
  // A write to a connection the peer has closed must fail, not end the process.
  std::signal(SIGPIPE, SIG_IGN);
}

int32_t YRFrimoApplication::Reserved() { return 0; }

YRFrimoApplication::~YRFrimoApplication() {
  _scheduler.Stop();
  // No job runs any more: nothing touches a worker's records or a context now.
  for (YRStandardWorkerObject* worker : _workers) delete worker;
  _workers.clear();
  // Clear deletes every context and waits for each one's handlers first; it runs only after the
  // workers are gone.
  _registry.Clear();
}

void YRFrimoApplication::BeforeRun() {}

void YRFrimoApplication::Run() {
  // The jobs get addresses of elements inside _records, so the vector must not grow or shrink
  // after Run.
  for (YRInterfaceRecord& record : _records) add_interface_job(this, &record);
  add_sweep_job(this);
}

void YRFrimoApplication::Stop() {}

void YRFrimoApplication::InterfaceListening(const std::string& address, uint32_t port,
                                            const std::string& scheme, YRFrimoInterfaceDevice*) {
  std::string host = address;
  uint32_t shownPort = port;
  if (port == 0 && address.empty() && !_records.empty()) {
    host = _records.front().address;
    shownPort = _records.front().port;
  }
  const std::string url = scheme + "://" + host + ":" + std::to_string(static_cast<int32_t>(shownPort));
  // The notice is printed only when the launcher reports that it could not open the URL.
  if (!_launcher.RunApplication(url, "text/html")) print_open_document_notice(url);
}

bool YRFrimoApplication::IsRunning() {
  std::lock_guard<std::mutex> lock(_stateMutex);
  return _running;
}

YRPersistentAppStorage* YRFrimoApplication::GetStorage() { return _storage; }

std::string YRFrimoApplication::GetOption(const std::string& name,
                                          const std::string& defaultText) const {
  const auto found = _options.find(name);
  return found == _options.end() ? defaultText : found->second;
}

void YRFrimoApplication::AdoptWorker(YRStandardWorkerObject* worker) {
  std::lock_guard<std::mutex> lock(_workersMutex);
  _workers.insert(worker);
}

// The erase happens under the lock, but the delete happens outside it, so the worker's destructor
// runs without _workersMutex held.
void YRFrimoApplication::DeleteWorker(YRStandardWorkerObject* worker) {
  {
    std::lock_guard<std::mutex> lock(_workersMutex);
    _workers.erase(worker);
  }
  delete worker;
}

size_t YRFrimoApplication::LiveWorkerCount() {
  std::lock_guard<std::mutex> lock(_workersMutex);
  return _workers.size();
}

YRFrimoApplicationServerOnly::YRFrimoApplicationServerOnly(
    YRPersistentAppStorage* storage, std::vector<YRInterfaceRecord>* records,
    YRContextFactory factory, std::map<std::string, std::string>* options)
    : YRFrimoApplication(storage, records, std::move(factory), options) {}

void YRFrimoApplicationServerOnly::InterfaceListening(const std::string&, uint32_t port,
                                                      const std::string&,
                                                      YRFrimoInterfaceDevice* device) {
  // Every record bound to this device gets the port; a device with no record changes nothing.
  std::lock_guard<std::mutex> lock(_interfaceMutex);
  for (YRInterfaceRecord& record : _records) {
    if (record.device == device) record.port = port;
  }
}

uint32_t YRFrimoApplicationServerOnly::GetInterfacePort(uint32_t index) {
  std::lock_guard<std::mutex> lock(_interfaceMutex);
  // An index past the end gives 0, the same as a record not yet bound.
  return index < _records.size() ? _records[index].port : 0;
}
