#pragma once
// A bound method: a routine together with its receiver, comparable as a pair,
// the way the toolkit's event properties hold their handlers.

#include <utility>

namespace tk {

template <typename... Args>
class Event {
 public:
  Event() = default;

  // Event<...>::Bind<&Form::Handler>(form)
  template <auto Method, typename Receiver>
  static Event Bind(Receiver* receiver) {
    Event e;
    e.receiver_ = receiver;
    e.thunk_ = &Thunk<Method, Receiver>;
    return e;
  }

  explicit operator bool() const { return thunk_ != nullptr; }
  bool operator==(const Event& other) const {
    return receiver_ == other.receiver_ && thunk_ == other.thunk_;
  }

  void operator()(Args... args) const {
    if (thunk_ != nullptr) thunk_(receiver_, std::forward<Args>(args)...);
  }

  void* Receiver() const { return receiver_; }

 private:
  using ThunkFn = void (*)(void*, Args...);

  template <auto Method, typename Receiver>
  static void Thunk(void* receiver, Args... args) {
    (static_cast<Receiver*>(receiver)->*Method)(std::forward<Args>(args)...);
  }

  void* receiver_ = nullptr;
  ThunkFn thunk_ = nullptr;
};

// The event type a handler method fits: void (C::*)(Args...) -> Event<Args...>.
template <typename Method>
struct EventTypeOf;
template <typename C, typename... Args>
struct EventTypeOf<void (C::*)(Args...)> {
  using Type = Event<Args...>;
};

class TObject;
using TNotifyEvent = Event<TObject*>;

}  // namespace tk
