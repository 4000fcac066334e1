#pragma once

#include <functional>
#include <source_location>
#include <utility>

#include "Ref.h"

namespace platform {

// Registers how to give a run static its start value back.
void _RegisterRunStatic(std::function<void()> reset);
// Gives every run static registered so far its start value back: the runtime's start does so, as does a test
// that starts a run anew in the same process.
void _ResetRunStatics();

// A static of the program that holds its start value when a run starts. Otherwise a plain variable: it reads
// and assigns as its value does.
template <class T>
class RunStatic {
  public:
    RunStatic() : RunStatic([] { return T{}; }) {}
    explicit RunStatic(T (*start)()) : value_(start()) {
        _RegisterRunStatic([this, start] { value_ = start(); });
    }
    RunStatic(const RunStatic&) = delete;

    RunStatic& operator=(T value) {
        value_ = std::move(value);
        return *this;
    }
    operator T&() { return value_; }
    operator const T&() const { return value_; }
    // A static reference reads through to its object.
    const T& operator->() const { return value_; }
    auto& operator*() const { return *value_; }
    bool operator!() const { return !value_; }

    friend bool operator==(const RunStatic& held, const T& other) { return held.value_ == other; }

  private:
    T value_;
};

// The checked use of a static reference.
template <class T>
T& Use(const RunStatic<Ref<T>>& ref, std::source_location where = std::source_location::current()) {
    return Use(static_cast<const Ref<T>&>(ref), where);
}

}  // namespace platform
