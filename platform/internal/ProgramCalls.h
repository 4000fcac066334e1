#pragma once

#include <any>
#include <functional>
#include <optional>
#include <string>

#include "../EventTable.h"
#include "../Object.h"
#include "../RuntimeException.h"

namespace platform {

// Every call from the platform into the program goes through here: it names the activity and, once the event
// loop runs, hands an escaping exception to the unhandled-exception handling so that the loop goes on. During
// start-up exceptions pass on to the caller, which ends start-up.
void CallProgram(const std::string& label, const std::function<void()>& call);

std::string HandlerLabel(const Object& target, const std::string& handlerName);

template <class R, class... Args>
const std::function<R(Object&, Args...)>* BoundHandler(const Object& target, const std::string& event,
                                                       std::string* label) {
    const EventTable::Binding* binding = target.Events().Find(event);
    if (!binding) return nullptr;
    auto* handler = std::any_cast<std::function<R(Object&, Args...)>>(&binding->handler);
    if (!handler) throw RuntimeException("the handler of " + event + " does not take the event's arguments");
    *label = HandlerLabel(target, binding->handlerName);
    return handler;
}

// Raises an event whose handler returns nothing; false when the class binds no handler to it.
template <class... Args>
bool RaiseEvent(Object& target, const std::string& event, Args... args) {
    std::string label;
    const auto* handler = BoundHandler<void, Args...>(target, event, &label);
    if (!handler) return false;
    CallProgram(label, [&] { (*handler)(target, args...); });
    return true;
}

// Raises an event whose handler answers; nothing when no handler is bound or the handler did not complete.
template <class R, class... Args>
std::optional<R> RaiseEventReturning(Object& target, const std::string& event, Args... args) {
    std::string label;
    const auto* handler = BoundHandler<R, Args...>(target, event, &label);
    if (!handler) return std::nullopt;
    std::optional<R> result;
    CallProgram(label, [&] { result = (*handler)(target, args...); });
    return result;
}

}  // namespace platform
