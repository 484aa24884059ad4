/*
 * Exercises Event<> through its visible results: handlers append to a log vector, so the log's
 * content and order show which ones ran. A handler can be a plain callable, a member of any class,
 * or a callable tied to an Object receiver. For Object receivers, the tests also free the receiver
 * before or during a raise and expect its handler to drop out by itself. Each test builds its own
 * event and log, and the log must outlive the handlers that write to it.
 */
#include "engine/core/Event.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace meadow {
namespace {

struct Listener {
    std::vector<int>* log;
    // The factor tells members apart in the log: raising 1 gives 10 from On and 100 from Other.
    void On(int v) { log->push_back(v * 10); }
    void Other(int v) { log->push_back(v * 100); }
};

// A scene-object receiver: the event sees its life flag.
struct Receiver : Object {
    explicit Receiver(std::vector<int>* l) : log(l) {}
    std::vector<int>* log;
    void On(int v) { log->push_back(v * 10); }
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
    // The handle removes the lambda and the receiver-and-member pair removes On. Other stays,
    // although it shares its receiver with On, so only 100 is logged.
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
    // The handler added during the first raise now logs 2 + 1000. The one added during this second
    // raise is not in its snapshot, so 1002 appears once.
    e.Invoke(2);
    EXPECT_EQ(log, (std::vector<int>{2, 1002}));
}

TEST(EventTest, AHandlerRemovingItselfIsSafe) {
    Event<> e;
    int calls = 0;
    Subscription self;
    // The lambda captures self by reference, because the handle exists only after Add returns.
    self = e.Add([&] {
        ++calls;
        e.Remove(self);
    });
    e.Invoke();
    e.Invoke();
    EXPECT_EQ(calls, 1);
}

// How a handler is bound to a receiver that is an Object.
enum class Binding { Member, Owner };

Subscription Bind(Event<int>& e, Receiver* r, Binding binding) {
    if (binding == Binding::Member) {
        return e.Add(r, &Receiver::On);
    }
    return e.Add(r, [r](int v) { r->On(v); });
}

TEST(EventTest, AHandlerEndsWithItsFreedReceiver) {
    for (Binding binding : {Binding::Member, Binding::Owner}) {
        SCOPED_TRACE(static_cast<int>(binding));
        Event<int> e;
        std::vector<int> log;
        auto gone = std::make_unique<Receiver>(&log);
        Receiver kept(&log);
        Bind(e, gone.get(), binding);
        Bind(e, &kept, binding);
        e.Add([&](int v) { log.push_back(v); });
        gone.reset();
        // The two left are kept and the plain lambda; the freed receiver's entry no longer counts.
        EXPECT_EQ(e.count(), 2u);
        e.Invoke(1);
        EXPECT_EQ(log, (std::vector<int>{10, 1}));

        // A new receiver at the freed one's address is not taken for it.
        log.clear();
        auto next = std::make_unique<Receiver>(&log);
        Bind(e, next.get(), binding);
        e.RemoveAllOf(&kept);
        e.Invoke(2);
        EXPECT_EQ(log, (std::vector<int>{2, 20}));
    }
}

TEST(EventTest, AReceiverFreedDuringTheRaiseIsNotCalled) {
    for (Binding binding : {Binding::Member, Binding::Owner}) {
        SCOPED_TRACE(static_cast<int>(binding));
        for (int others : {0, 6}) { // a small and a large snapshot
            Event<int> e;
            std::vector<int> log;
            auto victim = std::make_unique<Receiver>(&log);
            // This handler is subscribed first, so the victim is freed while its own handler is
            // still waiting in the same raise.
            e.Add([&](int) { victim.reset(); });
            for (int i = 0; i < others; ++i) {
                e.Add([&](int v) { log.push_back(v); });
            }
            Bind(e, victim.get(), binding);
            e.Invoke(3);
            // Parentheses give a count and a value: six 3s for others = 6, an empty log for 0.
            EXPECT_EQ(log, std::vector<int>(static_cast<size_t>(others), 3));
            EXPECT_EQ(e.count(), static_cast<size_t>(others) + 1);
        }
    }
}

TEST(EventTest, OwnerBoundHandlersAreRemovedWithTheOwner) {
    Event<int> e;
    std::vector<int> log;
    Receiver owner(&log);
    e.Add(&owner, [&](int v) { log.push_back(v); });
    e.Add(&owner, &Receiver::On);
    auto sub = e.Add(&owner, [&](int v) { log.push_back(-v); });
    // The handle removes one of the owner's three handlers, so -1 is not logged; RemoveAllOf then
    // takes the other two.
    e.Remove(sub);
    e.Invoke(1);
    EXPECT_EQ(log, (std::vector<int>{1, 10}));
    e.RemoveAllOf(&owner);
    EXPECT_TRUE(e.empty());
}

} // namespace
} // namespace meadow
