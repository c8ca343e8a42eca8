// A call-only reference to a callable, and a view of a run of elements: the
// walk and the clean-up take their callbacks and tables through these, so the
// applier needs neither std::function nor std::vector (and none of the
// run-time library that they pull in).
#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>

template <typename Signature>
class FunctionRef;

// Refers to a callable that outlives every call made through it; it owns
// nothing and allocates nothing. An empty reference must not be called.
template <typename Result, typename... Args>
class FunctionRef<Result(Args...)> {
 public:
  FunctionRef() = default;
  template <typename Callable,
            typename = std::enable_if_t<!std::is_same_v<std::decay_t<Callable>, FunctionRef> &&
                                        std::is_invocable_r_v<Result, Callable&, Args...>>>
  FunctionRef(Callable&& callable)  // NOLINT: converts like a function parameter
      : object_(const_cast<void*>(static_cast<const void*>(&callable))),
        call_([](void* object, Args... args) -> Result {
          return (*static_cast<std::remove_reference_t<Callable>*>(object))(std::forward<Args>(args)...);
        }) {}

  // Stored from a temporary it would outlive the callable: only a named one
  // may be assigned.
  template <typename Callable,
            typename = std::enable_if_t<!std::is_same_v<std::decay_t<Callable>, FunctionRef> &&
                                        !std::is_lvalue_reference_v<Callable>>>
  FunctionRef& operator=(Callable&&) = delete;
  FunctionRef(const FunctionRef&) = default;
  FunctionRef& operator=(const FunctionRef&) = default;

  explicit operator bool() const { return call_ != nullptr; }
  Result operator()(Args... args) const { return call_(object_, std::forward<Args>(args)...); }

 private:
  void* object_ = nullptr;
  Result (*call_)(void*, Args...) = nullptr;
};

// A pointer and a count: any contiguous container or an array.
template <typename T>
class Span {
 public:
  Span() = default;
  Span(T* data, std::size_t size) : data_(data), size_(size) {}
  template <typename Container, typename = decltype(std::declval<Container&>().data())>
  Span(Container& container)  // NOLINT: converts like a function parameter
      : data_(container.data()), size_(container.size()) {}
  template <std::size_t N>
  Span(T (&array)[N]) : data_(array), size_(N) {}  // NOLINT

  T* begin() const { return data_; }
  T* end() const { return data_ + size_; }
  T& operator[](std::size_t i) const { return data_[i]; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

 private:
  T* data_ = nullptr;
  std::size_t size_ = 0;
};
