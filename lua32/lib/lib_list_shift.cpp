// The element moves of tinsert and tremove.
//
// The moves go one index at a time, exactly as a loop over the range makes
// them. When the loop only carries nil over absent keys for a long stretch (a
// position far below the list, or a huge `n'), the rest of the range is walked
// through the integer keys the table actually holds: the writes that remain
// are the same, in the same order; only the assignments of nil over nil, which
// change no value, are left out. Either way the work is bounded, whatever the
// numbers.
#include <algorithm>
#include <cmath>
#include <vector>

#include "lcore_lib.h"
#include "lib_internal.h"

namespace {

// Consecutive nil moves after which the loop turns to the table's keys.
constexpr long kNilRun = 4096;
// Moves per block of API handles.
constexpr long kMovesPerBlock = 64;
// Beyond this magnitude consecutive integers are not all doubles.
constexpr double kExactIntegers = 4503599627370496.0;  // 2^52

// t[to] = t[from]; true when the value moved was nil.
bool move(lua_Object t, double to, double from) { return luaI_rawmove(t, to, from) != 0; }

// Integer keys in [lo, hi] whose value is not nil, in increasing order.
std::vector<double> live_keys(lua_Object t, double lo, double hi) {
  std::vector<double> keys;
  int cursor = 0;
  for (;;) {
    lua_beginblock();
    cursor = lua_next(t, cursor);
    if (cursor == 0) {
      lua_endblock();
      break;
    }
    lua_Object key = lua_getresult(1);
    if (lua_tag(key) == kTagNumber && !lua_isnil(lua_getresult(2))) {
      double k = lua_getnumber(key);
      if (k >= lo && k <= hi && std::trunc(k) == k) keys.push_back(k);
    }
    lua_endblock();
  }
  std::sort(keys.begin(), keys.end());
  return keys;
}

// The steps i of the loop whose move t[i + to_offset] = t[i + from_offset]
// touches a live value, given the live keys around the range [lo, hi].
std::vector<double> live_steps(lua_Object t, double lo, double hi, double from_offset, double to_offset) {
  double a = std::min(lo + from_offset, lo + to_offset);
  double b = std::max(hi + from_offset, hi + to_offset);
  std::vector<double> steps;
  for (double k : live_keys(t, a, b)) {
    for (double i : {k - from_offset, k - to_offset})
      if (i >= lo && i <= hi) steps.push_back(i);
  }
  std::sort(steps.begin(), steps.end());
  steps.erase(std::unique(steps.begin(), steps.end()), steps.end());
  return steps;
}

void move_in_block(lua_Object t, double to, double from) {
  lua_beginblock();
  move(t, to, from);
  lua_endblock();
}

// The steps first, first + direction, ... up to `count' steps, each moving
// t[i + to_offset] = t[i + from_offset]; returns how many steps were made
// before a long run of nil moves stopped it (count when none did).
long direct_moves(lua_Object t, double first, double count, int direction, double from_offset,
                  double to_offset) {
  long nils = 0;
  long step = 0;
  lua_beginblock();
  for (; step < count; step++) {
    if (step % kMovesPerBlock == 0) {
      lua_endblock();
      lua_beginblock();
    }
    double i = first + direction * static_cast<double>(step);
    if (!move(t, i + to_offset, i + from_offset))
      nils = 0;
    else if (++nils > kNilRun)
      break;
  }
  lua_endblock();
  return step < count ? step + 1 : step;
}

bool exact(double a, double b) { return std::fabs(a) < kExactIntegers && std::fabs(b) < kExactIntegers; }

}  // namespace

// for i = n down to pos: t[i + 1] = t[i]
void lib_shift_up(lua_Object t, double pos, double n) {
  double count = n - pos + 1;
  if (!(count > 0)) return;
  if (exact(pos, n)) {
    long done = direct_moves(t, n, count, -1, 0, 1);
    if (done >= count) return;
    n -= static_cast<double>(done);
  }
  std::vector<double> steps = live_steps(t, pos, n, 0, 1);
  for (auto i = steps.rbegin(); i != steps.rend(); ++i) move_in_block(t, *i + 1, *i);
}

// for i = pos up to n - 1: t[i] = t[i + 1]
void lib_shift_down(lua_Object t, double pos, double n) {
  double count = n - pos;
  if (!(count > 0)) return;
  if (exact(pos, n)) {
    long done = direct_moves(t, pos, count, 1, 1, 0);
    if (done >= count) return;
    pos += static_cast<double>(done);
  }
  for (double i : live_steps(t, pos, n - 1, 1, 0)) move_in_block(t, i, i + 1);
}
