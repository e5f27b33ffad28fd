#pragma once

// Intrusive reference counting for engine objects (nodes, textures, actions, listeners).
//
// An object starts with a count of zero; RefPtr<T> retains it and releases it when it goes away,
// and the last release deletes it. WeakRef<T> observes an object without keeping it alive: lock()
// yields a RefPtr while the object lives and null afterwards. Counts are not atomic: engine objects
// are created, shared and destroyed on the main thread only.

#include <cstddef>
#include <utility>

namespace engine {

namespace detail {
struct WeakBlock {
    int observers = 0;
    bool alive = true;
};
}  // namespace detail

class Ref {
  public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain() { ++refs_; }
    void release() {
        if (--refs_ == 0) delete this;
    }
    int referenceCount() const { return refs_; }

  protected:
    Ref() = default;
    virtual ~Ref();

  private:
    template <class T>
    friend class WeakRef;
    detail::WeakBlock* weakBlock();

    int refs_ = 0;
    detail::WeakBlock* weak_ = nullptr;
};

template <class T>
class RefPtr {
  public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}
    RefPtr(T* p) : p_(p) {
        if (p_) p_->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    template <class U>
    RefPtr(const RefPtr<U>& o) : RefPtr(o.get()) {}
    template <class U>
    RefPtr(RefPtr<U>&& o) noexcept : p_(o.detach()) {}
    ~RefPtr() {
        if (p_) p_->release();
    }

    RefPtr& operator=(RefPtr o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    void reset() { RefPtr().swap(*this); }
    void swap(RefPtr& o) noexcept { std::swap(p_, o.p_); }

    // Hands the reference to the caller without releasing it.
    T* detach() { return std::exchange(p_, nullptr); }

    friend bool operator==(const RefPtr& a, const RefPtr& b) { return a.p_ == b.p_; }
    friend bool operator==(const RefPtr& a, const T* b) { return a.p_ == b; }
    friend bool operator==(const RefPtr& a, std::nullptr_t) { return a.p_ == nullptr; }

  private:
    T* p_ = nullptr;
};

template <class T, class... Args>
RefPtr<T> makeRef(Args&&... args) {
    return RefPtr<T>(new T(std::forward<Args>(args)...));
}

// Casts between RefPtrs of related types; null when the dynamic type does not match.
template <class T, class U>
RefPtr<T> refCast(const RefPtr<U>& p) {
    return RefPtr<T>(dynamic_cast<T*>(p.get()));
}

template <class T>
class WeakRef {
  public:
    WeakRef() = default;
    WeakRef(T* p) { assign(p); }
    WeakRef(const RefPtr<T>& p) { assign(p.get()); }
    WeakRef(const WeakRef& o) : p_(o.p_), block_(o.block_) {
        if (block_) ++block_->observers;
    }
    WeakRef& operator=(const WeakRef& o) {
        if (this != &o) {
            drop();
            p_ = o.p_;
            block_ = o.block_;
            if (block_) ++block_->observers;
        }
        return *this;
    }
    ~WeakRef() { drop(); }

    bool expired() const { return !block_ || !block_->alive; }
    RefPtr<T> lock() const { return expired() ? RefPtr<T>() : RefPtr<T>(p_); }
    // The raw pointer while the object lives, else null; does not retain.
    T* get() const { return expired() ? nullptr : p_; }

  private:
    void assign(T* p) {
        if (!p) return;
        p_ = p;
        block_ = static_cast<Ref*>(p)->weakBlock();
        ++block_->observers;
    }
    void drop() {
        if (block_ && --block_->observers == 0 && !block_->alive) delete block_;
        block_ = nullptr;
        p_ = nullptr;
    }

    T* p_ = nullptr;
    detail::WeakBlock* block_ = nullptr;
};

}  // namespace engine
