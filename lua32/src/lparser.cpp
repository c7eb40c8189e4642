/* One-pass compiler: grammar to stack-machine code, with line marks when
   debug information is on. */
#include <climits>
#include <cmath>
#include <unordered_map>
#include "ldebug.h"
#include "lfunc.h"
#include "llex.h"
#include "lmem.h"
#include "lopcodes.h"
#include "lparser.h"
#include "lstring.h"

namespace lua32 {

namespace {

constexpr int MAXLOCALS = 200;
constexpr int MAXPARAMS = 100;
constexpr int MAXUPVALUES = 32;
constexpr int MAXVARSLH = 100;
constexpr int MAXSTACK = 256;
constexpr int MAXNESTING = 200;

enum ExpKind { VGLOBAL, VLOCAL, VINDEXED, VDOT, VEXP, VCALL };

struct ExpDesc {
  ExpKind k;
  int info;   /* slot, constant index or pc of the call */
};

struct UpvalDesc {
  TString *name;
  bool islocal;   /* a local of the enclosing function (else a global) */
  int info;       /* slot of that local, or constant index of the name in the parent */
};

struct FuncState {
  FuncState *prev = nullptr;
  Proto *f = nullptr;
  std::vector<uint32_t> code;
  std::vector<TValue> k;
  std::unordered_map<TString *, int> kstr;
  std::unordered_map<uint64_t, int> knum;
  std::vector<Proto *> protos;
  std::vector<LocVar> locvars;
  std::vector<TString *> actives;
  std::vector<UpvalDesc> upvals;
  int stacklevel = 0;
  int maxstack = 0;
  int lastmarkline = -1;
  int lastmarkpc = -1;
  int lasttarget = 0;
  int labels = 0;        /* label() calls so far */
  /* The `and' jumps that land on the end of the code: a condition test
     emitted there takes them over (see emitiffjump). They land at andtarget;
     no other jump landed there before them (andprevtarget is lasttarget as
     it was) nor since (andlabels is `labels' after the last of them). */
  std::vector<int> andjumps;
  int andtarget = -1;
  int andprevtarget = 0;
  int andlabels = -1;
  int lastconstpc = -1;
  bool marked = false;   /* some line mark was emitted */
};

struct Parser {
  lua_State *L;
  LexState ls;
  Token cur, look;
  bool haslook = false;
  FuncState *fs = nullptr;
  int nesting = 0;

  /* ---------- tokens ---------- */
  void next() {
    if (haslook) {
      std::swap(cur, look);
      haslook = false;
    } else ls.lex(cur);
  }
  const Token &peek() {
    if (!haslook) {
      ls.lex(look);
      haslook = true;
    }
    return look;
  }
  [[noreturn]] void error(const std::string &msg) {
    ls.linenumber = cur.line;
    ls.error(msg.c_str(), cur.text);
  }
  static std::string tokname(int t) {
    if (t < 256) return std::string(1, (char)t);
    if (t <= TK_WHILE) return luaX_reserved[t - TK_AND];
    switch (t) {
      case TK_NAME: return "NAME";
      case TK_CONC: return "..";
      case TK_DOTS: return "...";
      case TK_EQ: return "==";
      case TK_GE: return ">=";
      case TK_LE: return "<=";
      case TK_NE: return "~=";
      case TK_EOS: return "<eof>";
      default: return "?";
    }
  }
  [[noreturn]] void error_expected(int t) { error("`" + tokname(t) + "' expected"); }
  void check(int t) {
    if (cur.t != t) error_expected(t);
    next();
  }
  void check_match(int what, int who, int line) {
    if (cur.t != what) {
      if (line == cur.line) error_expected(what);
      std::string msg = "`";
      msg.append(tokname(what)).append("' expected (to close `").append(tokname(who));
      msg.append("' at line ").append(std::to_string(line)).append(")");
      error(msg);
    }
    next();
  }
  TString *checkname() {
    if (cur.t != TK_NAME) error_expected(TK_NAME);
    TString *s = cur.str;
    next();
    return s;
  }

