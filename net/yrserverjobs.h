#pragma once
// The jobs of the HTTP server: "interface" makes a listener's device, "bind"
// binds it, the accept job makes a worker per connection, "manage" reads a
// connection's requests and hands them to contexts, "manage request" sends
// the answers and keeps the context registry up to date, and "sweep
// contexts" removes contexts that have been idle past their time-out.

class YRFrimoApplication;
class YRInterfaceRecord;
class YRFrimoInterfaceDevice;
class YRStandardWorkerObjectHTTP;

void add_interface_job(YRFrimoApplication* application, YRInterfaceRecord* record);
void add_bind_job(YRFrimoApplication* application, YRFrimoInterfaceDevice* device);
void add_accept_job(YRFrimoApplication* application, YRFrimoInterfaceDevice* device);
/// The worker must have been counted for this job and adopted by the application.
void add_manage_job(YRFrimoApplication* application, YRStandardWorkerObjectHTTP* worker);
void add_sweep_job(YRFrimoApplication* application);
