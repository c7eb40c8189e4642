// The element moves of tinsert and tremove.
//
// The moves go one index at a time, exactly as a loop over the range would
// make them, as long as the range is short. A longer range (a position far
// below the list, or a huge `n') is walked through the integer keys the table
// actually holds: the writes that remain are the same, in the same order; only
// the assignments of nil over absent keys, which change no value, are left out.
// Either way the work is bounded, whatever the numbers.
#include <algorithm>
#include <cmath>
#include <vector>

#include "lib_internal.h"

namespace {

constexpr double kDirectSteps = 4096;

void move(lua_Object t, double to, double from) {
  lua_beginblock();
  lib_rawset_index(t, to, lib_rawget_index(t, from));
  lua_endblock();
}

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

}  // namespace

// for i = n down to pos: t[i + 1] = t[i]
void lib_shift_up(lua_Object t, double pos, double n) {
  double count = n - pos + 1;
  if (!(count > 0)) return;
  if (count <= kDirectSteps) {
    for (long step = 0; step < static_cast<long>(count); step++) move(t, n - step + 1, n - step);
    return;
  }
  std::vector<double> steps = live_steps(t, pos, n, 0, 1);
  for (auto i = steps.rbegin(); i != steps.rend(); ++i) move(t, *i + 1, *i);
}

// for i = pos up to n - 1: t[i] = t[i + 1]
void lib_shift_down(lua_Object t, double pos, double n) {
  double count = n - pos;
  if (!(count > 0)) return;
  if (count <= kDirectSteps) {
    for (long step = 0; step < static_cast<long>(count); step++) move(t, pos + step, pos + step + 1);
    return;
  }
  for (double i : live_steps(t, pos, n - 1, 1, 0)) move(t, i, i + 1);
}