  /* ---------- code emission ---------- */
  int pc() const { return (int)fs->code.size(); }
  void adjuststack(int delta) {
    fs->stacklevel += delta;
    if (fs->stacklevel > fs->maxstack) {
      fs->maxstack = fs->stacklevel;
      if (fs->maxstack > MAXSTACK) error("function/expression too complex");
    }
  }
  int emit(uint32_t i, int delta) {
    fs->code.push_back(i);
    adjuststack(delta);
    return pc() - 1;
  }
  int label() {
    fs->lasttarget = pc();
    fs->labels++;
    return pc();
  }
  /* Whether the instruction at `at' may be rewritten or merged with what
     follows: no jump lands after it (a jump landing on it still sees the
     merged instruction do all the work). */
  bool fusable(int at) const { return at >= 0 && at >= fs->lasttarget; }
  int emitjump(int op, int delta) { return emit(MKOP(op, 0), delta); }
  void fixjump(int at, int dest) {
    uint32_t i = fs->code[at];
    fs->code[at] = (uint32_t)GETOP(i) | ((uint32_t)(dest - (at + 1)) << 8);
  }
  void patchtohere(int at) { fixjump(at, label()); }
  /* The comparison just emitted at `at', whose operands were pushed by the
     two instructions before it, a local and then a constant or a local:
     one instruction EQLK.. / EQLL.. that reads them in place. */
  void fusecompare(int at) {
    if (at < 2 || !fusable(at - 2)) return;
    uint32_t left = fs->code[at - 2], right = fs->code[at - 1];
    bool rconst = GETOP(right) == OP_PUSHK, rlocal = GETOP(right) == OP_PUSHLOCAL;
    if (GETOP(left) != OP_PUSHLOCAL || GETA(left) >= 256 || !(rconst || rlocal) || GETA(right) >= 65536) return;
    int op = (rconst ? OP_EQLK : OP_EQLL) + (GETOP(fs->code[at]) - OP_EQ);
    fs->code[at - 2] = MKOPAB(op, GETA(left), GETA(right));
    fs->code.resize((size_t)at - 1);
    fs->lastconstpc = -1;
  }
  /* The comparison at `at' that a condition tests, rewritten as an IF..
     instruction (the JMP after it is the caller's): from its fused form, or
     a comparison on the stack whose right operand is a constant. */
  bool fusecondition(int at) {
    int op = GETOP(fs->code[at]);
    if (op >= OP_EQLK && op <= OP_GELL) {
      fs->code[at] = (fs->code[at] & ~0xFFu) | (uint32_t)(OP_IFEQLK + (op - OP_EQLK));
      adjuststack(-1);
      return true;
    }
    if (op < OP_EQ || op > OP_GE || at < 1 || !fusable(at - 1) || GETOP(fs->code[at - 1]) != OP_PUSHK) return false;
    fs->code[at - 1] = MKOP(OP_IFEQTK + (op - OP_EQ), GETA(fs->code[at - 1]));
    fs->code.resize((size_t)at);
    adjuststack(-1);
    fs->lastconstpc = -1;
    return true;
  }
  /* The arithmetic at `at' (ADDK.. or ADDL..) whose left operand was pushed
     by a local just before it: one instruction `op' that pushes local A op
     its right operand B. */
  void fuseleftlocal(int at, int op) {
    if (at < 1 || !fusable(at - 1)) return;
    uint32_t left = fs->code[at - 1];
    if (GETOP(left) != OP_PUSHLOCAL || GETA(left) >= 256 || GETA(fs->code[at]) >= 65536) return;
    fs->code[at - 1] = MKOPAB(op, GETA(left), GETA(fs->code[at]));
    fs->code.pop_back();
    fs->lastconstpc = -1;
  }
  /* The jumps taken when the value of a condition on top is nil, all to be
     patched to the same place: the test (fused with a preceding comparison)
     and, when the condition is `a and b', the `and' jumps: they would land on
     the test with nil, so they pop it and jump where the test jumps. */
  using JumpList = std::vector<int>;
  JumpList emitiffjump() {
    JumpList jumps;
    if (fs->andtarget == pc() && fs->andlabels == fs->labels) {
      for (int j : fs->andjumps) fs->code[j] = (fs->code[j] & ~0xFFu) | OP_IFFJMP;
      jumps = fs->andjumps;
      fs->lasttarget = fs->andprevtarget;
      fs->andtarget = -1;
    }
    int last = pc() - 1;
    int op = fusable(last) ? GETOP(fs->code[last]) : -1;
    if (op >= 0 && fusecondition(last)) {
      jumps.push_back(emitjump(OP_JMP, 0));
    } else if (op >= OP_EQ && op <= OP_GE) {
      static const int fused[] = {OP_JMPEQ, OP_JMPNE, OP_JMPLT, OP_JMPLE, OP_JMPGT, OP_JMPGE};
      fs->code[last] = MKOP(fused[op - OP_EQ], 0);
      adjuststack(-1);
      jumps.push_back(last);
    } else jumps.push_back(emitjump(OP_IFFJMP, -1));
    return jumps;
  }
  void patchtohere(const JumpList &jumps) {
    for (int j : jumps) patchtohere(j);
  }
  /* Records the `and' jump at j, which lands here, for emitiffjump. */
  void patchandjump(int j) {
    int before = fs->lasttarget;
    bool chained = fs->andtarget == pc() && fs->andlabels == fs->labels;
    patchtohere(j);
    if (!chained) {
      fs->andjumps.clear();
      fs->andprevtarget = before;
    }
    fs->andjumps.push_back(j);
    fs->andtarget = pc();
    fs->andlabels = fs->labels;
  }
  void mark(int line) {
    if (!L->debug) return;
    if (line == fs->lastmarkline && fusable(fs->lastmarkpc)) return;
    fs->lastmarkline = line;
    fs->lastmarkpc = emit(MKOP(OP_SETLINE, (uint32_t)line), 0);
    fs->marked = true;
  }
  int strconst(TString *s) {
    auto it = fs->kstr.find(s);
    if (it != fs->kstr.end()) return it->second;
    TValue v;
    setgc(&v, &s->gch, TSTRING);
    fs->k.push_back(v);
    int idx = (int)fs->k.size() - 1;
    fs->kstr[s] = idx;
    return idx;
  }
  int numconst(double n) {
    uint64_t bits;
    memcpy(&bits, &n, sizeof bits);
    auto it = fs->knum.find(bits);
    if (it != fs->knum.end()) return it->second;
    TValue v;
    setnum(&v, n);
    fs->k.push_back(v);
    int idx = (int)fs->k.size() - 1;
    fs->knum[bits] = idx;
    return idx;
  }

