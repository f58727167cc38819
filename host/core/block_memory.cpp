// Block memory with debug names, accounting and failure injection.
#include "host/core/block_memory.h"

#include <cstdlib>
#include <cstring>

namespace vlhost {
namespace {

BlockMemory* gCurrent = nullptr;

VLErr SuiteAllocate(size_t size, const char* name, void** block) {
  if (!gCurrent || !block) return kBadParameterErr;
  return gCurrent->Allocate(size, name, block);
}
VLErr SuiteFree(void* block) { return gCurrent ? gCurrent->Free(block) : kBadParameterErr; }
VLErr SuiteReallocate(void* block, size_t size, const char* name, void** newBlock) {
  if (!gCurrent || !newBlock) return kBadParameterErr;
  return gCurrent->Reallocate(block, size, name, newBlock);
}

const HostBlocksSuite kBlocksSuite = {SuiteAllocate, SuiteFree, SuiteReallocate};

}  // namespace

BlockMemory::BlockMemory() : previous_(gCurrent) { gCurrent = this; }

BlockMemory::~BlockMemory() {
  for (auto& [block, entry] : blocks_) std::free(block);
  if (gCurrent == this) gCurrent = previous_;
}

const HostBlocksSuite* BlockMemory::Suite() { return &kBlocksSuite; }

bool BlockMemory::ShouldFail() {
  if (failCountdown_ <= 0) return false;
  return --failCountdown_ == 0;
}

VLErr BlockMemory::Allocate(size_t size, const char* debugName, void** block) {
  *block = nullptr;
  ++allocations_;
  if (ShouldFail()) return kOutOfMemoryErr;
  // Zero-filled so that a record the plug-in forgets to initialise fails the
  // same way every run.
  void* p = std::calloc(1, size ? size : 1);
  if (!p) return kOutOfMemoryErr;
  blocks_.emplace(p, Entry{size, debugName ? debugName : "(unnamed)"});
  *block = p;
  return kNoErr;
}

VLErr BlockMemory::Free(void* block) {
  if (!block) return kNoErr;
  auto it = blocks_.find(block);
  if (it == blocks_.end()) return kBadParameterErr;  // not ours, or freed twice
  blocks_.erase(it);
  std::free(block);
  return kNoErr;
}

VLErr BlockMemory::Reallocate(void* block, size_t newSize, const char* debugName, void** newBlock) {
  *newBlock = nullptr;
  if (!block) return Allocate(newSize, debugName, newBlock);
  auto it = blocks_.find(block);
  if (it == blocks_.end()) return kBadParameterErr;
  void* fresh = nullptr;
  VLErr rc = Allocate(newSize, debugName ? debugName : it->second.name.c_str(), &fresh);
  if (rc) return rc;  // the old block stays valid, as realloc leaves it
  std::memcpy(fresh, block, it->second.size < newSize ? it->second.size : newSize);
  Free(block);
  *newBlock = fresh;
  return kNoErr;
}

std::map<std::string, size_t> BlockMemory::LiveBlocksByName() const {
  std::map<std::string, size_t> byName;
  for (const auto& [block, entry] : blocks_) ++byName[entry.name];
  return byName;
}

std::string BlockMemory::LeakReport() const {
  std::string report;
  for (const auto& [name, count] : LiveBlocksByName()) {
    if (!report.empty()) report += ", ";
    report += "\"" + name + "\" x" + std::to_string(count);
  }
  return report;
}

}  // namespace vlhost
