// The traversal order of number keys, against a model of the table written
// here from the rules: prime sizes, the probe sequence, dead keys, and the
// rehash that re-inserts the live keys in the order of their old slots.
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "core_fixture.h"

namespace {

class ModelTable {
 public:
  // A key assigned a value (live) or nil (a dead entry when it is new).
  void assign(double key, bool live) {
    uint32_t i = probe(key);
    if (!slots_[i].used) {
      if (used_ + 1 > size() - size() / 3) {
        rehash();
        i = probe(key);
      }
      slots_[i] = Slot{true, key, false};
      used_++;
    }
    slots_[i].live = live;
  }

  // The keys with a value, in slot order, each followed by a space.
  std::string traversal() const {
    std::string keys;
    for (const Slot &s : slots_)
      if (s.live) keys += number_text(s.key) + " ";
    return keys;
  }

  static std::string number_text(double key) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.16g", key);
    return buf;
  }

 private:
  struct Slot {
    bool used = false;
    double key = 0;
    bool live = false;
  };

  static constexpr uint32_t kSizes[] = {5,    11,    23,    47,    97,     197,    397,   797,
                                        1597, 3203,  6421,  12853, 25717,  51437, 102877, 205759};

  uint32_t size() const { return (uint32_t)slots_.size(); }

  static uint64_t hash(double key) {
    long h = (long)key;
    if (h < 0) h = -h - 1;
    return (uint64_t)h;
  }

  uint32_t probe(double key) const {
    uint64_t h = hash(key);
    uint32_t i = (uint32_t)(h % size());
    while (slots_[i].used && slots_[i].key != key) {
      i += (uint32_t)(h & (size() - 2)) + 1;
      if (i >= size()) i -= size();
    }
    return i;
  }

  void rehash() {
    uint32_t live = 0;
    for (const Slot &s : slots_) live += s.live;
    uint32_t next = 0;
    while (kSizes[next] <= 2 * (live + 1)) next++;
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(kSizes[next], Slot{});
    used_ = 0;
    for (const Slot &s : old) {
      if (!s.live) continue;
      slots_[probe(s.key)] = s;
      used_++;
    }
  }

  std::vector<Slot> slots_ = std::vector<Slot>(5);
  uint32_t used_ = 0;
};

// A random run of assignments: keys in [-range, range] (halves too when
// `halves'), a share of them assigning nil.
struct OrderCase {
  const char *name;
  unsigned seed;
  int assignments;
  int range;
  double nil_share;
  bool halves;
};
void PrintTo(const OrderCase &c, std::ostream *os) { *os << c.name; }

class TableOrder : public Core, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(TableOrder, NumberKeysTraverseAsTheModelSays) {
  const OrderCase &c = GetParam();
  std::mt19937 random(c.seed);
  std::uniform_int_distribution<int> keys(-c.range, c.range);
  std::uniform_real_distribution<double> share(0, 1);
  ModelTable model;
  std::string chunk = "t = {}\n";
  for (int n = 0; n < c.assignments; n++) {
    double key = keys(random);
    if (c.halves && share(random) < 0.3) key += 0.5;
    bool live = share(random) >= c.nil_share;
    model.assign(key, live);
    chunk += "t[" + ModelTable::number_text(key) + "] = " + (live ? "1" : "nil") + "\n";
  }
  chunk += "s = '' k = next(t, nil) while k do s = s .. k .. ' ' k = next(t, k) end out(s)\n";
  EXPECT_EQ(output_of(chunk), model.traversal() + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Assignments, TableOrder,
    ::testing::Values(OrderCase{"FewKeysManyNils", 1, 300, 40, 0.5, false},
                      OrderCase{"WideNegativeAndPositiveKeys", 2, 300, 5000, 0.2, false},
                      OrderCase{"HalvesShareSlotsWithWholeKeys", 3, 400, 200, 0.3, true},
                      OrderCase{"GrowthThroughEightSizes", 4, 4000, 3000, 0.1, false},
                      OrderCase{"ChurnAtOneSize", 5, 6000, 150, 0.45, false},
                      OrderCase{"GrowthPastTwentyThousandSlots", 6, 30000, 60000, 0.05, false}),
    RowName());

class TableTraversal : public Core {};

// Assigning nil to the key just given leaves it in its slot, so the
// traversal goes on from there and sees every key once.
TEST_F(TableTraversal, ClearingEachKeyOnTheWayVisitsEveryKey) {
  EXPECT_EQ(output_of("t = {} i = 1 while i <= 3000 do t[i * 7] = i t['s' .. i] = i i = i + 1 end\n"
                      "n = 0 sum = 0 k, v = next(t, nil)\n"
                      "while k do n = n + 1 sum = sum + v t[k] = nil k, v = next(t, k) end\n"
                      "out(n, sum, next(t, nil))"),
            "6000\t9003000\tnil\n");
}

}  // namespace
