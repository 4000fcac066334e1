#pragma once

#include <functional>
#include <memory>

#include "NilObjectException.h"
#include "Ref.h"

namespace platform {

// Binds an operation of an object to that object. The delegate holds the object weakly, so that a control's
// handler does not keep its window alive; a delegate whose object is gone raises the nil-object exception.
template <class C, class R, class... Args>
std::function<R(Args...)> Delegate(const Ref<C>& target, R (C::*method)(Args...)) {
    std::weak_ptr<C> weakTarget = target;
    return [weakTarget, method](Args... args) -> R {
        Ref<C> object = weakTarget.lock();
        if (!object) throw NilObjectException();
        return ((*object).*method)(args...);
    };
}

}  // namespace platform
