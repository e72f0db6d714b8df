#pragma once
// Installs a function into a hook for the life of the guard.
#include <utility>

namespace gametest {

template <class H, class F>
struct HookGuard {
    HookGuard(H& hook, F fn) : hook_(hook), token_(hook.install(std::move(fn))) {}
    ~HookGuard() { hook_.clearIf(token_); }
    HookGuard(const HookGuard&) = delete;
    HookGuard& operator=(const HookGuard&) = delete;
    H& hook_;
    const void* token_;
};
template <class H, class F>
HookGuard(H&, F) -> HookGuard<H, F>;

}  // namespace gametest
