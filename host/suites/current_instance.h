// The instance that a suite's C functions act on: the most recent one alive of
// its class. Suite tables are plain function pointers without a context, so
// each host-side suite object makes itself current while it lives.
#pragma once

namespace vlhost {

// The base keeps itself, not a T: while it is constructed or destroyed the T
// around it is not alive, and a cast to T there is undefined. Current() casts
// when the instance is whole.
template <class T>
class CurrentInstance {
 public:
  static T* Current() { return static_cast<T*>(current_); }

 protected:
  CurrentInstance() : previous_(current_) { current_ = this; }
  ~CurrentInstance() {
    if (current_ == this) current_ = previous_;
  }
  CurrentInstance(const CurrentInstance&) = delete;
  CurrentInstance& operator=(const CurrentInstance&) = delete;

 private:
  static inline CurrentInstance* current_ = nullptr;
  CurrentInstance* previous_;
};

}  // namespace vlhost
