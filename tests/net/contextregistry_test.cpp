// The context registry's bookkeeping after responses: hand-overs, replaced
// and dropped contexts, and when a context may really be deleted.

#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "framework/yrstartkontext.h"
#include "net/yrapplication.h"
#include "net/yrcontextregistry.h"
#include "net/yrworkerresult.h"

namespace {

std::map<std::string, std::string> no_options;

class Tracked : public YRHTMLStartKontextN {
 public:
  Tracked(YRFrimoApplication* application, std::vector<std::string>& deleted, std::string label)
      : YRHTMLStartKontextN(application, 1, label, no_options, nullptr, "", YRContextFactory()),
        _deleted(deleted),
        _label(std::move(label)) {}
  ~Tracked() override { _deleted.push_back(_label); }

 private:
  std::vector<std::string>& _deleted;
  std::string _label;
};

class RegistryTest : public ::testing::Test {
 protected:
  Tracked* Make(const std::string& label) { return new Tracked(&application, deleted, label); }
  /// Registers a context under the keys, the way a response hands it over.
  Tracked* Register(const std::string& label, std::map<std::string, int32_t> ids) {
    Tracked* context = Make(label);
    Apply(context, std::move(ids), {});
    return context;
  }
  void Apply(Tracked* context, std::map<std::string, int32_t> ids,
             std::vector<std::string> drops) {
    YRWorkerResult result;
    result.context = context;
    result.ids = std::move(ids);
    result.dropList = std::move(drops);
    registry.Apply(result);
  }

  YRFrimoApplication application{nullptr, nullptr, YRContextFactory(), nullptr};
  std::vector<std::string> deleted;  // outlives the registry, whose end deletes the rest
  YRContextRegistry registry;
};

TEST_F(RegistryTest, ResponsesDeclareReplaceAndDrop) {
  registry.EnsureDefault([&] { return Make("default"); });
  registry.EnsureDefault([&] { return Make("second default"); });
  Tracked* ab = Register("ab", {{"A", 0}, {"B", 1}});
  EXPECT_EQ(registry.Find("A"), ab);
  EXPECT_EQ(registry.Find("B"), ab);

  // A context handed over under a frimoid that stands replaces the one there.
  Register("old", {{"E", 0}});
  Tracked* replacing = Register("replacing", {{"E", 0}});
  EXPECT_EQ(registry.Find("E"), replacing);
  EXPECT_EQ(deleted, std::vector<std::string>{"old"});

  Apply(nullptr, {}, {"einzig", "E"});
  EXPECT_NE(registry.Find("einzig"), nullptr);
  EXPECT_EQ(registry.Find("E"), nullptr);
  EXPECT_EQ(deleted, (std::vector<std::string>{"old", "replacing"}));

  Apply(Make("no ids"), {}, {});  // the result deletes what nobody took
  EXPECT_EQ(deleted.back(), "no ids");
  EXPECT_EQ(registry.KeyCount(), 3u);     // einzig, A, B
  EXPECT_EQ(registry.ContextCount(), 2u);
}

// Guards: a second user whose page had a frame of the same prefix was
// registered under the first user's frame key only, never under its frimoid,
// and took that key from the first user.
TEST_F(RegistryTest, FrameKeysNeverMoveAnotherUsersEntry) {
  Tracked* first = Register("first", {{"F1", 0}, {"graph0", 1}, {"graph0s", 1}});
  Tracked* second = Register("second", {{"F2", 0}, {"graph0", 1}, {"graph0s", 1}, {"graph1", 1}});
  EXPECT_EQ(registry.Find("F1"), first);
  EXPECT_EQ(registry.Find("F2"), second);
  EXPECT_EQ(registry.Find("graph0"), first);
  EXPECT_EQ(registry.Find("graph0s"), first);
  EXPECT_EQ(registry.Find("graph1"), second);  // a free frame key is taken
  EXPECT_TRUE(deleted.empty());

  Apply(nullptr, {}, {"F1", "graph0", "graph0s"});
  EXPECT_EQ(deleted, std::vector<std::string>{"first"});
  EXPECT_EQ(registry.Find("F2"), second);
}

// Guards: a context replaced under one key was deleted while another key still named it.
TEST_F(RegistryTest, ContextLivesWhileAnyKeyNamesIt) {
  Register("pq", {{"P", 0}, {"Q", 1}});
  Register("new", {{"P", 0}});
  EXPECT_TRUE(deleted.empty());
  Apply(nullptr, {}, {"Q"});
  EXPECT_EQ(deleted, std::vector<std::string>{"pq"});
}

// Guards: a context dropped while a request was being dispatched to it was freed under it.
TEST_F(RegistryTest, ContextInUseIsDeletedOnlyAfterRelease) {
  Tracked* child = Register("child", {{"C", 0}});
  bool known = false;
  EXPECT_EQ(registry.Acquire("C", known), child);
  EXPECT_TRUE(known);
  Apply(nullptr, {}, {"C"});
  EXPECT_TRUE(deleted.empty());
  registry.Release(child);
  EXPECT_EQ(deleted, std::vector<std::string>{"child"});
}

TEST_F(RegistryTest, UnknownOrMissingFrimoidGivesTheDefault) {
  registry.EnsureDefault([&] { return Make("default"); });
  YRHTMLStartKontextN* fallback = registry.Find("einzig");
  for (const std::string frimoid : {"", "frimoid0xnothingwumrb"}) {
    bool known = true;
    EXPECT_EQ(registry.Acquire(frimoid, known), fallback);
    EXPECT_FALSE(known);
    registry.Release(fallback);
  }
}

TEST_F(RegistryTest, SweepDropsIdleContextsButNeverTheDefault) {
  registry.EnsureDefault([&] { return Make("default"); });
  registry.Find("einzig")->SetTimeOut(1);
  auto briefly = [&](const std::string& label) {
    Tracked* context = Make(label);
    context->SetTimeOut(1);
    return context;
  };
  Apply(briefly("idle"), {{"I", 0}, {"I2", 1}}, {});
  Apply(briefly("busy"), {{"J", 0}}, {});
  Register("fresh", {{"K", 0}});
  bool known = false;
  YRHTMLStartKontextN* busy = registry.Acquire("J", known);
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  registry.Sweep();
  EXPECT_EQ(deleted, std::vector<std::string>{"idle"});
  EXPECT_EQ(registry.Find("I2"), nullptr);
  registry.Release(busy);
  registry.Sweep();
  EXPECT_EQ(deleted, (std::vector<std::string>{"idle", "busy"}));
  EXPECT_NE(registry.Find("einzig"), nullptr);
  EXPECT_NE(registry.Find("K"), nullptr);
}

class RegistryLimit : public ::testing::Test {
 protected:
  RegistryLimit() {
    registry.EnsureDefault([&] { return new Tracked(&application, deleted, "default"); });
  }
  void Add(const std::string& key) {
    YRWorkerResult result;
    result.context = new Tracked(&application, deleted, key);
    result.ids = {{key, 0}};
    registry.Apply(result);
  }
  YRHTMLStartKontextN* Use(const std::string& key) {
    bool known = false;
    return registry.Acquire(key, known);
  }

