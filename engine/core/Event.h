#pragma once

#include "engine/core/Object.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace meadow {

// Identifies one handler of an event, for removal.
struct Subscription {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

// Multicast callback. Raising calls the handlers in subscription order over a snapshot taken at
// the raise, as multicast delegates do: every handler subscribed when the raise began runs, even
// one removed by an earlier handler of the same raise, and one added during the raise runs from
// the next raise on. Raising with no handlers does nothing.
//
// Receivers' lifetimes: a handler bound to an Object (the member form with an Object receiver, or
// the owner form) ends by itself when that object is freed; it is skipped from then on, also
// within a raise that is under way, and dropped. A member-form receiver that is not an Object, and
// whatever a plain handler captures, must outlive the subscription or be removed by the caller.
template <class... Args> class Event {
public:
    using Handler = std::function<void(Args...)>;

    Subscription Add(Handler handler) { return Subscription{Push(std::move(handler), nullptr, nullptr).id}; }

    // Member-function form that can be removed by (object, method).
    template <class T> Subscription Add(T* object, void (T::*method)(Args...)) {
        Entry& entry = Push([object, method](Args... args) { (object->*method)(args...); }, object, LifeOf(object));
        static_assert(sizeof(method) <= sizeof(entry.method));
        std::memcpy(entry.method, &method, sizeof(method));
        entry.methodSize = sizeof(method);
        return Subscription{entry.id};
    }

    // A handler that lives no longer than its owner, typically a lambda capturing the owner: it ends
    // when the owner is freed, and RemoveAllOf(owner) removes it.
    template <class T>
    requires std::is_base_of_v<Object, T> Subscription Add(const T* owner, Handler handler) {
        return Subscription{Push(std::move(handler), owner, LifeOf(owner)).id};
    }

    void Remove(Subscription subscription) {
        Prune();
        for (size_t i = 0; i < _entries.size(); ++i) {
            if (_entries[i]->id == subscription.id) {
                _entries.erase(_entries.begin() + static_cast<long>(i));
                return;
            }
        }
    }

    template <class T> void Remove(T* object, void (T::*method)(Args...)) {
        Prune();
        for (size_t i = 0; i < _entries.size(); ++i) {
            auto& e = _entries[i];
            if (e->object == object && e->methodSize == sizeof(method) &&
                std::memcmp(e->method, &method, sizeof(method)) == 0) {
                _entries.erase(_entries.begin() + static_cast<long>(i));
                return;
            }
        }
    }

    // Removes every handler bound to the object, by the member-function form or the owner form.
    void RemoveAllOf(const void* object) {
        Prune();
        std::erase_if(_entries, [object](const std::shared_ptr<Entry>& e) { return e->object == object; });
    }

    void Clear() { _entries.clear(); }

    void Invoke(Args... args) const {
        if (_entries.size() == 1) {
            if (!_entries[0]->Live()) {
                _entries.clear();
                return;
            }
            std::shared_ptr<Entry> only = _entries[0];
            only->handler(args...);
            return;
        }
        Prune();
        const size_t n = _entries.size();
        if (n == 0) {
            return;
        }
        // The snapshot keeps every entry alive through the raise; small ones stay off the heap.
        if (n <= INLINE_SNAPSHOT) {
            std::shared_ptr<Entry> snapshot[INLINE_SNAPSHOT];
            for (size_t i = 0; i < n; ++i) {
                snapshot[i] = _entries[i];
            }
            Run(snapshot, n, args...);
        } else {
            std::vector<std::shared_ptr<Entry>> snapshot(_entries);
            Run(snapshot.data(), n, args...);
        }
    }
    void operator()(Args... args) const { Invoke(args...); }

    // Handlers whose receiver or owner is still there.
    size_t count() const {
        size_t n = 0;
        for (const auto& e : _entries) {
            n += e->Live() ? 1 : 0;
        }
        return n;
    }
    bool empty() const { return count() == 0; }

private:
    static constexpr size_t INLINE_SNAPSHOT = 4;

    struct Entry {
        uint64_t id = 0;
        Handler handler;
        const void* object = nullptr;
        std::shared_ptr<LifeFlag> life; // set when the receiver or owner is an Object
        alignas(8) unsigned char method[32] = {};
        size_t methodSize = 0;

        bool Live() const { return !life || life->alive; }
    };

    template <class T> static std::shared_ptr<LifeFlag> LifeOf(const T* object) {
        if constexpr (std::is_base_of_v<Object, T>) {
            return object ? static_cast<const Object*>(object)->lifeFlag() : nullptr;
        } else {
            return nullptr;
        }
    }

    Entry& Push(Handler handler, const void* object, std::shared_ptr<LifeFlag> life) {
        Prune();
        auto entry = std::make_shared<Entry>();
        entry->id = NextId();
        entry->handler = std::move(handler);
        entry->object = object;
        entry->life = std::move(life);
        _entries.push_back(entry);
        return *entry;
    }

    // Drops the handlers whose receiver is gone (so a new object at its address is not taken for it).
    void Prune() const {
        std::erase_if(_entries, [](const std::shared_ptr<Entry>& e) { return !e->Live(); });
    }

    // Touches nothing of the event: a handler may end the event's owner.
    static void Run(const std::shared_ptr<Entry>* snapshot, size_t n, Args&... args) {
        for (size_t i = 0; i < n; ++i) {
            if (snapshot[i]->Live()) {
                snapshot[i]->handler(args...);
            }
        }
    }

    static uint64_t NextId() {
        static uint64_t next = 1;
        return next++;
    }
    mutable std::vector<std::shared_ptr<Entry>> _entries;
};

} // namespace meadow
