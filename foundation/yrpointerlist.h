#pragma once
// The children of a tree node: a list of pointers that reads as a std::vector
// (its iterators are pointers). The first is held in the list itself: a parse
// makes about one node per byte of dense input and a parsed page an element
// per word, most of them leaves or holding one child, and those need no heap
// block of their own. More move to a heap block that starts at `FirstBlock`
// places (or as many as push_back asks) and doubles.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <new>
#include <stdexcept>

template <class T, uint32_t FirstBlock>
class YRPointerList {
 public:
  using value_type = T*;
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

  YRPointerList() : inPlace_(nullptr) {}
  ~YRPointerList() { ReleaseBlock(); }
  YRPointerList(const YRPointerList&) = delete;  // the pointers are owned by one node
  YRPointerList& operator=(const YRPointerList&) = delete;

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

  /// A first heap block of `firstBlock` places when the list leaves its own place.
  void push_back(value_type item, uint32_t firstBlock = FirstBlock) {
    if (size_ == capacity_) Grow(firstBlock);
    data()[size_++] = item;
  }
  iterator insert(const_iterator position, value_type item) {
    const size_type index = static_cast<size_type>(position - begin());
    push_back(item);
    pointer items = data();
    for (size_type i = size_ - 1; i > index; --i) items[i] = items[i - 1];
    items[index] = item;
    return items + index;
  }
  iterator erase(const_iterator position) {
    const size_type index = static_cast<size_type>(position - begin());
    pointer items = data();
    for (size_type i = index + 1; i < size_; ++i) items[i - 1] = items[i];
    --size_;
    return items + index;
  }
  void pop_back() { --size_; }
  /// Forgets the pointers (it owns nothing itself) and keeps its room.
  void clear() { size_ = 0; }

 private:
  // More than one place means a heap block.
  bool OnHeap() const { return capacity_ > 1; }

  void Grow(uint32_t firstBlock) {
    const uint32_t grown = std::max<uint32_t>(capacity_ == 1 ? firstBlock : capacity_ * 2, 2);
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
    if (index >= size_) throw std::out_of_range("YRPointerList::at");
    return index;
  }

  union {
    value_type inPlace_;  // the one item while the capacity is 1
    pointer block_;       // the items once there were more
  };
  uint32_t size_ = 0;
  uint32_t capacity_ = 1;
};