  /* ---------- variables ---------- */
  void addlocvar(TString *name) {
    fs->locvars.push_back({name, fs->lastmarkline});
  }
  void checklocals(int adding) {
    if ((int)fs->actives.size() + adding > MAXLOCALS)
      error("too many local variables (limit=" + std::to_string(MAXLOCALS) + ")");
  }
  void activate(TString *name) {
    fs->actives.push_back(name);
    addlocvar(name);
  }
  void removelocals(size_t tolevel) {
    while (fs->actives.size() > tolevel) {
      fs->actives.pop_back();
      fs->locvars.push_back({nullptr, fs->lastmarkline});
    }
  }
  static int findlocal(FuncState *f, TString *name) {
    for (int i = (int)f->actives.size() - 1; i >= 0; i--)
      if (f->actives[i] == name) return i;
    return -1;
  }
  ExpDesc singlevar(TString *name) {
    int slot = findlocal(fs, name);
    if (slot >= 0) return {VLOCAL, slot};
    for (FuncState *f = fs->prev; f; f = f->prev)
      if (findlocal(f, name) >= 0) error("cannot access a variable in outer scope");
    return {VGLOBAL, strconst(name)};
  }
  void pushupvalue(TString *name) {
    if (!fs->prev) error("cannot access upvalue in main");
    if (findlocal(fs, name) >= 0) error("cannot access an upvalue in current scope");
    UpvalDesc d{name, false, 0};
    int slot = findlocal(fs->prev, name);
    if (slot >= 0) {
      d.islocal = true;
      d.info = slot;
    } else {
      for (FuncState *f = fs->prev->prev; f; f = f->prev)
        if (findlocal(f, name) >= 0) error("cannot access a variable in outer scope");
    }
    int idx = -1;
    for (size_t i = 0; i < fs->upvals.size(); i++)
      if (fs->upvals[i].name == name) idx = (int)i;
    if (idx < 0) {
      if ((int)fs->upvals.size() >= MAXUPVALUES)
        error("too many upvalues (limit=" + std::to_string(MAXUPVALUES) + ")");
      fs->upvals.push_back(d);
      idx = (int)fs->upvals.size() - 1;
    }
    emit(MKOP(OP_PUSHUPVALUE, (uint32_t)idx), 1);
  }

  /* Puts the value of an expression on the stack. */
  void discharge(ExpDesc &e) {
    switch (e.k) {
      case VLOCAL: emit(MKOP(OP_PUSHLOCAL, (uint32_t)e.info), 1); break;
      case VGLOBAL: emit(MKOP(OP_GETGLOBAL, (uint32_t)e.info), 1); break;
      case VINDEXED: emit(MKOP(OP_GETTABLE, 0), -1); break;
      case VDOT: {
        int last = pc() - 1;
        if (fusable(last) && GETOP(fs->code[last]) == OP_PUSHLOCAL &&
            GETA(fs->code[last]) < 256 && e.info < 65536) {
          fs->code[last] = MKOPAB(OP_GETLOCALDOTTED, GETA(fs->code[last]), (uint32_t)e.info);
        } else emit(MKOP(OP_GETDOTTED, (uint32_t)e.info), 0);
        break;
      }
      case VCALL: break;   /* already one result */
      case VEXP: break;
    }
    e.k = VEXP;
  }
  void setcallresults(ExpDesc &e, int n) {
    uint32_t &i = fs->code[e.info];
    i = MKOPAB(OP_CALL, GETA8(i), (uint32_t)n);
    if (n == MULT_RET) return;
    adjuststack(n - 1);
  }
  /* A store into local dst merged into the instruction that made the value
     (the last one): local = local + constant, local = local, local =
     arithmetic on the stack, with a constant or with a local. */
  bool fusestore(uint32_t dst) {
    int last = pc() - 1;
    if (!fusable(last) || dst >= 256) return false;
    uint32_t ins = fs->code[last];
    int op = GETOP(ins);
    if (op == OP_ADDLK && GETA8(ins) == dst) {
      fs->code[last] = MKOPAB(OP_LOCALADDK, dst, GETB(ins));
    } else if (op >= OP_ADD && op <= OP_DIV) {
      fs->code[last] = MKOP(OP_ADDTO + (op - OP_ADD), dst);
    } else if (GETA(ins) >= 65536) {
      return false;
    } else if (op == OP_PUSHLOCAL) {
      fs->code[last] = MKOPAB(OP_MOVELOCAL, dst, GETA(ins));
    } else if (op >= OP_ADDK && op <= OP_DIVK) {
      fs->code[last] = MKOPAB(OP_ADDKTO + (op - OP_ADDK), dst, GETA(ins));
    } else if (op >= OP_ADDL && op <= OP_DIVL) {
      fs->code[last] = MKOPAB(OP_ADDLTO + (op - OP_ADDL), dst, GETA(ins));
    } else {
      return false;
    }
    return true;
  }
  void storevar(const ExpDesc &v) {
    switch (v.k) {
      case VLOCAL:
        if (fusestore((uint32_t)v.info)) adjuststack(-1);
        else emit(MKOP(OP_SETLOCAL, (uint32_t)v.info), -1);
        break;
      case VGLOBAL: emit(MKOP(OP_SETGLOBAL, (uint32_t)v.info), -1); break;
      case VINDEXED: emit(MKOP(OP_SETTABLE, 0), -3); break;
      default: error("syntax error");
    }
  }

