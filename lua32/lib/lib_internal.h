/* Helpers shared by the standard library files (not installed). */
#ifndef LUA32_LIB_INTERNAL_H
#define LUA32_LIB_INTERNAL_H

#include <string>

#include "lua.h"

/* Built-in tags of the values that can be seen from C. */
constexpr int kTagNumber = -1;
constexpr int kTagString = -2;
constexpr int kTagTable = -3;
constexpr int kTagLuaFunction = -4;
constexpr int kTagCFunction = -5;
constexpr int kTagNil = -6;

/* Raises "(value expected)" when argument n is absent (an explicit nil is accepted). */
lua_Object lib_required_arg(int n);

/* Raw t[key] for a numeric key. */
lua_Object lib_rawget_index(lua_Object t, double key);
/* Raw t[key] = v for a numeric key. */
void lib_rawset_index(lua_Object t, double key, lua_Object v);

/* The moves of tinsert (t[i + 1] = t[i] for i = n down to pos) and tremove
   (t[i] = t[i + 1] for i = pos up to n - 1), raw, bounded for any numbers. */
void lib_shift_up(lua_Object t, double pos, double n);
void lib_shift_down(lua_Object t, double pos, double n);

/* The size of a list as getn defines it: t.n when it is a number, else the
   largest numeric key with a non-nil value, else 0. */
double lib_getn(lua_Object t);

/* Calls f with the values already pushed; an error there (already reported at
   its source) goes on unwinding through the caller, without a second report. */
void lib_call_or_unwind(lua_Object f);

/* The userdata with a NULL pointer and tag 0 that library functions return as
   their "true" value. */
void lib_push_true_value();

/* Pushes every result of the last call, returns how many there were. */
int lib_push_results();

/* "%.16g", the conversion of numbers to strings everywhere in the language. */
std::string lib_number_text(double d);

/* x86-64 conversions of doubles that C leaves undefined out of range: the
   hardware answers the "indefinite integer" (the minimum value). */
int lib_double_to_int(double d);
long lib_double_to_long(double d);

#endif
