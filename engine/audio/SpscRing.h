#pragma once

#include <array>
#include <atomic>
#include <cstddef>

namespace meadow {

// A bounded queue between exactly one producer thread and one consumer thread, without locks.
// Capacity must be a power of two; one slot stays empty to tell full from empty.
template <class T, size_t Capacity> class SpscRing {
    static_assert(Capacity >= 2 && (Capacity & (Capacity - 1)) == 0, "capacity must be a power of two");

public:
    // Producer side. False, and nothing queued, when the ring is full.
    bool Push(const T& value) {
        const size_t head = _head.load(std::memory_order_relaxed);
        const size_t next = (head + 1) & (Capacity - 1);
        if (next == _tail.load(std::memory_order_acquire)) {
            return false;
        }
        _slots[head] = value;
        _head.store(next, std::memory_order_release);
        return true;
    }

    // Consumer side. False when the ring is empty.
    bool Pop(T& out) {
        const size_t tail = _tail.load(std::memory_order_relaxed);
        if (tail == _head.load(std::memory_order_acquire)) {
            return false;
        }
        out = _slots[tail];
        _tail.store((tail + 1) & (Capacity - 1), std::memory_order_release);
        return true;
    }

    static constexpr size_t capacity() { return Capacity - 1; }

private:
    std::array<T, Capacity> _slots{};
    alignas(64) std::atomic<size_t> _head{0};
    alignas(64) std::atomic<size_t> _tail{0};
};

} // namespace meadow
