#pragma once
// Weak handles to scene objects and components.
//
// Game code keeps Ref<T> in its fields instead of raw pointers. A Ref reads as empty (get()
// returns nullptr, operator bool is false) from the moment its target is destroyed, even though
// the target's memory is only reclaimed at the end of the frame. Dereferencing an empty Ref
// throws MissingObjectError rather than reading freed memory.
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <type_traits>

namespace engine {

// Shared between an object and every handle to it; cleared when the object is destroyed.
struct LifeCell {
    bool alive = true;
};

class MissingObjectError : public std::logic_error {
  public:
    MissingObjectError() : std::logic_error("the object behind this handle has been destroyed") {}
};

template <class T>
class Ref {
  public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    // Any engine Object (GameObject, Component and its subclasses) converts implicitly.
    Ref(T* target) : ptr_(target) {
        if (target)
            cell_ = target->lifeCell();
    }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
        : cell_(other.cell_), ptr_(other.ptr_) {}

    // The target, or nullptr once it has been destroyed.
    T* get() const { return cell_ && cell_->alive ? ptr_ : nullptr; }
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return &deref(); }
    T& operator*() const { return deref(); }
    void reset() {
        cell_.reset();
        ptr_ = nullptr;
    }

    // Handles compare by target identity; two empty handles are equal.
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

  private:
    template <class U>
    friend class Ref;
    T& deref() const {
        T* p = get();
        if (!p)
            throw MissingObjectError();
        return *p;
    }
    std::shared_ptr<LifeCell> cell_;
    T* ptr_ = nullptr;
};

}  // namespace engine