  /* ---------- functions ---------- */
  static bool isjump(int op) {
    return op == OP_JMP || op == OP_IFFJMP || op == OP_IFTJMP || op == OP_ONTJMP || op == OP_ONFJMP ||
           (op >= OP_JMPLT && op <= OP_JMPNE);
  }
  /* The version of the code without line marks, and the position maps. */
  void buildfastcode(Proto *p) {
    int n = p->sizecode;
    bool marks = false;
    for (int j = 0; j < n; j++)
      if (GETOP(p->code[j]) == OP_SETLINE) marks = true;
    if (!marks) {
      p->fastcode = p->code;
      p->sizefast = n;
      return;
    }
    p->tofast = (int *)luaM_alloc(L, sizeof(int) * (size_t)(n + 1));
    int nf = 0;
    for (int j = 0; j < n; j++) {
      p->tofast[j] = nf;
      if (GETOP(p->code[j]) != OP_SETLINE) nf++;
    }
    p->tofast[n] = nf;
    p->fastcode = (uint32_t *)luaM_alloc(L, sizeof(uint32_t) * (size_t)(nf + 1));
    p->tomarked = (int *)luaM_alloc(L, sizeof(int) * (size_t)(nf + 1));
    p->fastline = (int *)luaM_alloc(L, sizeof(int) * (size_t)(nf + 1));
    p->sizefast = nf;
    int line = -1, group = 0;
    for (int j = 0; j < n; j++) {
      uint32_t ins = p->code[j];
      int op = GETOP(ins);
      if (op == OP_SETLINE) {
        if (j == 0 || GETOP(p->code[j - 1]) != OP_SETLINE) group = j;
        line = (int)GETA(ins);
        continue;
      }
      int fpos = p->tofast[j];
      if (isjump(op)) {
        int target = j + 1 + GETSA(ins);
        int ftarget = p->tofast[target];
        ins = (uint32_t)op | ((uint32_t)(ftarget - (fpos + 1)) << 8);
      }
      p->fastcode[fpos] = ins;
      p->tomarked[fpos] = (j > 0 && GETOP(p->code[j - 1]) == OP_SETLINE) ? group : j;
      p->fastline[fpos] = line;
    }
    p->tomarked[nf] = n;
    p->fastline[nf] = line;
    for (int j = 0; j + 1 < n; j++) {
      int next = GETOP(p->code[j + 1]);
      if (GETOP(p->code[j]) == OP_SETLINE && next != OP_SETLINE)
        p->code[j] = MKOP(MARK_BEFORE + next, GETA(p->code[j]));
    }
  }

  void openfunc(FuncState *nf, int line) {
    nf->prev = fs;
    nf->f = luaF_newproto(L);
    nf->f->source = ls.source;
    nf->f->linedefined = line;
    fs = nf;
  }
  Proto *closefunc() {
    FuncState *f = fs;
    Proto *p = f->f;
    p->sizecode = (int)f->code.size();
    p->code = (uint32_t *)luaM_alloc(L, sizeof(uint32_t) * (f->code.size() + 1));
    memcpy(p->code, f->code.data(), sizeof(uint32_t) * f->code.size());
    buildfastcode(p);
    lua_assert(luaG_codemapsagree(p));
    p->sizek = (int)f->k.size();
    p->k = (TValue *)luaM_alloc(L, sizeof(TValue) * (f->k.size() + 1));
    if (!f->k.empty()) memcpy(p->k, f->k.data(), sizeof(TValue) * f->k.size());
    p->sizep = (int)f->protos.size();
    p->p = (Proto **)luaM_alloc(L, sizeof(Proto *) * (f->protos.size() + 1));
    if (!f->protos.empty()) memcpy(p->p, f->protos.data(), sizeof(Proto *) * f->protos.size());
    if (f->marked) {
      p->sizelocvars = (int)f->locvars.size();
      p->locvars = (LocVar *)luaM_alloc(L, sizeof(LocVar) * (f->locvars.size() + 1));
      if (!f->locvars.empty()) memcpy(p->locvars, f->locvars.data(), sizeof(LocVar) * f->locvars.size());
    }
    p->maxstack = f->maxstack + 4;
    p->nups = (int)f->upvals.size();
    long blocks = 1 + (long)(p->sizecode / 32 + p->sizek / 16 + p->sizelocvars / 16);
    L->nblocks += blocks - p->blocks;
    p->blocks = (int)blocks;
    fs = f->prev;
    return p;
  }

  void body(bool needself, int line) {
    /* body -> '(' [parlist] ')' chunk END
       parlist -> NAME {',' NAME} [',' '...'] | '...' */
    FuncState nf;
    openfunc(&nf, line);
    check('(');
    int np = 0;
    auto addparam = [&](TString *name) {
      if (np >= MAXPARAMS) error("too many parameters (limit=" + std::to_string(MAXPARAMS) + ")");
      checklocals(1);
      fs->actives.push_back(name);
      fs->locvars.push_back({name, INT_MIN});
      np++;
    };
    if (needself) addparam(luaS_new(L, "self"));
    if (cur.t != ')') {
      for (;;) {
        if (cur.t == TK_NAME) {
          addparam(cur.str);
          next();
          if (cur.t != ',') break;
          next();
        } else if (cur.t == TK_DOTS) {
          next();
          fs->f->isvararg = 1;
          break;
        } else error("NAME or `...' expected");
      }
    }
    fs->f->numparams = np;
    if (fs->f->isvararg) {
      checklocals(1);
      fs->actives.push_back(luaS_new(L, "arg"));
      fs->locvars.push_back({fs->actives.back(), INT_MIN});
    }
    adjuststack((int)fs->actives.size());
    check(')');
    chunk();
    mark(cur.line);
    check_match(TK_END, TK_FUNCTION, line);
    emit(MKOP(OP_RETURN, (uint32_t)fs->stacklevel), 0);
    std::vector<UpvalDesc> ups = fs->upvals;
    Proto *p = closefunc();
    fs->protos.push_back(p);
    for (const UpvalDesc &u : ups) {
      if (u.islocal) emit(MKOP(OP_PUSHLOCAL, (uint32_t)u.info), 1);
      else emit(MKOP(OP_GETGLOBAL, (uint32_t)strconst(u.name)), 1);
    }
    emit(MKOPAB(OP_CLOSURE, (uint32_t)ups.size(), (uint32_t)(fs->protos.size() - 1)), 1 - (int)ups.size());
  }

