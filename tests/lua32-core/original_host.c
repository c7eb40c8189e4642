/* A C host written the way hosts of the original interpreter are: plain
   `char *' strings, the original type names (lua_LHFunction, lua_CHFunction,
   lua_Function), every macro of the four headers and the compatibility names.
   It must compile as C and link against lua32 unchanged; it is built with
   implicit declarations and pointer-type mismatches as errors. */
#define LUA_COMPAT2_5
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "lauxlib.h"
#include "lua.h"
#include "luadebug.h"
#include "lualib.h"

/* Runs one host session against the interpreter and returns a line of words that tells how far it
   got. Most steps append their word through say() only when the API call gave the expected result,
   so the string compared in the test shows which step went wrong by the word it lacks. The
   callbacks registered here feed file-level statics that the steps read back: the hooks count into
   two counters and the error method copies its message. The libraries, functions and error method
   must be installed before the first chunk runs. */
static char report[2048];

/* Keeps one byte for the terminator, so text that does not fit is cut off; text must not be null. */
static void say(const char *text) {
  strncat(report, text, sizeof report - strlen(report) - 1);
}

static int lines_seen;
static void on_line(int line) { (void)line; lines_seen++; }
static int calls_seen;
static void on_call(lua_Function func, char *file, int line) {
  (void)func; (void)file; (void)line;
  calls_seen++;
}

/* twice(s [, n]): s repeated n times (default 2), through the scratch buffer */
static void twice(void) {
  long len;
  /* Taking the length with the string lets memcpy below carry embedded zero bytes too. */
  char *s = luaL_check_lstr(1, &len);
  int n = luaL_opt_int(2, 2);
  int i;
  luaL_resetbuffer();
  for (i = 0; i < n; i++) {
    /* Room is asked for on each turn because growing the buffer may move it; the bytes count as
       content only after luaL_addsize. */
    char *room = luaL_openspace((int)len);
    memcpy(room, s, (size_t)len);
    luaL_addsize((int)len);
  }
  /* One dot closes the whole result, not each copy: twice('ab') gives "abab." and twice('c', 3)
     gives "ccc.". */
  luaL_addchar('.');
  lua_pushlstring(luaL_buffer(), luaL_getsize());
}

/* kinds(x): which of the original checks accept x */
static void kinds(void) {
  /* The null ends the list for luaL_findstring, and the order fixes the indexes tested below. */
  char *opts[] = {"table", "function", "number", NULL};
  char *what = luaL_check_string(1);
  int which = luaL_findstring(what, opts);
  long dummy = 0;
  luaL_arg_check(which >= 0, 1, "unknown kind");
  if (which == 0) luaL_tablearg(2);
  if (which == 1) luaL_functionarg(2);
  if (which == 2) dummy = luaL_check_long(2) + (long)luaL_check_number(2) + luaL_opt_long(3, 0) +
                          (long)luaL_opt_number(3, 0) + luaL_check_int(2);
  lua_pushobject(luaL_nonnullarg(2));
  /* Pushed before the last luaL_opt_lstr, which reuses dummy for a length. With ("number", 3) and
     no third argument the sum is 3 + 3 + 0 + 0 + 3 = 9. */
  lua_pushnumber((double)dummy);
  (void)luaL_opt_string(4, "default");
  (void)luaL_opt_lstr(4, "default", &dummy);
}

static struct luaL_reg host_functions[] = {
  {"twice", twice},
  {"kinds", kinds},
};

static void fail(void) { luaL_verror("failed with %d", 7); }

static char last_error[200];
static void keep_error(void) {
  /* A message that is not a string gives null and is stored as empty. The copy stops one byte
     short, so the zero in the last byte of the static array always ends it. */
  char *m = lua_getstring(lua_getparam(1));
  strncpy(last_error, m ? m : "", sizeof last_error - 1);
}

