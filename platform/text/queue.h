// An in-memory queue of fixed-layout entries, numbered from 1, shown by the
// lists of the boxes and the smaller screens.
#pragma once
#include <algorithm>
#include <cstddef>
#include <vector>

namespace ms {

template <typename Entry>
class Queue {
 public:
  size_t count() const { return items_.size(); }
  void append(const Entry& e) { items_.push_back(e); }
  // Inserts before the first entry that sorts after `e` (by `less`).
  template <typename Less>
  void insertSorted(const Entry& e, Less less) {
    items_.insert(std::upper_bound(items_.begin(), items_.end(), e, less), e);
  }
  // 1-based; false when out of range.
  bool get(size_t n, Entry& out) const {
    if (n < 1 || n > items_.size()) return false;
    out = items_[n - 1];
    return true;
  }
  // Number (1-based) of the first entry equal to `e`, 0 when none.
  template <typename Equal>
  size_t find(const Entry& e, Equal equal) const {
    for (size_t i = 0; i < items_.size(); ++i)
      if (equal(items_[i], e)) return i + 1;
    return 0;
  }
  bool remove(size_t n) {
    if (n < 1 || n > items_.size()) return false;
    items_.erase(items_.begin() + static_cast<long>(n - 1));
    return true;
  }
  template <typename Less>
  void sort(Less less) { std::stable_sort(items_.begin(), items_.end(), less); }
  void free() { items_.clear(); }
  const Entry& operator[](size_t n) const { return items_[n - 1]; }
  Entry& operator[](size_t n) { return items_[n - 1]; }

 private:
  std::vector<Entry> items_;
};

}  // namespace ms
