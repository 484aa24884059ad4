#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace meadow {

// Shared by an object and every weak handle to it; cleared when the object is freed.
struct LifeFlag {
    bool alive = true;
};

// Base of everything that lives in a scene or is loaded as an asset: a name, an id and a
// lifetime that weak handles (Ref<T>) can observe.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    uint64_t instanceId() const { return _instanceId; }

    // False once a destroy has been asked for (it is carried out at the end of the frame).
    bool IsAlive() const { return !_destroyRequested; }
    const std::shared_ptr<LifeFlag>& lifeFlag() const { return _life; }

protected:
    std::string _name;
    bool _destroyRequested = false;

private:
    std::shared_ptr<LifeFlag> _life;
    uint64_t _instanceId;
};

// Weak handle: reads null once its object has been freed. Cheap to copy and compare.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : _ptr(object) {
        if (object) {
            _life = static_cast<const Object*>(object)->lifeFlag();
        }
    }
    template <class U> Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

    T* get() const { return _life && _life->alive ? _ptr : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }
    // The object exists and no destroy has been asked for.
    bool IsValid() const {
        T* p = get();
        return p && static_cast<const Object*>(p)->IsAlive();
    }

private:
    T* _ptr = nullptr;
    std::shared_ptr<LifeFlag> _life;
};

} // namespace meadow
