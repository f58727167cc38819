// Handles of the dialog manager: serial numbers that are never reused, shared
// by every kind of object, so that a stale handle or a handle of the wrong kind
// finds nothing instead of reaching another object.
#pragma once
#include <cstdint>
#include <unordered_map>

namespace vlhost::adm {

// The next serial number of all tables; starts at 1 so that null is never one.
uintptr_t NextSerial();

template <class Object, class Ref>
class HandleTable {
 public:
  Ref Add(Object* object) {
    uintptr_t serial = NextSerial();
    objects_[serial] = object;
    return reinterpret_cast<Ref>(serial);
  }
  Object* Find(Ref ref) const {
    auto it = objects_.find(reinterpret_cast<uintptr_t>(ref));
    return it == objects_.end() ? nullptr : it->second;
  }
  void Remove(Ref ref) { objects_.erase(reinterpret_cast<uintptr_t>(ref)); }
  size_t Size() const { return objects_.size(); }

 private:
  std::unordered_map<uintptr_t, Object*> objects_;
};

}  // namespace vlhost::adm
