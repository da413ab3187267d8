#pragma once
// Multicast event: handlers are called in subscription order over a snapshot, so a handler may
// subscribe or unsubscribe while the event is being raised. Handlers are removed by identity:
// the token that Subscribe returned, or the object and member function they were added with.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace engine {

template <class... Args>
class Event {
 public:
  using Handler = std::function<void(Args...)>;
  using Token = std::uint64_t;

  /// Adds a handler; the same handler may be added more than once, and then runs once per add.
  Token Subscribe(Handler handler) { return Add(std::move(handler), nullptr, {}); }

  /// Adds `object->method`; `Unsubscribe(object, method)` removes it again.
  template <class C, class M>
  Token Subscribe(C* object, M method) {
    return Add([object, method](Args... args) { (object->*method)(args...); }, object,
               Identity(method));
  }

  /// Removes the handler added with this token; false when there was none.
  bool Unsubscribe(Token token) {
    auto it = std::find_if(entries_.begin(), entries_.end(),
                           [token](const Entry& e) { return e.token == token; });
    if (it == entries_.end()) return false;
    entries_.erase(it);
    return true;
  }

  /// Removes the most recent subscription of `object->method`; false when there was none.
  template <class C, class M>
  bool Unsubscribe(C* object, M method) {
    auto id = Identity(method);
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
      if (it->object == object && it->method == id) return Unsubscribe(it->token);
    }
    return false;
  }

  /// Calls every handler present when the raise began, unless it was removed meanwhile.
  void Invoke(Args... args) {
    auto snapshot = entries_;
    for (auto& entry : snapshot) {
      if (Contains(entry.token)) entry.handler(args...);
    }
  }
  void operator()(Args... args) { Invoke(std::forward<Args>(args)...); }

  bool HasSubscribers() const { return !entries_.empty(); }
  std::size_t SubscriberCount() const { return entries_.size(); }
  void Clear() { entries_.clear(); }

 private:
  using MethodId = std::vector<unsigned char>;
  struct Entry {
    Token token;
    Handler handler;
    const void* object;
    MethodId method;
  };

  template <class M>
  static MethodId Identity(M method) {
    MethodId id(sizeof(M));
    std::copy_n(reinterpret_cast<const unsigned char*>(&method), sizeof(M), id.begin());
    return id;
  }
  Token Add(Handler handler, const void* object, MethodId method) {
    Token token = ++lastToken_;
    entries_.push_back(Entry{token, std::move(handler), object, std::move(method)});
    return token;
  }
  bool Contains(Token token) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [token](const Entry& e) { return e.token == token; });
  }

  std::vector<Entry> entries_;
  Token lastToken_ = 0;
};

}  // namespace engine
