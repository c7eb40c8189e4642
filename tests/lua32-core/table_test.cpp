// Tables: the traversal order of number keys, against a model of the table
// written here from the rules (prime sizes, the probe sequence, dead keys,
// and the rehash that re-inserts the live keys in the order of their old
// slots), and keys of every kind kept and found as what they are.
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

// A random run of assignments: keys in [low, high] (plus one half for a
// share of them), a share of them assigning nil.
struct OrderCase {
  const char *name;
  unsigned seed;
  int assignments;
  int low, high;
  double nil_share;
  double half_share;
};
void PrintTo(const OrderCase &c, std::ostream *os) { *os << c.name; }

// The chunk that makes the assignments and prints the traversal, and the
// traversal the model expects from it.
struct AssignmentRun {
  ModelTable model;
  std::string chunk = "t = {}\n";
  void assign(double key, bool live) {
    model.assign(key, live);
    chunk += "t[" + ModelTable::number_text(key) + "] = " + (live ? "1" : "nil") + "\n";
  }
  // Prints the traversal at this point; `expected' gets what the model says.
  void check() {
    chunk += "s = '' k = next(t, nil) while k do s = s .. k .. ' ' k = next(t, k) end out(s)\n";
    expected += model.traversal() + "\n";
  }
  std::string expected;
};