  /* ---------- expressions ---------- */
  static bool expfollow(int t) {
    switch (t) {
      case TK_ELSE: case TK_ELSEIF: case TK_THEN: case TK_IF: case TK_WHILE: case TK_REPEAT:
      case TK_DO: case TK_NAME: case TK_LOCAL: case TK_FUNCTION: case TK_END: case TK_UNTIL:
      case TK_RETURN: case ')': case ']': case '}': case ';': case TK_EOS: case ',':
        return true;
      default: return false;
    }
  }
  /* Anywhere but in a constructor a token that cannot follow an expression is
     left to the enclosing rule, which names what it expected. */
  ExpDesc exp1open() { return expr(); }
  void exp1() {
    /* exp1 -> expr, left as one value on the stack */
    ExpDesc e = exp1open();
    discharge(e);
  }
  /* A constructor item must be followed by a separator or the closing brace. */
  void fieldexp1() {
    ExpDesc e = expr();
    if (!expfollow(cur.t)) error("ill-formed expression");
    discharge(e);
  }

  void funcargs(int funcslot) {
    /* funcargs -> '(' [explist1] ')' | constructor | STRING */
    switch (cur.t) {
      case '(': {
        int line = cur.line;
        next();
        if (cur.t != ')') {
          for (;;) {
            exp1();
            if (cur.t != ',') break;
            next();
          }
        }
        mark(cur.line);
        check_match(')', '(', line);
        break;
      }
      case TK_STRING:
        emit(MKOP(OP_PUSHK, (uint32_t)strconst(cur.str)), 1);
        next();
        break;
      case '{':
        constructor(false);
        break;
      default:
        error("function arguments expected");
    }
    emit(MKOPAB(OP_CALL, (uint32_t)funcslot, 1), 0);
    fs->stacklevel = funcslot + 1;
  }

  ExpDesc primaryexp() {
    /* primaryexp -> (NAME | '%' NAME)
                     {'.' NAME | '[' exp1 ']' | ':' NAME funcargs | funcargs} */
    ExpDesc v;
    if (cur.t == TK_NAME) {
      mark(cur.line);
      v = singlevar(cur.str);
      next();
    } else if (cur.t == '%') {
      mark(cur.line);
      next();
      if (cur.t != TK_NAME) error_expected(TK_NAME);
      pushupvalue(cur.str);
      next();
      v = {VEXP, 0};
    } else error("<expression> expected");
    for (;;) {
      switch (cur.t) {
        case '.': {
          next();
          TString *n = checkname();
          discharge(v);
          v = {VDOT, strconst(n)};
          break;
        }
        case '[': {
          next();
          discharge(v);
          exp1();
          check(']');
          v = {VINDEXED, 0};
          break;
        }
        case ':': {
          next();
          TString *n = checkname();
          discharge(v);
          int funcslot = fs->stacklevel - 1;
          int last = pc() - 1;
          int key = strconst(n);
          if (fusable(last) && GETOP(fs->code[last]) == OP_PUSHLOCAL && GETA(fs->code[last]) < 256 && key < 65536) {
            /* a method of a local */
            fs->code[last] = MKOPAB(OP_LOCALSELF, GETA(fs->code[last]), (uint32_t)key);
            adjuststack(1);
          } else emit(MKOP(OP_PUSHSELF, (uint32_t)key), 1);
          funcargs(funcslot);
          v = {VCALL, pc() - 1};
          break;
        }
        case '(': case TK_STRING: case '{': {
          discharge(v);
          int funcslot = fs->stacklevel - 1;
          funcargs(funcslot);
          v = {VCALL, pc() - 1};
          break;
        }
        default:
          return v;
      }
    }
  }

  ExpDesc simpleexp() {
    /* simpleexp -> NUMBER | STRING | NIL | constructor | FUNCTION body
                    | '(' expr ')' | primaryexp */
    ExpDesc e{VEXP, 0};
    switch (cur.t) {
      case TK_NUMBER:
        mark(cur.line);
        fs->lastconstpc = emit(MKOP(OP_PUSHK, (uint32_t)numconst(cur.num)), 1);
        next();
        break;
      case TK_STRING:
        mark(cur.line);
        emit(MKOP(OP_PUSHK, (uint32_t)strconst(cur.str)), 1);
        next();
        break;
      case TK_NIL:
        mark(cur.line);
        emit(MKOP(OP_PUSHNIL, 1), 1);
        next();
        break;
      case '{':
        mark(cur.line);
        constructor(true);
        break;
      case TK_FUNCTION:
        mark(cur.line);
        next();
        body(false, cur.line);
        break;
      case '(': {
        mark(cur.line);
        next();
        e = expr();
        check(')');
        fs->lastconstpc = -1;
        return e;
      }
      case TK_NAME: case '%':
        return primaryexp();
      default:
        error("<expression> expected");
    }
    return e;
  }

