// The mathematical library. Angles are in degrees; `^' is the `pow' tag
// method of numbers.
#include <cmath>
#include <cstdlib>

#include "lauxlib.h"
#include "lib_internal.h"
#include "lualib.h"

namespace {

// Wraps the C math functions for Lua: each reads its checked arguments, computes in double and
// pushes one result, or two for frexp. The trigonometric functions convert at the boundary with
// to_rad and to_deg, since the C library works in radians. random and randomseed share the hidden
// state of rand. lua_mathlibopen registers the table, sets PI and installs m_pow.
constexpr double kPi = 3.14159265358979323846;

double to_rad(double x) { return x * (kPi / 180.0); }
double to_deg(double x) { return x * (180.0 / kPi); }

void m_abs() { lua_pushnumber(std::fabs(luaL_check_number(1))); }
void m_sin() { lua_pushnumber(std::sin(to_rad(luaL_check_number(1)))); }
void m_cos() { lua_pushnumber(std::cos(to_rad(luaL_check_number(1)))); }
void m_tan() { lua_pushnumber(std::tan(to_rad(luaL_check_number(1)))); }
void m_asin() { lua_pushnumber(to_deg(std::asin(luaL_check_number(1)))); }
void m_acos() { lua_pushnumber(to_deg(std::acos(luaL_check_number(1)))); }
void m_atan() { lua_pushnumber(to_deg(std::atan(luaL_check_number(1)))); }
// Takes y before x, as in C: atan2(1, 0) gives 90.
void m_atan2() {
  double y = luaL_check_number(1);
  double x = luaL_check_number(2);
  lua_pushnumber(to_deg(std::atan2(y, x)));
}
void m_ceil() { lua_pushnumber(std::ceil(luaL_check_number(1))); }
void m_floor() { lua_pushnumber(std::floor(luaL_check_number(1))); }
// fmod(a, b). Whole numbers below 2^53 (the usual `mod(i, n)') take the
// integer remainder, which is exact for them and has fmod's sign (the
// dividend's, -0 included); anything else goes to fmod.
double remainder_of(double a, double b) {
  constexpr double kExact = 9007199254740992.0;  // 2^53
  // Infinities and NaN fail these comparisons, and the zero test keeps the integer remainder from
  // dividing by zero.
  if (std::fabs(a) < kExact && std::fabs(b) < kExact && b != 0) {
    auto ia = static_cast<long long>(a);
    auto ib = static_cast<long long>(b);
    // The round trip through an integer exposes a fraction: 5.5 comes back as 5 and goes to fmod
    // instead.
    if (static_cast<double>(ia) == a && static_cast<double>(ib) == b) {
      long long r = ia % ib;
      // An integer zero has no sign, so it is copied from a: -6 and 3 give -0, while -7 and 3 give
      // -1.
      return r == 0 ? std::copysign(0.0, a) : static_cast<double>(r);
    }
  }
  return std::fmod(a, b);
}

void m_mod() {
  double a = luaL_check_number(1);
  double b = luaL_check_number(2);
  lua_pushnumber(remainder_of(a, b));
}
void m_sqrt() { lua_pushnumber(std::sqrt(luaL_check_number(1))); }
void m_pow() {
  double a = luaL_check_number(1);
  double b = luaL_check_number(2);
  lua_pushnumber(std::pow(a, b));
}
void m_log() { lua_pushnumber(std::log(luaL_check_number(1))); }
void m_log10() { lua_pushnumber(std::log10(luaL_check_number(1))); }
void m_exp() { lua_pushnumber(std::exp(luaL_check_number(1))); }
void m_deg() { lua_pushnumber(luaL_check_number(1) * (180.0 / kPi)); }
void m_rad() { lua_pushnumber(luaL_check_number(1) * (kPi / 180.0)); }
// Pushes the mantissa, then the exponent: 8 gives 0.5 and 4, which ldexp turns back into 8.
void m_frexp() {
  int e = 0;
  double m = std::frexp(luaL_check_number(1), &e);
  lua_pushnumber(m);
  lua_pushnumber(e);
}
void m_ldexp() {
  double m = luaL_check_number(1);
  int e = luaL_check_int(2);
  lua_pushnumber(std::ldexp(m, e));
}

void m_min() {
  double r = luaL_check_number(1);
  // The first argument is required; the scan then runs to the first absent one. A later NaN
  // compares false and leaves r as it is.
  for (int i = 2; lua_getparam(i) != LUA_NOOBJECT; i++) {
    double d = luaL_check_number(i);
    if (d < r) r = d;
  }
  lua_pushnumber(r);
}

void m_max() {
  double r = luaL_check_number(1);
  for (int i = 2; lua_getparam(i) != LUA_NOOBJECT; i++) {
    double d = luaL_check_number(i);
    if (d > r) r = d;
  }
  lua_pushnumber(r);
}

void m_random() {
  double r = static_cast<double>(std::rand()) / static_cast<double>(RAND_MAX);
  int l = luaL_opt_int(1, 0);
  if (lua_getparam(2) == LUA_NOOBJECT) {
    // No argument and an explicit 0 both end here and give the raw fraction.
    if (l == 0) {
      lua_pushnumber(r);
      return;
    }
    int u = l;
    luaL_arg_check(1 <= u, 1, "interval is empty");
    // With r = 0.5 and u = 6, the product 3 gives 4.
    lua_pushnumber(std::floor(r * u) + 1);
    return;
  }
  int u = luaL_check_int(2);
  luaL_arg_check(l <= u, 1, "interval is empty");
  // With l = 3, u = 7 and r = 0.5, floor(2.5) added to 3 gives 5. Widening u to double first keeps
  // the size of a large interval from overflowing int.
  lua_pushnumber(l + std::floor(r * (static_cast<double>(u) - l + 1)));
}

// The same seed repeats the same sequence; a negative one wraps to a large unsigned value.
void m_randomseed() { std::srand(static_cast<unsigned>(luaL_check_int(1))); }

const struct luaL_reg kMathLib[] = {
    {"abs", m_abs},     {"acos", m_acos},   {"asin", m_asin},   {"atan", m_atan},
    {"atan2", m_atan2}, {"ceil", m_ceil},   {"cos", m_cos},     {"deg", m_deg},
    {"exp", m_exp},     {"floor", m_floor}, {"frexp", m_frexp}, {"ldexp", m_ldexp},
    {"log", m_log},     {"log10", m_log10}, {"max", m_max},     {"min", m_min},
    {"mod", m_mod},     {"rad", m_rad},     {"random", m_random}, {"randomseed", m_randomseed},
    {"sin", m_sin},     {"sqrt", m_sqrt},   {"tan", m_tan},
};

}  // namespace

extern "C" void lua_mathlibopen(void) {
  lua_open();
  luaL_openlib(kMathLib, static_cast<int>(sizeof kMathLib / sizeof kMathLib[0]));
  lua_pushnumber(kPi);
  lua_setglobal("PI");
  // m_pow has no entry in kMathLib, so this tag method is how Lua code reaches it: 2^3 on two
  // numbers calls it with 2 and 3.
  lua_pushcfunction(m_pow);
  lua_settagmethod(kTagNumber, "pow");
}
