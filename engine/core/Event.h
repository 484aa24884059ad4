#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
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
template <class... Args> class Event {
public:
    using Handler = std::function<void(Args...)>;

    Subscription Add(Handler handler) {
        auto entry = std::make_shared<Entry>();
        entry->id = NextId();
        entry->handler = std::move(handler);
        _entries.push_back(entry);
        return Subscription{entry->id};
    }

    // Member-function form that can be removed by (object, method).
    template <class T> Subscription Add(T* object, void (T::*method)(Args...)) {
        auto entry = std::make_shared<Entry>();
        entry->id = NextId();
        entry->handler = [object, method](Args... args) { (object->*method)(args...); };
        entry->object = object;
        static_assert(sizeof(method) <= sizeof(entry->method));
        std::memcpy(entry->method, &method, sizeof(method));
        entry->methodSize = sizeof(method);
        _entries.push_back(entry);
        return Subscription{entry->id};
    }

    void Remove(Subscription subscription) {
        for (size_t i = 0; i < _entries.size(); ++i) {
            if (_entries[i]->id == subscription.id) {
                _entries.erase(_entries.begin() + static_cast<long>(i));
                return;
            }
        }
    }

    template <class T> void Remove(T* object, void (T::*method)(Args...)) {
        for (size_t i = 0; i < _entries.size(); ++i) {
            auto& e = _entries[i];
            if (e->object == object && e->methodSize == sizeof(method) &&
                std::memcmp(e->method, &method, sizeof(method)) == 0) {
                _entries.erase(_entries.begin() + static_cast<long>(i));
                return;
            }
        }
    }

    // Removes every handler bound to the object through the member-function form.
    void RemoveAllOf(const void* object) {
        for (size_t i = 0; i < _entries.size();) {
            if (_entries[i]->object == object) {
                _entries.erase(_entries.begin() + static_cast<long>(i));
            } else {
                ++i;
            }
        }
    }

    void Clear() { _entries.clear(); }

    void Invoke(Args... args) const {
        if (_entries.empty()) {
            return;
        }
        if (_entries.size() == 1) {
            auto only = _entries[0];
            only->handler(args...);
            return;
        }
        auto snapshot = _entries;
        for (auto& e : snapshot) {
            e->handler(args...);
        }
    }
    void operator()(Args... args) const { Invoke(args...); }

    size_t count() const { return _entries.size(); }
    bool empty() const { return _entries.empty(); }

private:
    struct Entry {
        uint64_t id = 0;
        Handler handler;
        const void* object = nullptr;
        alignas(8) unsigned char method[32] = {};
        size_t methodSize = 0;
    };
    static uint64_t NextId() {
        static uint64_t next = 1;
        return next++;
    }
    std::vector<std::shared_ptr<Entry>> _entries;
};

} // namespace meadow
