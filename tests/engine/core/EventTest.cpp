#include "engine/core/Event.h"

#include <gtest/gtest.h>

#include <vector>

namespace meadow {
namespace {

struct Listener {
    std::vector<int>* log;
    void On(int v) { log->push_back(v * 10); }
    void Other(int v) { log->push_back(v * 100); }
};

TEST(EventTest, HandlersRunInSubscriptionOrder) {
    Event<int> e;
    std::vector<int> log;
    Listener l{&log};
    e.Add([&](int v) { log.push_back(v); });
    e.Add(&l, &Listener::On);
    e.Invoke(2);
    EXPECT_EQ(log, (std::vector<int>{2, 20}));
}

TEST(EventTest, RaisingWithoutHandlersDoesNothing) {
    Event<int, float> e;
    e.Invoke(1, 2.f);
    EXPECT_TRUE(e.empty());
}

TEST(EventTest, RemovalByHandleAndByMember) {
    Event<int> e;
    std::vector<int> log;
    Listener l{&log};
    auto sub = e.Add([&](int v) { log.push_back(v); });
    e.Add(&l, &Listener::On);
    e.Add(&l, &Listener::Other);
    e.Remove(sub);
    e.Remove(&l, &Listener::On);
    e.Invoke(1);
    EXPECT_EQ(log, (std::vector<int>{100}));
}

TEST(EventTest, RaiseWorksOnASnapshot) {
    Event<int> e;
    std::vector<int> log;
    Subscription second;
    e.Add([&](int v) {
        log.push_back(v);
        e.Remove(second);                               // removed during the raise: still runs this time
        e.Add([&](int w) { log.push_back(w + 1000); }); // added during the raise: runs next time
    });
    second = e.Add([&](int v) { log.push_back(v + 100); });
    e.Invoke(1);
    EXPECT_EQ(log, (std::vector<int>{1, 101}));
    log.clear();
    e.Invoke(2);
    EXPECT_EQ(log, (std::vector<int>{2, 1002}));
}

TEST(EventTest, AHandlerRemovingItselfIsSafe) {
    Event<> e;
    int calls = 0;
    Subscription self;
    self = e.Add([&] {
        ++calls;
        e.Remove(self);
    });
    e.Invoke();
    e.Invoke();
    EXPECT_EQ(calls, 1);
}

} // namespace
} // namespace meadow
