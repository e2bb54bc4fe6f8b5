#pragma once
// Base of everything the engine owns (scene objects, components, assets) and the safe reference
// to it. A Ref is a generational handle into one process-wide slot table: it tests as missing once
// its target has been destroyed, without owning it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }

    // The slot and generation that Refs to this object carry.
    std::uint32_t slot() const { return slot_; }
    std::uint32_t generation() const { return generation_; }

    // Destruction was asked for and completes at the end of the frame.
    bool destroyRequested() const { return destroyRequested_; }
    void markDestroyRequested() { destroyRequested_ = true; }

    // Resolves a slot and generation to the live object, or nullptr.
    static Object* resolve(std::uint32_t slot, std::uint32_t generation);

private:
    std::string name_;
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
    bool destroyRequested_ = false;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* obj) {  // NOLINT: implicit on purpose, like a pointer
        if (obj) {
            slot_ = obj->slot();
            generation_ = obj->generation();
        }
    }
    template <class U>
    requires std::is_base_of_v<T, U> Ref(const Ref<U>& other) : Ref(other.get()) {}

    // The live target, or nullptr when it was never set or has been destroyed.
    T* get() const {
        if (generation_ == 0) return nullptr;
        return static_cast<T*>(Object::resolve(slot_, generation_));
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool isNull() const { return get() == nullptr; }

    // Same target (two missing references are equal).
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }

    // Cast to a derived type; the caller knows the dynamic type.
    template <class U>
    Ref<U> as() const {
        return Ref<U>(dynamic_cast<U*>(get()));
    }

private:
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;  // 0 = never set; live generations start at 1
};

}  // namespace engine