  YRFrimoApplication application{nullptr, nullptr, YRContextFactory(), nullptr};
  std::vector<std::string> deleted;
  YRContextRegistry registry{3};
};

// At the limit a new context makes the one idle longest go, never one with a
// request in progress; a request makes a context the most recently used.
TEST_F(RegistryLimit, TheContextIdleLongestGivesWay) {
  for (const char* key : {"A", "B", "C"}) Add(key);
  registry.Release(Use("A"));  // B is now idle longest
  YRHTMLStartKontextN* busy = Use("B");

  Add("D");
  EXPECT_EQ(deleted, std::vector<std::string>{"C"});
  bool known = true;
  EXPECT_EQ(registry.Acquire("C", known), registry.Find("einzig"));  // gone as if expired
  EXPECT_FALSE(known);
  registry.Release(registry.Find("einzig"));
  Add("E");
  EXPECT_EQ(deleted, (std::vector<std::string>{"C", "A"}));
  EXPECT_EQ(registry.ContextCount(), 4u);  // the default and three user contexts

  registry.Release(busy);
  Add("F");
  EXPECT_EQ(deleted, (std::vector<std::string>{"C", "A", "D"}));
  EXPECT_NE(registry.Find("B"), nullptr);
}

TEST_F(RegistryLimit, ANewContextIsNotKeptWhileNoneMayGo) {
  for (const char* key : {"A", "B", "C"}) Add(key);
  std::vector<YRHTMLStartKontextN*> busy;
  for (const char* key : {"A", "B", "C"}) busy.push_back(Use(key));
  Add("D");
  EXPECT_EQ(deleted, std::vector<std::string>{"D"});
  EXPECT_EQ(registry.Find("D"), nullptr);
  for (YRHTMLStartKontextN* context : busy) registry.Release(context);
  EXPECT_EQ(registry.ContextCount(), 4u);
}

}  // namespace
