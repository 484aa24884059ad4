#pragma once

#include "engine/core/Routine.h"

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace meadow {

// The outcome of an asynchronous service call: pending, then either a result or an error.
// The local, null and (by default) recording services complete it before returning it, so a
// routine waiting on it goes on in the same frame; a real platform service completes it later.
template <class T> class ServiceOperation : public IAsyncOperation {
public:
    using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

    static std::shared_ptr<ServiceOperation> Pending() { return std::make_shared<ServiceOperation>(); }
    static std::shared_ptr<ServiceOperation> Completed(Stored result = Stored{}) {
        auto operation = Pending();
        operation->Complete(std::move(result));
        return operation;
    }
    static std::shared_ptr<ServiceOperation> Failed(std::string error) {
        auto operation = Pending();
        operation->Fail(std::move(error));
        return operation;
    }

    bool isDone() const override { return _done; }
    bool failed() const { return _done && !_error.empty(); }
    // Empty unless the operation failed.
    const std::string& error() const { return _error; }
    // A value-initialised result until the operation succeeded.
    const Stored& result() const { return _result; }

    // The first completion wins; later ones are ignored.
    void Complete(Stored result = Stored{}) {
        if (!_done) {
            _result = std::move(result);
            _done = true;
        }
    }
    void Fail(std::string error) {
        if (!_done) {
            _error = error.empty() ? "failed" : std::move(error);
            _done = true;
        }
    }

private:
    bool _done = false;
    std::string _error;
    Stored _result{};
};

} // namespace meadow
