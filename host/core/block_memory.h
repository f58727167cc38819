// Block memory served to the plug-in as "SP Blocks Suite": every block carries a
// debug name, the host counts the live blocks per name so that leaks show after
// shut-down, and allocations can be made to fail for failure-injection tests.
#pragma once
#include <cstddef>
#include <map>
#include <string>
#include <unordered_map>

#include "basic_suite.h"

namespace vlhost {

class BlockMemory {
 public:
  BlockMemory();
  ~BlockMemory();
  BlockMemory(const BlockMemory&) = delete;
  BlockMemory& operator=(const BlockMemory&) = delete;

  // The suite table; its functions act on the most recently constructed
  // BlockMemory that is still alive (the host has one at a time).
  static const HostBlocksSuite* Suite();

  size_t LiveBlocks() const { return blocks_.size(); }
  std::map<std::string, size_t> LiveBlocksByName() const;
  // "name ×count, ..." of the live blocks; empty when none is live.
  std::string LeakReport() const;

  // Calls visit(block, size, debugName) for every live block.
  template <typename Visit>
  void ForEachBlock(Visit visit) const {
    for (const auto& [block, entry] : blocks_) visit(block, entry.size, entry.name);
  }

  // The nth allocation from now (1 = the next one) fails with the system's
  // out-of-memory code; 0 turns failure injection off.
  void FailAllocationAfter(int nth) { failCountdown_ = nth; }
  size_t AllocationCount() const { return allocations_; }

  VLErr Allocate(size_t size, const char* debugName, void** block);
  VLErr Free(void* block);
  VLErr Reallocate(void* block, size_t newSize, const char* debugName, void** newBlock);

 private:
  struct Entry {
    size_t size;
    std::string name;
  };
  bool ShouldFail();

  std::unordered_map<void*, Entry> blocks_;
  BlockMemory* previous_;
  int failCountdown_ = 0;
  size_t allocations_ = 0;
};

}  // namespace vlhost