class TableOrder : public Core, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(TableOrder, NumberKeysTraverseAsTheModelSays) {
  const OrderCase &c = GetParam();
  std::mt19937 random(c.seed);
  std::uniform_int_distribution<int> keys(c.low, c.high);
  std::uniform_real_distribution<double> share(0, 1);
  AssignmentRun run;
  for (int n = 0; n < c.assignments; n++) {
    double key = keys(random);
    if (share(random) < c.half_share) key += 0.5;
    run.assign(key, share(random) >= c.nil_share);
  }
  run.check();
  EXPECT_EQ(output_of(run.chunk), run.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Assignments, TableOrder,
    ::testing::Values(OrderCase{"FewKeysManyNils", 1, 300, -40, 40, 0.5, 0},
                      OrderCase{"WideNegativeAndPositiveKeys", 2, 300, -5000, 5000, 0.2, 0},
                      OrderCase{"HalvesShareSlotsWithWholeKeys", 3, 400, -200, 200, 0.3, 0.3},
                      OrderCase{"GrowthThroughEightSizes", 4, 4000, -3000, 3000, 0.1, 0},
                      OrderCase{"ChurnAtOneSize", 5, 6000, -150, 150, 0.45, 0},
                      OrderCase{"GrowthPastTwentyThousandSlots", 6, 30000, -60000, 60000, 0.05, 0},
                      // keys that can all sit in their own slots, with and
                      // without a few that cannot
                      OrderCase{"WholeKeysFromZero", 7, 5000, 0, 3000, 0.1, 0},
                      OrderCase{"WholeKeysPastFiftyThousandSlots", 8, 30000, 0, 30000, 0.02, 0},
                      OrderCase{"WholeKeysBeyondTheSize", 9, 3000, 0, 100000, 0.2, 0},
                      OrderCase{"WholeKeysAndRareHalves", 10, 6000, 0, 400, 0.4, 0.01}),
    RowName());

class TableTraversal : public Core {};

// Whole keys in their own slots, some of them dead, then a key that cannot
// sit in its own slot (a half, a negative or a huge number), dropped again
// before the table grows: the slots keep the model's order through each
// change.
TEST_F(TableTraversal, KeysThatLeaveTheirOwnSlotsKeepTheOrder) {
  for (double odd : {2.5, -3.0, 1e12}) {
    AssignmentRun run;
    for (int i = 1; i <= 100; i++) run.assign(i, true);
    for (int i = 90; i >= 40; i -= 7) run.assign(i, false);   // dead keys hold their slots
    run.assign(odd, true);
    run.check();
    run.assign(odd, false);
    for (int i = 101; i <= 400; i++) run.assign(i, i % 5 != 0);
    run.check();
    run.assign(odd, true);
    for (int i = 401; i <= 1200; i++) run.assign(i, true);
    run.check();
    EXPECT_EQ(output_of(run.chunk), run.expected) << "with key " << odd;
  }
}

// Assigning nil to the key just given leaves it in its slot, so the
// traversal goes on from there and sees every key once.
TEST_F(TableTraversal, ClearingEachKeyOnTheWayVisitsEveryKey) {
  EXPECT_EQ(output_of("t = {} i = 1 while i <= 3000 do t[i * 7] = i t['s' .. i] = i i = i + 1 end\n"
                      "n = 0 sum = 0 k, v = next(t, nil)\n"
                      "while k do n = n + 1 sum = sum + v t[k] = nil k, v = next(t, k) end\n"
                      "out(n, sum, next(t, nil))"),
            "6000\t9003000\tnil\n");
}

// Keys whose packing in a slot could go wrong: the special numbers, and
// objects reachable only as keys across a collection.
class TableKeys : public Core, public ::testing::WithParamInterface<ChunkCase> {};

TEST_P(TableKeys, Output) { EXPECT_EQ(output_of(GetParam().chunk), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Keys, TableKeys,
    ::testing::Values(
        ChunkCase{"NaNKeysAreStoredButNeverFound",
                  "t = {} n = 0/0 t[n] = 1 t[n] = 2 c = 0 foreach(t, function(k, v) c = c + v end) out(c, t[n])", "3\tnil\n"},
        ChunkCase{"NaNKeysKeepTheirSign", "t = {} t[0/0] = 1 t[-(0/0)] = 2 foreach(t, function(k, v) out(k, v) end)",
                  "-nan\t1\nnan\t2\n"},
        ChunkCase{"ZeroFindsMinusZero", "t = {} z = -(0) t[z] = 'a' t[0] = 'b' foreach(t, function(k, v) out(k, v) end) out(t[z])",
                  "-0\tb\nb\n"},
        ChunkCase{"MinusZeroJoinsWholeKeysAsItself",
                  "t = {} i = 1 while i <= 20 do t[i] = i i = i + 1 end t[-(0)] = 'm' k = next(t, nil) out(t[0], k)\n"
                  "u = {} i = 1 while i <= 20 do u[i] = i i = i + 1 end u[0] = 'z' u[-(0)] = 'm' k = next(u, nil) out(u[0], k)",
                  "m\t-0\nm\t0\n"},
        ChunkCase{"DeadWholeKeysStillContinueATraversal",
                  "v = {} i = 1 while i <= 20 do v[i] = i i = i + 1 end v[5] = nil v[25] = nil out(next(v, 5), next(v, 25))",
                  "6\tnil\n"},
        ChunkCase{"HugeTinyAndInfiniteNumbers",
                  "big = 1152921504606846976 w = {} w[big] = 1 w[-big] = 2 w[1e300] = 3 w[1/0] = 4 w[-1/0] = 5 w[-1e-300] = 6\n"
                  "s = 0 foreach(w, function(k, v) s = s + v end)\n"
                  "out(s, w[big], w[-big], w[1e300], w[1/0], w[-1/0], w[-1e-300], w[big + 1024])",
                  "21\t1\t2\t3\t4\t5\t6\tnil\n"},
        ChunkCase{"ObjectKeysSurviveACollection",
                  "x = {} x[{v = 5}] = 1 x[function() return 70 end] = 2 x['s' .. 1] = 3 x[out] = 4 collectgarbage()\n"
                  "s = 0 foreach(x, function(k, v) if type(k) == 'table' then s = s + k.v elseif v == 2 then s = s + k()\n"
                  "elseif k == 's1' then s = s + 200 elseif k == out then s = s + 1000 end end)\n"
                  "out(s, x.s1, x[out])",
                  "1275\t3\t4\n"}),
    RowName());

}  // namespace