  static int binop(int t, int &left, int &right) {
    switch (t) {
      case TK_AND: left = right = 1; return TK_AND;
      case TK_OR: left = right = 1; return TK_OR;
      case TK_EQ: case TK_NE: case '<': case '>': case TK_LE: case TK_GE:
        left = right = 2; return t;
      case TK_CONC: left = right = 3; return t;
      case '+': case '-': left = right = 4; return t;
      case '*': case '/': left = right = 5; return t;
      case '^': left = 8; right = 7; return t;
      default: return 0;
    }
  }

  ExpDesc subexpr(int limit) {
    /* subexpr -> (NOT | '-') subexpr | simpleexp {binop subexpr}
       where each binop binds tighter than `limit' (priorities in binop) */
    if (++nesting > MAXNESTING) error("function/expression too complex");
    ExpDesc e;
    if (cur.t == TK_NOT || cur.t == '-') {
      int op = cur.t;
      next();
      e = subexpr(6);
      discharge(e);
      if (op == '-' && fs->lastconstpc == pc() - 1 && fusable(fs->lastconstpc)) {
        uint32_t i = fs->code.back();
        double n = fs->k[GETA(i)].v.n;
        fs->code.back() = MKOP(OP_PUSHK, (uint32_t)numconst(n == 0 ? 0.0 : -n));
        fs->lastconstpc = -1;
      } else {
        emit(MKOP(op == '-' ? OP_UNM : OP_NOT, 0), 0);
      }
    } else e = simpleexp();
    int left, right;
    int op;
    while ((op = binop(cur.t, left, right)) != 0 && left > limit) {
      next();
      discharge(e);
      if (op == TK_AND || op == TK_OR) {
        int j = emitjump(op == TK_AND ? OP_ONFJMP : OP_ONTJMP, -1);
        ExpDesc e2 = subexpr(right);
        discharge(e2);
        if (op == TK_AND) patchandjump(j);
        else patchtohere(j);
      } else {
        ExpDesc e2 = subexpr(right);
        discharge(e2);
        int opc;
        switch (op) {
          case TK_EQ: opc = OP_EQ; break;
          case TK_NE: opc = OP_NE; break;
          case '<': opc = OP_LT; break;
          case '>': opc = OP_GT; break;
          case TK_LE: opc = OP_LE; break;
          case TK_GE: opc = OP_GE; break;
          case TK_CONC: opc = OP_CONCAT; break;
          case '+': opc = OP_ADD; break;
          case '-': opc = OP_SUB; break;
          case '*': opc = OP_MUL; break;
          case '/': opc = OP_DIV; break;
          default: opc = OP_POW; break;
        }
        int last = pc() - 1;
        if (opc >= OP_ADD && opc <= OP_DIV && fusable(last) && GETOP(fs->code[last]) == OP_PUSHK &&
            fs->k[GETA(fs->code[last])].tt == TNUMBER) {
          fs->code[last] = MKOP(OP_ADDK + (opc - OP_ADD), GETA(fs->code[last]));
          adjuststack(-1);
          fuseleftlocal(last, OP_ADDLK + (opc - OP_ADD));
        } else if (opc >= OP_ADD && opc <= OP_DIV && last >= fs->lasttarget &&
                   GETOP(fs->code[last]) == OP_PUSHLOCAL) {
          /* a local as the right operand is read in place */
          fs->code[last] = MKOP(OP_ADDL + (opc - OP_ADD), GETA(fs->code[last]));
          adjuststack(-1);
          fuseleftlocal(last, OP_ADDLL + (opc - OP_ADD));
        } else {
          emit(MKOP(opc, 0), -1);
          if (opc >= OP_EQ && opc <= OP_GE) fusecompare(pc() - 1);
        }
      }
      e = {VEXP, 0};
    }
    nesting--;
    return e;
  }
  /* expr -> subexpr (of any priority) */
  ExpDesc expr() { return subexpr(0); }

  /* Evaluates an expression list adjusted to n values; returns nothing. */
  void explist_adjust(int nvars) {
    /* explist1 -> expr {',' expr} */
    int nexps = 0;
    ExpDesc e;
    for (;;) {
      e = exp1open();
      nexps++;
      if (cur.t != ',') break;
      discharge(e);
      next();
    }
    if (e.k == VCALL) {
      int needed = nvars - (nexps - 1);
      if (needed < 0) {
        setcallresults(e, 0);
        emit(MKOP(OP_POP, (uint32_t)(nexps - 1 - nvars)), -(nexps - 1 - nvars));
      } else setcallresults(e, needed);
    } else {
      discharge(e);
      int diff = nvars - nexps;
      if (diff > 0) emit(MKOP(OP_PUSHNIL, (uint32_t)diff), diff);
      else if (diff < 0) emit(MKOP(OP_POP, (uint32_t)-diff), diff);
    }
  }

