#pragma once

#include <functional>
#include <vector>

namespace platform {

// An event of an object to which handlers are attached at run time (the add-handler mechanism).
template <class... Args>
class Event {
  public:
    using Handler = std::function<void(Args...)>;

    void Add(Handler handler) { handlers_.push_back(std::move(handler)); }
    void Raise(Args... args) const {
        for (const Handler& handler : handlers_) handler(args...);
    }

  private:
    std::vector<Handler> handlers_;
};

template <class... Args>
void AddHandler(Event<Args...>& event, typename Event<Args...>::Handler handler) {
    event.Add(std::move(handler));
}

}  // namespace platform
