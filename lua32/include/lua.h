/* Lua 3.2 C API: one global interpreter state, values exchanged through handles.

   Misuse is answered, never a crash:
   - Before lua_open and after lua_close, a function that acts on the state
     writes "API error - NAME called with no open state" to standard error,
     does nothing and returns LUA_NOOBJECT, 0, NULL or status 1; functions
     that only look at a handle answer as for LUA_NOOBJECT. lua_close and
     lua_endblock do nothing; lua_error writes its message and exits.
   - lua_close while Lua code runs (from a C function, a hook, a gc method)
     is the error "API error - lua_close called while Lua code is running".
   - A NULL global or event name is the error "API error - NULL global name"
     or "API error - NULL event name".
   - A handle whose block has ended counts as LUA_NOOBJECT.
   - lua_endblock without lua_beginblock is ignored. */
#ifndef LUA_H
#define LUA_H

#define LUA_VERSION    "Lua 3.2"
#define LUA_COPYRIGHT  "Copyright (C) 2026 Velmora project"
#define LUA_AUTHORS    "the Velmora developers"

#define LUA_NOOBJECT   0
#define LUA_ANYTAG     (-1)

#ifdef __cplusplus
extern "C" {
#endif

/* The library exports what this header declares; the rest of it is hidden. */
#pragma GCC visibility push(default)

typedef struct lua_State lua_State;
extern lua_State *lua_state;   /* the current state; NULL before lua_open */

typedef void (*lua_CFunction)(void);
typedef unsigned int lua_Object;

void        lua_open(void);
void        lua_close(void);
lua_State  *lua_setstate(lua_State *st);

lua_Object  lua_settagmethod(int tag, const char *event);   /* In: new method */
lua_Object  lua_gettagmethod(int tag, const char *event);
int         lua_newtag(void);
int         lua_copytagmethods(int tagto, int tagfrom);
void        lua_settag(int tag);                            /* In: object */

void        lua_error(const char *s);
int         lua_dofile(const char *filename);               /* Out: returns */
int         lua_dostring(const char *string);               /* Out: returns */
int         lua_dobuffer(const char *buff, int size, const char *name); /* Out: returns */
int         lua_callfunction(lua_Object f);                 /* In: parameters; Out: returns */

void        lua_beginblock(void);
void        lua_endblock(void);

lua_Object  lua_lua2C(int number);
#define     lua_getparam(_)   lua_lua2C(_)
#define     lua_getresult(_)  lua_lua2C(_)

int         lua_isnil(lua_Object object);
int         lua_istable(lua_Object object);
int         lua_isuserdata(lua_Object object);
int         lua_iscfunction(lua_Object object);
int         lua_isnumber(lua_Object object);
int         lua_isstring(lua_Object object);
int         lua_isfunction(lua_Object object);

double        lua_getnumber(lua_Object object);
char         *lua_getstring(lua_Object object);
long          lua_strlen(lua_Object object);
lua_CFunction lua_getcfunction(lua_Object object);
void         *lua_getuserdata(lua_Object object);

void        lua_pushnil(void);
void        lua_pushnumber(double n);
void        lua_pushlstring(const char *s, long len);
void        lua_pushstring(const char *s);
void        lua_pushcclosure(lua_CFunction fn, int n);
void        lua_pushusertag(void *u, int tag);
void        lua_pushobject(lua_Object object);

lua_Object  lua_pop(void);

lua_Object  lua_getglobal(const char *name);
lua_Object  lua_rawgetglobal(const char *name);
void        lua_setglobal(const char *name);                /* In: value */
void        lua_rawsetglobal(const char *name);             /* In: value */

void        lua_settable(void);                             /* In: table, index, value */
void        lua_rawsettable(void);                          /* In: table, index, value */
lua_Object  lua_gettable(void);                             /* In: table, index */
lua_Object  lua_rawgettable(void);                          /* In: table, index */

int         lua_tag(lua_Object object);

char       *lua_nextvar(const char *varname);               /* Out: name, value */
int         lua_next(lua_Object o, int i);                  /* Out: index, value */

int         lua_ref(int lock);                              /* In: value */
lua_Object  lua_getref(int ref);
void        lua_unref(int ref);

lua_Object  lua_createtable(void);

long        lua_collectgarbage(long limit);

lua_Object  lua_seterrormethod(void);                       /* In: new method */

#define lua_call(name)        lua_callfunction(lua_getglobal(name))
#define lua_pushref(ref)      lua_pushobject(lua_getref(ref))
#define lua_refobject(o,l)    (lua_pushobject(o), lua_ref(l))
#define lua_register(n,f)     (lua_pushcfunction(f), lua_setglobal(n))
#define lua_pushuserdata(u)   lua_pushusertag(u, 0)
#define lua_pushcfunction(f)  lua_pushcclosure(f, 0)
#define lua_clonetag(t)       lua_copytagmethods(lua_newtag(), (t))

#ifdef LUA_COMPAT2_5
lua_Object lua_setfallback(const char *event, lua_CFunction fallback);
#define lua_storeglobal       lua_setglobal
#define lua_type              lua_tag
#define lua_lockobject(o)     lua_refobject(o,1)
#define lua_lock()            lua_ref(1)
#define lua_getlocked         lua_getref
#define lua_pushlocked        lua_pushref
#define lua_unlock            lua_unref
#define lua_pushliteral(o)    lua_pushstring(o)
#define lua_getindexed(o,n)   (lua_pushobject(o), lua_pushnumber(n), lua_gettable())
#define lua_getfield(o,f)     (lua_pushobject(o), lua_pushstring(f), lua_gettable())
#define lua_copystring(o)     (strdup(lua_getstring(o)))
#define lua_getsubscript      lua_gettable
#define lua_storesubscript    lua_settable
#endif

#pragma GCC visibility pop

#ifdef __cplusplus
}
#endif

#endif
