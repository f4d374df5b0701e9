#pragma once

#include <utility>

namespace hbk {

// Owns one operating-system handle and releases it when it goes, for every
// kind of handle: Traits says what the handle is, which value means none,
// and how it is released.
//
//   struct Traits {
//       using Handle = ...;
//       static Handle invalid();
//       static bool isValid(Handle handle);
//       static void release(Handle handle);
//   };
template <typename Traits>
class ScopedHandle {
public:
    using Handle = typename Traits::Handle;

    ScopedHandle() = default;
    explicit ScopedHandle(Handle handle)
        : handle_(handle) {}
    ~ScopedHandle() { reset(); }
    ScopedHandle(ScopedHandle&& other) noexcept
        : handle_(other.release()) {}
    ScopedHandle& operator=(ScopedHandle&& other) noexcept {
        if (this != &other) {
            reset(other.release());
        }
        return *this;
    }
    ScopedHandle(const ScopedHandle&) = delete;
    ScopedHandle& operator=(const ScopedHandle&) = delete;

    Handle get() const { return handle_; }
    explicit operator bool() const { return Traits::isValid(handle_); }

    // Gives up ownership without releasing.
    Handle release() { return std::exchange(handle_, Traits::invalid()); }

    void reset(Handle handle = Traits::invalid()) {
        if (Traits::isValid(handle_)) {
            Traits::release(handle_);
        }
        handle_ = handle;
    }

private:
    Handle handle_ = Traits::invalid();
};

} // namespace hbk
