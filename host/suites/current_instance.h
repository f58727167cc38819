// The instance that a suite's C functions act on: the most recent one alive of
// its class. Suite tables are plain function pointers without a context, so
// each host-side suite object makes itself current while it lives.
#pragma once

namespace vlhost {

template <class T>
class CurrentInstance {
 public:
  static T* Current() { return current_; }

 protected:
  CurrentInstance() : previous_(current_) { current_ = static_cast<T*>(this); }
  ~CurrentInstance() {
    if (current_ == static_cast<T*>(this)) current_ = previous_;
  }
  CurrentInstance(const CurrentInstance&) = delete;
  CurrentInstance& operator=(const CurrentInstance&) = delete;

 private:
  static inline T* current_ = nullptr;
  T* previous_;
};

}  // namespace vlhost
