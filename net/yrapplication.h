#pragma once
// The server application: owns the scheduler on which all server work runs,
// the listener records with their devices, the registry of live contexts and
// the browser launcher. Run only schedules the listeners; the jobs do the rest.

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "foundation/yrscheduler.h"
#include "framework/yrcontextfactory.h"
#include "framework/yrintention.h"
#include "net/yranswersinflight.h"
#include "net/yrcontextregistry.h"
#include "net/yrinterface.h"
#include "net/yrhttplimits.h"
#include "net/yrnetlimits.h"

class YRPersistentAppStorage;
class YRStandardWorkerObject;

class YRFrimoApplication {
 public:
  /// Copies the records (all still without a device), the factory and the options.
  YRFrimoApplication(YRPersistentAppStorage* storage, std::vector<YRInterfaceRecord>* records,
                     YRContextFactory factory, std::map<std::string, std::string>* options);
  YRFrimoApplication(const YRFrimoApplication&) = delete;
  YRFrimoApplication& operator=(const YRFrimoApplication&) = delete;
  virtual int32_t Reserved();
  /// Stops every job, then deletes the connections, the contexts and the listeners.
  virtual ~YRFrimoApplication();
  virtual void BeforeRun();
  /// Schedules one "interface" job per record and the sweep of idle contexts.
  virtual void Run();
  virtual void Stop();
  /// A listener is bound: open its address in a browser, or tell the user.
  virtual void InterfaceListening(const std::string& address, uint32_t port,
                                  const std::string& scheme, YRFrimoInterfaceDevice* device);
  virtual bool IsRunning();
  virtual YRPersistentAppStorage* GetStorage();

  std::string GetOption(const std::string& name, const std::string& defaultText) const;
  std::string DefaultContextName() const { return YRContextRegistry::kDefaultKey; }

  YRSorvekScheduler2* GetScheduler() { return &_scheduler; }
  YRContextRegistry& Registry() { return _registry; }
  std::vector<YRInterfaceRecord>& InterfaceRecords() { return _records; }
  const YRContextFactory& Factory() const { return _factory; }
  std::map<std::string, std::string>& Options() { return _options; }

  /// Read by the accept loops; cleared when the scheduler stops them.
  std::atomic<bool> acceptFlag{true};
  /// How long the reader of an answer may take no byte before its connection
  /// is given up; connections accepted later get it (tests shorten it).
  std::atomic<int32_t> readerStallMs{yrnet::kReaderStallMs};
  /// The bodies that the connections of all listeners are sending.
  YRAnswersInFlight answersInFlight{yrhttp::kMaxAnswerBytesInFlight};

  /// Connections alive: the application deletes those that their jobs could
  /// not release (a request still queued when the scheduler stopped).
  void AdoptWorker(YRStandardWorkerObject* worker);
  /// Deletes the worker once its last holder lets it go.
  void DeleteWorker(YRStandardWorkerObject* worker);
  size_t LiveWorkerCount();

 protected:
  YRSorvekScheduler2 _scheduler;
  YRPersistentAppStorage* _storage;
  YRIntention _launcher;
  std::mutex _stateMutex;
  bool _running = true;
  YRContextRegistry _registry;
  YRContextFactory _factory;
  std::vector<YRInterfaceRecord> _records;
  std::map<std::string, std::string> _options;

 private:
  std::mutex _workersMutex;
  std::set<YRStandardWorkerObject*> _workers;
};

/// An application without browser start: it only notes the bound ports.
class YRFrimoApplicationServerOnly : public YRFrimoApplication {
 public:
  YRFrimoApplicationServerOnly(YRPersistentAppStorage* storage,
                               std::vector<YRInterfaceRecord>* records, YRContextFactory factory,
                               std::map<std::string, std::string>* options);
  void InterfaceListening(const std::string& address, uint32_t port, const std::string& scheme,
                          YRFrimoInterfaceDevice* device) override;
  /// The bound port of the record at that index; 0 before the bind or for no record.
  uint32_t GetInterfacePort(uint32_t index);

 private:
  std::mutex _interfaceMutex;
};
