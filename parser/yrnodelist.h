#pragma once
// The children of a parse-tree node. Reads as a std::vector of node pointers
// (its iterators are pointers). The first child is held in the list itself:
// a parse makes about one node per byte of dense input, most of them leaves
// without children or containers with one (a blank run in its whitespace
// container), and those need no heap block of their own.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <new>
#include <stdexcept>

struct YRDTDElementStruct;

class YRNodeList {
 public:
  using value_type = YRDTDElementStruct*;
  using size_type = std::size_t;
  using difference_type = std::ptrdiff_t;
  using reference = value_type&;
  using const_reference = const value_type&;
  using pointer = value_type*;
  using const_pointer = const value_type*;
  using iterator = value_type*;
  using const_iterator = const value_type*;
  using reverse_iterator = std::reverse_iterator<iterator>;
  using const_reverse_iterator = std::reverse_iterator<const_iterator>;

  YRNodeList() : inPlace_(nullptr) {}
  ~YRNodeList() { ReleaseBlock(); }
  YRNodeList(const YRNodeList&) = delete;  // the pointers are owned by one node
  YRNodeList& operator=(const YRNodeList&) = delete;

  iterator begin() { return data(); }
  iterator end() { return data() + size_; }
  const_iterator begin() const { return data(); }
  const_iterator end() const { return data() + size_; }
  const_iterator cbegin() const { return begin(); }
  const_iterator cend() const { return end(); }
  reverse_iterator rbegin() { return reverse_iterator(end()); }
  reverse_iterator rend() { return reverse_iterator(begin()); }
  const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
  const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }

  pointer data() { return OnHeap() ? block_ : &inPlace_; }
  const_pointer data() const { return OnHeap() ? block_ : &inPlace_; }
  size_type size() const { return size_; }
  bool empty() const { return size_ == 0; }

  reference operator[](size_type index) { return data()[index]; }
  const_reference operator[](size_type index) const { return data()[index]; }
  reference at(size_type index) { return data()[Checked(index)]; }
  const_reference at(size_type index) const { return data()[Checked(index)]; }
  reference front() { return data()[0]; }
  const_reference front() const { return data()[0]; }
  reference back() { return data()[size_ - 1]; }
  const_reference back() const { return data()[size_ - 1]; }

  void push_back(value_type child) {
    if (size_ == capacity_) Grow();
    data()[size_++] = child;
  }
  void pop_back() { --size_; }
  /// Forgets the pointers (it owns nothing itself) and keeps its room.
  void clear() { size_ = 0; }

 private:
  // More than one place means a heap block.
  bool OnHeap() const { return capacity_ > 1; }

  void Grow() {
    const uint32_t grown = capacity_ == 1 ? kFirstBlock : capacity_ * 2;
    auto* block = static_cast<pointer>(::operator new(sizeof(value_type) * grown));
    const_pointer from = data();
    for (uint32_t i = 0; i < size_; ++i) block[i] = from[i];
    ReleaseBlock();
    block_ = block;
    capacity_ = grown;
  }

  void ReleaseBlock() {
    if (OnHeap()) ::operator delete(block_);
  }

  size_type Checked(size_type index) const {
    if (index >= size_) throw std::out_of_range("YRNodeList::at");
    return index;
  }

  // Containers of CSS declarations and value sets mostly hold five to eight,
  // but many hold ten to twelve (a declaration's blanks and terminator
  // count), and each growth is a heap block more.
  static constexpr uint32_t kFirstBlock = 12;

  union {
    value_type inPlace_;  // the one child while the capacity is 1
    pointer block_;       // the children once there were more
  };
  uint32_t size_ = 0;
  uint32_t capacity_ = 1;
};
