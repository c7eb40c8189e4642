/* The instruction set of the stack machine.
   An instruction is 32 bits: opcode in the low 8 bits, then either one
   24-bit argument (A, or signed sA for jumps) or an 8-bit A and a 16-bit B. */
#ifndef LOPCODES_H
#define LOPCODES_H

#include <cstdint>

namespace lua32 {

#define OPCODE_LIST(X) \
  X(PUSHNIL)      /* A: push A nils */ \
  X(POP)          /* A: pop A values */ \
  X(PUSHK)        /* A: push constant A */ \
  X(PUSHLOCAL)    /* A: push local A */ \
  X(SETLOCAL)     /* A: pop into local A */ \
  X(GETGLOBAL)    /* A: push global named by constant A */ \
  X(SETGLOBAL)    /* A: pop into global */ \
  X(GETTABLE)     /* t k -> t[k] */ \
  X(GETDOTTED)    /* A: t -> t[k[A]] */ \
  X(PUSHSELF)     /* A: t -> t[k[A]] t */ \
  X(SETTABLE)     /* t k v -> */ \
  X(SETTABLEAT)   /* A: v -> ; stores into local slots A (table), A+1 (key) */ \
  X(CREATETABLE)  /* A: field count hint */ \
  X(SETLIST)      /* A count, B block: t v1..vA -> t */ \
  X(SETMAP)       /* A: t k1 v1 .. kA vA -> t, last pair stored first */ \
  X(ADD) X(SUB) X(MUL) X(DIV) X(POW) X(CONCAT) X(UNM) X(NOT) \
  X(EQ) X(NE) X(LT) X(LE) X(GT) X(GE) \
  X(JMP)          /* sA */ \
  X(IFFJMP)       /* sA: pop, jump if nil */ \
  X(IFTJMP)       /* sA: pop, jump if not nil */ \
  X(ONTJMP)       /* sA: jump keeping the value if not nil, else pop */ \
  X(ONFJMP)       /* sA: jump keeping the value if nil, else pop */ \
  X(CALL)         /* A: function slot, B: results (255 = all) */ \
  X(RETURN)       /* A: first result slot */ \
  X(CLOSURE)      /* A: upvalues on the stack, B: prototype */ \
  X(PUSHUPVALUE)  /* A */ \
  X(SETLINE)      /* A: line mark */ \
  X(ADDK)         /* A: top = top + constant A (a number) */ \
  X(SUBK) X(MULK) X(DIVK) \
  X(LOCALADDK)    /* A local, B constant: local A = local A + k[B] */ \
  X(GETLOCALDOTTED) /* A local, B constant: push local[A][k[B]] */ \
  X(JMPLT) X(JMPLE) X(JMPGT) X(JMPGE) X(JMPEQ) X(JMPNE) /* sA: pop 2, jump unless the comparison holds */ \
  X(ADDL)         /* A: top = top + local A */ \
  X(SUBL) X(MULL) X(DIVL) \
  /* A comparison with its operands, always followed by a JMP: the JMP is \
     skipped when the comparison holds, else taken. LK: A local, B constant; \
     LL: A local, B local; TK: pop the top, A constant. */ \
  X(EQLK) X(NELK) X(LTLK) X(LELK) X(GTLK) X(GELK) /* push 1 or nil: A local, B constant */ \
  X(EQLL) X(NELL) X(LTLL) X(LELL) X(GTLL) X(GELL) /* A local, B local */ \
  X(IFEQLK) X(IFNELK) X(IFLTLK) X(IFLELK) X(IFGTLK) X(IFGELK) \
  X(IFEQLL) X(IFNELL) X(IFLTLL) X(IFLELL) X(IFGTLL) X(IFGELL) \
  X(IFEQTK) X(IFNETK) X(IFLTTK) X(IFLETK) X(IFGTTK) X(IFGETK) \
  X(ADDLK)        /* A local, B constant: push local A + k[B] (a number) */ \
  X(SUBLK) X(MULLK) X(DIVLK) \
  X(ADDLL)        /* A local, B local: push local A + local B */ \
  X(SUBLL) X(MULLL) X(DIVLL) \
  /* Arithmetic stored into a local (A8 below): ADDTO pops both operands; \
     ADDKTO pops one, B constant; ADDLTO pops one, B local. */ \
  X(ADDTO) X(SUBTO) X(MULTO) X(DIVTO) \
  X(ADDKTO) X(SUBKTO) X(MULKTO) X(DIVKTO) \
  X(ADDLTO) X(SUBLTO) X(MULLTO) X(DIVLTO) \
  X(MOVELOCAL)    /* A local, B local: local A = local B */ \
  X(LOCALSELF)    /* A local, B constant: PUSHLOCAL A, then PUSHSELF B */

enum OpCode : uint8_t {
#define OPENUM(n) OP_##n,
  OPCODE_LIST(OPENUM)
#undef OPENUM
  NUM_OPCODES
};

/* In the code that runs under a line hook, a line mark directly before an
   instruction with opcode X is stored with opcode MARK_BEFORE + X: the
   interpreter then goes from the mark straight to X's code, without a
   second dispatch. */
constexpr int MARK_BEFORE = NUM_OPCODES;
static_assert(2 * NUM_OPCODES <= 256, "marked opcodes must fit in 8 bits");

inline uint32_t MKOP(int op, uint32_t a) { return (uint32_t)op | (a << 8); }
inline uint32_t MKOPAB(int op, uint32_t a, uint32_t b) { return (uint32_t)op | (a << 8) | (b << 16); }
inline int GETOP(uint32_t i) { return (int)(i & 0xFF); }
inline uint32_t GETA(uint32_t i) { return i >> 8; }
inline int GETSA(uint32_t i) { return (int32_t)i >> 8; }
inline uint32_t GETA8(uint32_t i) { return (i >> 8) & 0xFF; }
inline uint32_t GETB(uint32_t i) { return i >> 16; }

constexpr int MAXARG_A = (1 << 23) - 1;
constexpr int LFIELDS_PER_FLUSH = 64;
constexpr int RFIELDS_PER_FLUSH = 32;

}  // namespace lua32

#endif
