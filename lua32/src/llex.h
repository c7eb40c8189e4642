/* The lexer: tokens, line counting and the `$' directives. */
#ifndef LLEX_H
#define LLEX_H

#include <string>
#include <vector>
#include "lstate.h"

namespace lua32 {

// Declares the token codes and the scanner state that turns a source buffer into tokens, one per
// lex call, written into the caller's Token. The character being examined is in current, while p
// already points one past it. Codes start at 257 so that a single-character token can be its own
// character code, as the parser's tokname expects.
enum Tok {
  /* reserved words, in the order of luaX_tokens */
  TK_AND = 257, TK_DO, TK_ELSE, TK_ELSEIF, TK_END, TK_FUNCTION, TK_IF, TK_LOCAL,
  TK_NIL, TK_NOT, TK_OR, TK_REPEAT, TK_RETURN, TK_THEN, TK_UNTIL, TK_WHILE,
  /* other multi-character tokens */
  TK_NAME, TK_NUMBER, TK_STRING, TK_CONC, TK_DOTS, TK_EQ, TK_GE, TK_LE, TK_NE, TK_EOS
};

// 272 - 257 + 1 = 16, right only while TK_AND stays first and TK_WHILE last of the reserved words.
constexpr int NUM_RESERVED = TK_WHILE - TK_AND + 1;
extern const char *const luaX_reserved[NUM_RESERVED];

struct Token {
  int t = TK_EOS;
  double num = 0;
  TString *str = nullptr;
  int line = 1;
  std::string text;
};

struct LexState {
  lua_State *L;
  const char *p;
  const char *end;
  int current;
  int linenumber;
  std::string buff;
  TString *source;
  struct IfState { bool skip; bool elsedone; bool parentskip; };
  std::vector<IfState> ifs;
  bool endinput;

  void init(lua_State *L, const char *b, size_t size, TString *src);
  void lex(Token &tk);
  [[noreturn]] void error(const char *msg, const std::string &tokentext);
  [[noreturn]] void error(const char *msg) { error(msg, buff); }

 private:
  // The cast keeps byte 0xFF at 255, distinct from the -1 that marks the end.
  void next() { current = p < end ? (unsigned char)*p++ : -1; }
  void save(int c) { buff.push_back((char)c); }
  void save_next() { save(current); next(); }
  void inclinenumber();
  void linestart();
  void pragma();
  std::string readword();
  bool skipping() const { return !ifs.empty() && ifs.back().skip; }
  void read_number(bool dot);
  void read_string(int del, Token &tk);
  void read_long_string(Token &tk);
};

void luaX_init(lua_State *L);

}  // namespace lua32

#endif
