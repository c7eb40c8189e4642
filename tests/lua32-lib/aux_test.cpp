// The auxiliary library seen from C functions: argument checks, defaults,
// error texts with the function's name, findstring and the scratch buffer.
#include <cstring>
#include <string>

#include "lauxlib.h"
#include "lib_fixture.h"

namespace {

// check(kind, ...): exercises one luaL_* check on argument 2 and returns what it got.
void check_function() {
  // Argument 1 picks the branch and the arguments after it belong to the check under test. What a
  // branch pushes becomes the results of the Lua call. A kind that matches no branch pushes
  // nothing.
  const char *kind = luaL_check_string(1);
  if (std::strcmp(kind, "opt_number") == 0) {
    lua_pushnumber(luaL_opt_number(2, 42));
  } else if (std::strcmp(kind, "opt_string") == 0) {
    // The -1 shows whether the check stored a length. It survives when argument 2 is absent and
    // the default is taken, while the number 12 is read as the string "12" and gives 2.
    long len = -1;
    const char *s = luaL_opt_lstr(2, "default", &len);
    lua_pushstring(s);
    lua_pushnumber(len);
  } else if (std::strcmp(kind, "check_lstr") == 0) {
    long len = -1;
    luaL_check_lstr(2, &len);
    lua_pushnumber(len);
  } else if (std::strcmp(kind, "check_int") == 0) {
    lua_pushnumber(luaL_check_int(2));
  } else if (std::strcmp(kind, "nonnull") == 0) {
    lua_pushnumber(luaL_nonnullarg(2) == LUA_NOOBJECT ? 0 : 1);
  } else if (std::strcmp(kind, "table") == 0) {
    // Pushes nothing: the tests use this branch for the error text the check raises.
    luaL_tablearg(2);
  } else if (std::strcmp(kind, "function") == 0) {
    luaL_functionarg(2);
  } else if (std::strcmp(kind, "tags_after_checks") == 0) {  // the checks convert in place
    // The checks must run before the tags are read. A number passed as argument 2 then has the tag
    // of a string, and a numeric string passed as argument 3 has the tag of a number.
    luaL_check_string(2);
    luaL_check_number(3);
    lua_pushnumber(lua_tag(lua_getparam(2)));
    lua_pushnumber(lua_tag(lua_getparam(3)));
  } else if (std::strcmp(kind, "after_call") == 0) {  // the checks read the results of a call
    // The function object is fetched before the call, because afterwards the argument numbers mean
    // the results of the call. With results 125 and '7', argument 1 reads as "125" of length 3,
    // argument 2 as 7, and the absent argument 3 takes its default -1.
    lua_Object f = luaL_functionarg(2);
    lua_callfunction(f);
    long len = -1;
    const char *s = luaL_check_lstr(1, &len);
    double n = luaL_check_number(2);
    double absent = luaL_opt_number(3, -1);
    lua_pushstring(s);
    lua_pushnumber(len);
    lua_pushnumber(n);
    lua_pushnumber(absent);
  } else if (std::strcmp(kind, "verror") == 0) {
    luaL_verror("value %d and `%s'", 7, "text");
  } else if (std::strcmp(kind, "find") == 0) {
    // The null pointer ends the list, so a new entry must go before it. The search gives an index
    // counted from 0, or -1 for a name that is not in the list.
    static char *const kList[] = {const_cast<char *>("set"), const_cast<char *>("cur"),
                                  const_cast<char *>("end"), nullptr};
    lua_pushnumber(luaL_findstring(luaL_check_string(2), kList));
  }
}

// Adds the global function check to the state that the base fixture prepares, so the base SetUp
// has to run first. The 1 given to luaL_openlib is the number of entries in the array.
class Aux : public LuaLib {
 protected:
  void SetUp() override {
    LuaLib::SetUp();
    static const struct luaL_reg kFunctions[] = {{"check", check_function}};
    luaL_openlib(kFunctions, 1);
  }
};

// An explicit nil counts as a present argument: it does not select the default and fails the type
// check.
TEST_F(Aux, DefaultsOnlyForAbsentArguments) {
  EXPECT_EQ(eval("check('opt_number')"), "42");
  EXPECT_EQ(eval("check('opt_number', '5')"), "5");
  EXPECT_EQ(error_of("check('opt_number', nil)"), "bad argument #2 to function `check' (number expected)");
  EXPECT_EQ(eval("check('opt_string')"), "default|-1");  // the length is not stored
  EXPECT_EQ(eval("check('opt_string', 12)"), "12|2");
  EXPECT_EQ(error_of("check('opt_string', nil)"), "bad argument #2 to function `check' (string expected)");
}

// Numbers beyond the range of int and long reach the libraries as the most
// negative value (as a plain conversion gives on this machine), never as an
// undefined conversion: the sanitized build checks the latter.
TEST_F(Aux, NumbersOutOfRangeConvertToTheMostNegativeValue) {
  EXPECT_EQ(eval("check('check_int', 1e40)"), "-2147483648");
  EXPECT_EQ(eval("check('check_int', -1e40)"), "-2147483648");
  EXPECT_EQ(eval("check('check_int', 0/0)"), "-2147483648");
  EXPECT_EQ(eval("check('check_int', -7.9)"), "-7");
  // The converted value is hugely negative. As a count it gives an empty string, as a start it
  // lies before the string and gives all of it, and as an end it leaves nothing.
  EXPECT_EQ(eval("strrep('x', 1e40)"), "");
  EXPECT_EQ(eval("strsub('abc', 1e40)"), "abc");
  EXPECT_EQ(eval("strsub('abc', 2, 1e300)"), "");
  EXPECT_EQ(eval("getstack(1e40)"), "nil");
  // Here it matters that an error is reported, not which text it has.
  EXPECT_EQ(error_of("settagmethod(1e40, 'index', print)").empty(), false);
  EXPECT_EQ(error_of("copytagmethods(1e40, -1e40)").empty(), false);
}

TEST_F(Aux, ChecksAndTheirTexts) {
  EXPECT_EQ(eval("check('check_lstr', 'a\\0b')"), "3");
  // Fractions are cut toward zero, so 2.9 gives 2 and -0.5 gives 0.
  EXPECT_EQ(eval("check('check_int', 2.9)"), "2");
  EXPECT_EQ(eval("check('check_int', -0.5)"), "0");
  // only an absent argument is refused; nil, even an undefined global's, passes
  EXPECT_EQ(error_of("check('nonnull')"), "bad argument #2 to function `check' (value expected)");
  EXPECT_EQ(eval("check('nonnull', nil)"), "1");
  EXPECT_EQ(eval("check('nonnull', undefined_global)"), "1");
  EXPECT_EQ(error_of("check('table', 1)"), "bad argument #2 to function `check' (table expected)");
  EXPECT_EQ(error_of("check('function', {})"), "bad argument #2 to function `check' (function expected)");
  EXPECT_EQ(error_of("check('verror')"), "value 7 and `text'");
  EXPECT_EQ(eval("check('find', 'cur'), check('find', 'end'), check('find', 'x')"), "1|2|-1");
}

TEST_F(Aux, ChecksConvertTheArgumentInPlaceAndReadTheCurrentLua2CValues) {
  EXPECT_EQ(eval("check('tags_after_checks', 12, '3.5')"), "-2|-1");  // string, number
  EXPECT_EQ(eval("return check('after_call', function() return 125, '7' end)"), "125|3|7|-1");
  EXPECT_EQ(error_of("check('after_call', function() return {}, 1 end)"),
            "bad argument #1 to function `check' (string expected)");
  EXPECT_EQ(error_of("check('after_call', function() return 'x', 'y' end)"),
            "bad argument #2 to function `check' (number expected)");
}

TEST_F(Aux, ArgumentErrorsNameTheFunctionFoundForIt) {
  EXPECT_EQ(error_of("check('table', 1)"), "bad argument #2 to function `check' (table expected)");
  EXPECT_EQ(error_of("local f = check check = nil f('table', 1)"),
            "bad argument #2 to function `?' (table expected)");
  // The chunk before set the global check to nil, so it is registered again. Called as a tag
  // method, the function gets the called nil value as argument 1, and the message names the event.
  lua_register("check", check_function);
  EXPECT_EQ(error_of("local f = check check = nil settagmethod(tag(nil), 'function', f) nothing('table')"),
            "bad argument #1 to function `function' (string expected)");
}

TEST(AuxBuffer, GrowsAndNests) {
  luaL_resetbuffer();
  for (int i = 0; i < 1000; i++) luaL_addchar('a' + i % 26);
  EXPECT_EQ(luaL_getsize(), 1000);
  EXPECT_EQ(std::string(luaL_buffer(), 3), "abc");
  // Opening space does not change the size. The bytes count once luaL_addsize is called, which
  // makes 1000 + 5000 = 6000.
  char *space = luaL_openspace(5000);
  std::memset(space, 'z', 5000);
  luaL_addsize(5000);
  EXPECT_EQ(luaL_getsize(), 6000);
  EXPECT_EQ(luaL_buffer()[5999], 'z');
  // The returned value marks the outer buffer and must go back to luaL_oldbuffer. Until then size
  // and contents are those of the nested buffer, which starts empty.
  int old = luaL_newbuffer(10);
  EXPECT_EQ(luaL_getsize(), 0);
  luaL_addchar('n');
  EXPECT_EQ(std::string(luaL_buffer(), 1), "n");
  luaL_oldbuffer(old);
  EXPECT_EQ(luaL_getsize(), 6000);
  EXPECT_EQ(std::string(luaL_buffer(), 3), "abc");
  luaL_resetbuffer();
  EXPECT_EQ(luaL_getsize(), 0);
}

}  // namespace
