// A block of a named memory system owned by one object: freed back to its
// system when replaced or destroyed, so each module's memory is tracked
// under the module's name.
#pragma once

#include <cstring>

#include "memory/mem_manager.h"

template <typename T>
class MemBlock {
 public:
  MemBlock() = default;
  explicit MemBlock(MemManager* system) : system_(system) {}
  ~MemBlock() { Reset(); }
  MemBlock(const MemBlock&) = delete;
  MemBlock& operator=(const MemBlock&) = delete;
  MemBlock(MemBlock&& other) noexcept : system_(other.system_), data_(other.data_) {
    other.data_ = nullptr;
  }
  MemBlock& operator=(MemBlock&& other) noexcept {
    if (this != &other) {
      Reset();
      system_ = other.system_;
      data_ = other.data_;
      other.data_ = nullptr;
    }
    return *this;
  }

  void SetSystem(MemManager* system) {
    Reset();
    system_ = system;
  }
  // A new block of count zeroed entries; false (and no block) when the
  // system has no memory.
  [[nodiscard]] bool Allocate(std::size_t count) { return Allocate(count, nullptr); }
  // The same with the entries copied from data (count of them) when not null.
  [[nodiscard]] bool Allocate(std::size_t count, const T* data) {
    Reset();
    const std::size_t bytes = count * sizeof(T);
    if (!system_ || bytes > 0xFFFFFFF0u) return false;
    void* p = nullptr;
    const u32 size = static_cast<u32>(bytes ? bytes : 1);
    if ((data && bytes ? system_->AllocateCopy(&p, data, size)
                       : system_->AllocateZeroed(&p, size)) != kOk)
      return false;
    data_ = static_cast<T*>(p);
    return true;
  }
  void Reset() {
    if (data_ && system_) system_->Free(&data_);
    data_ = nullptr;
  }
  T* get() const { return data_; }
  explicit operator bool() const { return data_ != nullptr; }
  T& operator[](std::size_t i) const { return data_[i]; }

 private:
  MemManager* system_ = nullptr;
  T* data_ = nullptr;
};

// A counted array in a block of a named memory system.
template <typename T>
class MemTable {
 public:
  explicit MemTable(MemManager* system) : block_(system) {}
  // count copies of data (or zeroes when data is null); false without memory.
  [[nodiscard]] bool Assign(const T* data, std::size_t count) {
    size_ = 0;
    if (count == 0) {
      block_.Reset();
      return true;
    }
    if (!block_.Allocate(count, data)) return false;
    size_ = count;
    return true;
  }
  T* data() const { return block_.get(); }
  std::size_t size() const { return size_; }
  T* begin() const { return block_.get(); }
  T* end() const { return block_.get() + size_; }
  T& operator[](std::size_t i) const { return block_.get()[i]; }

 private:
  MemBlock<T> block_;
  std::size_t size_ = 0;
};