const char *original_host_run(void) {
  char name[] = "answer";
  char chunk[] = "answer = twice('ab') .. twice('c', 3)";
  char chunkid[80];
  char source[80];
  char *file;
  int line;
  lua_Object o;
  lua_Function f;
  lua_LHFunction old_line;
  lua_CHFunction old_call;
  lua_State *st;
  int ref, tag, clone;
  static int thing;
  char *copy;

  report[0] = '\0';
  lua_open();
  lua_iolibopen();
  lua_strlibopen();
  lua_mathlibopen();
  lua_dblibopen();
  lua_userinit();
  iolib_open();
  strlib_open();
  mathlib_open();
  luaL_openlib(host_functions, (int)(sizeof host_functions / sizeof host_functions[0]));
  lua_register("fail", fail);
  lua_pushcfunction(keep_error);
  lua_seterrormethod();

  /* Handles obtained inside a block are valid only until its lua_endblock, which is why o is
     assigned anew in later blocks. */
  lua_beginblock();
  if (lua_dostring(chunk) == 0) say(lua_getstring(lua_getglobal(name)));
  say(" ");
  if (lua_dobuffer(chunk, (int)strlen(chunk), name) == 0) say("buffer ");
  if (lua_dofile("/nonexistent/file.lua") == 2) say("nofile ");
  /* The error method has already run when lua_call returns 1, so last_error holds "failed with 7". */
  if (lua_call("fail") == 1) say(last_error);
  say(" ");
  lua_endblock();

  lua_beginblock();
  /* The pushed values become the arguments in order, so this calls kinds("table", o), and its
     first result is o itself. */
  lua_pushstring("table");
  o = lua_createtable();
  lua_pushobject(o);
  if (lua_callfunction(lua_getglobal("kinds")) == 0 && lua_istable(lua_getresult(1))) say("kinds ");
  lua_pushobject(o);
  lua_pushstring("key");
  lua_pushnumber(3);
  lua_settable();
  lua_pushobject(o);
  lua_pushstring("key");
  if (lua_getnumber(lua_gettable()) == 3) say("settable ");
  lua_pushobject(o);
  lua_pushstring("raw");
  lua_pushuserdata(&thing);
  lua_rawsettable();
  lua_pushobject(o);
  lua_pushstring("raw");
  if (lua_getuserdata(lua_rawgettable()) == &thing) say("userdata ");
  ref = lua_refobject(o, 1);
  lua_pushref(ref);
  if (lua_istable(lua_pop())) say("ref ");
  lua_unref(ref);
  if (lua_next(o, 0) > 0 && lua_nextvar(NULL) != NULL) say("next ");
  lua_pushnumber(1);
  lua_setglobal("g1");
  lua_pushnumber(2);
  lua_rawsetglobal("g2");
  /* Each global is written one way and read the other, raw against plain, and 1 + 2 must give 3. */
  if (lua_getnumber(lua_rawgetglobal("g1")) + lua_getnumber(lua_getglobal("g2")) == 3) say("globals ");
  lua_endblock();

  lua_beginblock();
  tag = lua_newtag();
  clone = lua_clonetag(tag);
  lua_pushobject(lua_createtable());
  lua_settag(tag);
  lua_pushcclosure(fail, 0);
  lua_settagmethod(tag, "index");
  if (lua_isfunction(lua_gettagmethod(tag, "index")) && lua_copytagmethods(clone, tag) == clone) say("tags ");
  if (lua_tag(lua_lua2C(1)) == LUA_ANYTAG || lua_lua2C(1) == LUA_NOOBJECT) say("lua2C ");
  lua_pushusertag(&thing, LUA_ANYTAG);
  o = lua_pop();
  if (lua_isuserdata(o) && !lua_isnil(o) && !lua_isnumber(o) && !lua_isstring(o) && !lua_iscfunction(o))
    say("tests ");
  /* The global set by the first chunk outlives its block: "abab.ccc." has 9 bytes. */
  if (lua_getcfunction(lua_getglobal("fail")) == fail && lua_strlen(lua_getglobal(name)) == 9) say("conv ");
  if (lua_collectgarbage(0) >= 0) say("gc ");
  lua_endblock();

  lua_beginblock();
  old_line = lua_setlinehook(on_line);
  old_call = lua_setcallhook(on_call);
  /* Must come before the chunk is compiled, since line hooks need the line information this flag
     adds to the code. */
  lua_setdebug(1);
  lua_dostring("local x = 1\nx = x + 1\n");
  lua_setlinehook(old_line);
  lua_setcallhook(old_call);
  if (lines_seen > 0 && calls_seen > 0) say("hooks ");
  f = lua_stackedfunction(0);
  /* Gives lua_setlocal the value it expects on the stack, although no function is active here. */
  lua_pushnil();
  if (f == LUA_NOOBJECT && lua_currentline(f) == -1 && lua_nups(f) == 0 &&
      lua_getlocal(f, 1, &file) == LUA_NOOBJECT && lua_setlocal(f, 1) == 0)
    say("debug ");
  lua_funcinfo(lua_getglobal("fail"), &file, &line);
  /* file is compared first because lua_getobjname then overwrites it with the object's name. */
  if (strcmp(file, "(C)") == 0 && line == -1 && strcmp(lua_getobjname(lua_getglobal("fail"), &file), "global") == 0)
    say("funcinfo ");
  lua_endblock();

  luaL_chunkid(chunkid, chunk, (int)sizeof chunkid);
  luaL_filesource(source, name, (int)sizeof source);
  if (strcmp(source, "@answer") == 0 && strncmp(chunkid, "string `answer", 14) == 0) say("aux ");
  (void)luaI_classend;
  (void)luaI_singlematch;
  (void)luaL_argerror;
  (void)luaL_newbuffer;
  (void)luaL_oldbuffer;
  (void)lua_error;

  /* the compatibility names */
  lua_beginblock();
  lua_pushstring("old");
  lua_storeglobal("compat");
  copy = lua_copystring(lua_getglobal("compat"));
  if (strcmp(copy, "old") == 0 && lua_type(lua_getglobal("compat")) == -2) say("compat ");
  /* lua_copystring hands over a heap copy that the caller must free. */
  free(copy);
  o = lua_createtable();
  lua_pushobject(o);
  lua_pushnumber(1);
  lua_pushstring("first");
  lua_storesubscript();
  if (strcmp(lua_getstring(lua_getindexed(o, 1)), "first") == 0 && lua_isnil(lua_getfield(o, "x"))) say("fields ");
  ref = lua_lockobject(o);
  lua_pushlocked(ref);
  if (lua_getlocked(ref) != LUA_NOOBJECT && lua_istable(lua_pop())) say("locks ");
  lua_unlock(ref);
  lua_pushliteral("lit");
  ref = lua_lock();
  lua_unlock(ref);
  lua_pushobject(o);
  lua_pushnumber(1);
  if (lua_isstring(lua_getsubscript())) say("subscript ");
  if (lua_setfallback("index", fail) != LUA_NOOBJECT) say("fallback");
  lua_endblock();

  /* Detaches the current state and puts it back, so that lua_close ends the state opened above. */
  st = lua_setstate(NULL);
  lua_setstate(st);
  lua_close();
  return report;
}
