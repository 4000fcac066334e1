#pragma once

#include <any>
#include <functional>
#include <map>
#include <string>

namespace platform {

class Object;

// A class's handlers by event name. The platform raises an event by name and calls the bound handler, or does
// its own default where none is bound.
class EventTable {
  public:
    struct Binding {
        std::string handlerName;
        std::any handler;  // std::function<R(Object&, Args...)>
    };

    template <class C, class R, class... Args>
    EventTable& Bind(const std::string& event, const std::string& handlerName, R (C::*method)(Args...)) {
        std::function<R(Object&, Args...)> call = [method](Object& target, Args... args) -> R {
            return (static_cast<C&>(target).*method)(args...);
        };
        bindings_[event] = Binding{handlerName, std::move(call)};
        return *this;
    }

    const Binding* Find(const std::string& event) const {
        auto it = bindings_.find(event);
        return it == bindings_.end() ? nullptr : &it->second;
    }

    bool Handles(const std::string& event) const { return bindings_.contains(event); }
    std::size_t Size() const { return bindings_.size(); }

  private:
    std::map<std::string, Binding> bindings_;
};

}  // namespace platform