  /* ---------- constructors ---------- */
  enum PartKind { PNONE, PLIST, PRECORD };
  PartKind partkind() {
    switch (cur.t) {
      case '}': case ';': return PNONE;
      case '[': return PRECORD;
      case TK_NAME: return peek().t == '=' ? PRECORD : PLIST;
      default: return PLIST;
    }
  }
  /* Each part is stored as it is read, in batches: list items every
     LFIELDS_PER_FLUSH, record fields every RFIELDS_PER_FLUSH, a record batch
     from its last field to its first. So a later part or batch overrides an
     earlier one, and within one record batch the earlier field wins. */
  void listflush(int count, int block) {
    emit(MKOPAB(OP_SETLIST, (uint32_t)count, (uint32_t)block), -count);
  }
  int listpart(bool nocheckfirst) {
    /* listpart -> exp1 {',' exp1} [','] */
    int total = 0, pending = 0;
    for (;;) {
      if (total == 0 && nocheckfirst) {
        ExpDesc e = expr();
        discharge(e);
      } else fieldexp1();
      total++;
      pending++;
      if (pending == LFIELDS_PER_FLUSH) {
        listflush(pending, (total - pending) / LFIELDS_PER_FLUSH);
        pending = 0;
      }
      if (cur.t != ',') break;
      next();
      if (cur.t == '}' || cur.t == ';') break;
    }
    if (pending) listflush(pending, (total - pending) / LFIELDS_PER_FLUSH);
    return total;
  }
  void recordflush(int pending) {
    if (pending) emit(MKOP(OP_SETMAP, (uint32_t)pending), -2 * pending);
  }
  int recordpart() {
    /* recordpart -> recfield {',' recfield} [',']
       recfield -> (NAME | '[' exp1 ']') '=' exp1 */
    int total = 0, pending = 0;   // pending: pairs waiting on the stack
    for (;;) {
      if (cur.t == TK_NAME) {
        emit(MKOP(OP_PUSHK, (uint32_t)strconst(cur.str)), 1);
        next();
      } else if (cur.t == '[') {
        next();
        exp1();
        check(']');
      } else error("NAME or `[' expected");
      check('=');
      fieldexp1();
      total++;
      if (++pending == RFIELDS_PER_FLUSH) {
        recordflush(pending);
        pending = 0;
      }
      if (cur.t != ',') break;
      next();
      if (cur.t == '}' || cur.t == ';') break;
    }
    recordflush(pending);
    return total;
  }
  int part(PartKind k) {
    if (k == PLIST) return listpart(cur.t == TK_NAME);
    if (k == PRECORD) return recordpart();
    return 0;
  }
  void constructor(bool) {
    /* constructor -> '{' part [';' part] '}'
       part -> [listpart | recordpart], not two of the same kind */
    int line = cur.line;
    next();
    int at = emit(MKOP(OP_CREATETABLE, 0), 1);
    PartKind k1 = partkind();
    int n = part(k1);
    if (cur.t == ';') {
      next();
      if (cur.t == ';') error("invalid constructor syntax");
      PartKind k2 = partkind();
      if (k2 != PNONE && k2 == k1) error("invalid constructor syntax");
      n += part(k2);
    }
    mark(cur.line);
    check_match('}', '{', line);
    fs->code[at] = MKOP(OP_CREATETABLE, (uint32_t)(n > MAXARG_A ? MAXARG_A : n));
  }

  /* ---------- statements ---------- */
  static bool blockfollow(int t) {
    switch (t) {
      case TK_ELSE: case TK_ELSEIF: case TK_END: case TK_UNTIL: case TK_EOS: case ';': case TK_RETURN:
        return true;
      default: return false;
    }
  }

  void block() {
    /* block -> chunk (the locals it declares end with it) */
    size_t nactive = fs->actives.size();
    chunk();
    int n = (int)(fs->actives.size() - nactive);
    if (n > 0) emit(MKOP(OP_POP, (uint32_t)n), -n);
    removelocals(nactive);
  }

  void chunk() {
    /* chunk -> {stat [';']} [retstat] */
    if (++nesting > MAXNESTING) error("function/expression too complex");
    for (;;) {
      if (cur.t == TK_RETURN) {
        retstat();
        break;
      }
      if (!statement()) {
        if (!blockfollow(cur.t) && !(cur.t == TK_FUNCTION)) error("unexpected token");
        break;
      }
      if (cur.t == ';') next();
    }
    nesting--;
  }

  void retstat() {
    /* retstat -> RETURN [explist1] [';'] */
    next();
    int first = fs->stacklevel;
    if (blockfollow(cur.t) && cur.t != TK_RETURN) {
      mark(cur.line);
    } else {
      int nexps = 0;
      ExpDesc e;
      for (;;) {
        e = exp1open();
        nexps++;
        if (cur.t != ',') break;
        discharge(e);
        next();
      }
      if (e.k == VCALL) setcallresults(e, MULT_RET);
      else discharge(e);
    }
    emit(MKOP(OP_RETURN, (uint32_t)first), 0);
    fs->stacklevel = first;
    if (cur.t == ';') next();
  }

  /* stat -> ifstat | whilestat | dostat | repeatstat | funcstat | localstat
             | exprstat
     Returns false, consuming nothing, at a token that starts no statement. */
  bool statement() {
    int line = cur.line;
    switch (cur.t) {
      case TK_IF: ifstat(line); return true;
      case TK_WHILE: whilestat(line); return true;
      case TK_DO: dostat(line); return true;
      case TK_REPEAT: repeatstat(line); return true;
      case TK_FUNCTION:
        if (fs->prev) return false;
        funcstat(line);
        return true;
      case TK_LOCAL:
        localstat();
        return true;
      case TK_NAME: case '%':
        exprstat();
        return true;
      default:
        return false;
    }
  }

  void whilestat(int line) {
    /* whilestat -> WHILE exp1 DO block END */
    next();
    int start = label();
    exp1();
    check(TK_DO);
    JumpList j = emitiffjump();
    block();
    mark(cur.line);
    check_match(TK_END, TK_WHILE, line);
    int back = emitjump(OP_JMP, 0);
    fixjump(back, start);
    patchtohere(j);
  }

  void dostat(int line) {
    /* dostat -> DO block END */
    next();
    block();
    mark(cur.line);
    check_match(TK_END, TK_DO, line);
  }

  void repeatstat(int line) {
    /* repeatstat -> REPEAT block UNTIL exp1 */
    next();
    int start = label();
    block();
    mark(cur.line);
    check_match(TK_UNTIL, TK_REPEAT, line);
    exp1();
    for (int j : emitiffjump()) fixjump(j, start);
  }

  void ifstat(int line) {
    /* ifstat -> IF exp1 THEN block {ELSEIF exp1 THEN block} [ELSE block] END */
    std::vector<int> exits;
    next();
    exp1();
    check(TK_THEN);
    JumpList jf = emitiffjump();
    block();
    while (cur.t == TK_ELSEIF) {
      exits.push_back(emitjump(OP_JMP, 0));
      patchtohere(jf);
      next();
      exp1();
      check(TK_THEN);
      jf = emitiffjump();
      block();
    }
    if (cur.t == TK_ELSE) {
      exits.push_back(emitjump(OP_JMP, 0));
      patchtohere(jf);
      next();
      block();
    } else {
      if (L->debug) {
        exits.push_back(emitjump(OP_JMP, 0));
      }
      patchtohere(jf);
    }
    mark(cur.line);
    check_match(TK_END, TK_IF, line);
    for (int j : exits) patchtohere(j);
  }

  void localstat() {
    /* localstat -> LOCAL NAME {',' NAME} ['=' explist1] */
    mark(cur.line);
    next();
    std::vector<TString *> names;
    do {
      if (cur.t != TK_NAME) error_expected(TK_NAME);
      names.push_back(cur.str);
      next();
    } while (cur.t == ',' && (next(), true));
    int n = (int)names.size();
    if (cur.t == '=') {
      next();
      explist_adjust(n);
    } else emit(MKOP(OP_PUSHNIL, (uint32_t)n), n);
    checklocals(n);   /* once the whole statement is read: the error shows the token after it */
    for (TString *s : names) activate(s);
  }

  void funcstat(int line) {
    /* funcstat -> FUNCTION NAME [('.' | ':') NAME] body */
    mark(line);
    next();
    TString *name = checkname();
    ExpDesc v = singlevar(name);
    bool needself = false;
    if (cur.t == '.' || cur.t == ':') {
      needself = cur.t == ':';
      next();
      TString *field = checkname();
      discharge(v);
      emit(MKOP(OP_PUSHK, (uint32_t)strconst(field)), 1);
      v = {VINDEXED, 0};
    }
    body(needself, line);
    storevar(v);
  }

  void exprstat() {
    /* exprstat -> functioncall | var {',' var} '=' explist1 */
    mark(cur.line);
    ExpDesc v = primaryexp();
    if (v.k == VCALL && cur.t != '=' && cur.t != ',') {
      setcallresults(v, 0);
      return;
    }
    std::vector<std::pair<ExpDesc, int>> vars;   /* variable, slot of its table */
    for (;;) {
      if (v.k == VCALL || v.k == VEXP) error("syntax error");
      int slot = -1;
      if (v.k == VDOT) {
        emit(MKOP(OP_PUSHK, (uint32_t)v.info), 1);
        v = {VINDEXED, 0};
      }
      if (v.k == VINDEXED) slot = fs->stacklevel - 2;
      vars.push_back({v, slot});
      if ((int)vars.size() > MAXVARSLH)
        error("too many variables in a multiple assignment (limit=" + std::to_string(MAXVARSLH) + ")");
      if (cur.t != ',') break;
      next();
      if (cur.t != TK_NAME && cur.t != '%') error_expected(TK_NAME);
      v = primaryexp();
    }
    check('=');
    int nvars = (int)vars.size();
    explist_adjust(nvars);
    if (nvars == 1 && vars[0].first.k == VINDEXED) {
      emit(MKOP(OP_SETTABLE, 0), -3);
      return;
    }
    int pairs = 0;
    for (int j = nvars - 1; j >= 0; j--) {
      const ExpDesc &d = vars[j].first;
      if (d.k == VINDEXED) {
        emit(MKOP(OP_SETTABLEAT, (uint32_t)vars[j].second), -1);
        pairs += 2;
      } else storevar(d);
    }
    if (pairs) emit(MKOP(OP_POP, (uint32_t)pairs), -pairs);
  }
};

struct NoGC {
  lua_State *L;
  int saved;
  explicit NoGC(lua_State *l) : L(l), saved(l->gcrunning) { L->gcrunning = 1; }
  ~NoGC() { L->gcrunning = saved; }
};

}  // namespace

Proto *luaY_parser(lua_State *L, const char *buff, size_t size, TString *source) {
  NoGC guard(L);
  Parser ps;
  ps.L = L;
  ps.ls.init(L, buff, size, source);
  FuncState main;
  ps.openfunc(&main, 0);
  ps.next();
  ps.chunk();
  if (ps.cur.t != TK_EOS) ps.error("<eof> expected");
  ps.emit(MKOP(OP_RETURN, (uint32_t)ps.fs->stacklevel), 0);
  return ps.closefunc();
}

}  // namespace lua32
