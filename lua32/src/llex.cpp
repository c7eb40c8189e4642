/* Lexical analysis. A token's line is the line counter after the token was
   read; directives are recognised at the start of every line. */
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include "ldebug.h"
#include "ldo.h"
#include "llex.h"
#include "lstring.h"

namespace lua32 {

const char *const luaX_reserved[NUM_RESERVED] = {
  "and", "do", "else", "elseif", "end", "function", "if", "local",
  "nil", "not", "or", "repeat", "return", "then", "until", "while"
};

constexpr int EOZ = -1;

void luaX_init(lua_State *L) {
  for (int i = 0; i < NUM_RESERVED; i++) {
    TString *ts = luaS_new(L, luaX_reserved[i]);
    ts->reserved = (uint8_t)(i + 1);
    ts->gch.fixed = 1;
  }
}

void LexState::init(lua_State *l, const char *b, size_t size, TString *src) {
  L = l;
  p = b;
  end = b + size;
  linenumber = 1;
  source = src;
  endinput = false;
  ifs.clear();
  next();
  if (current == '#') {   /* skip a first line such as "#!/usr/bin/lua32" */
    while (current != '\n' && current != EOZ) next();
  }
  linestart();
}

void LexState::error(const char *msg, const std::string &tokentext) {
  char id[80];
  luaG_chunkid(id, source->data, 67);
  std::string m = msg;
  m += ";\n  last token read: `";
  m += tokentext;
  m += "' at line ";
  m += std::to_string(linenumber);
  m += " in ";
  m += id;
  luaD_error(L, m.c_str());
}

void LexState::inclinenumber() {
  next();   /* skip the newline */
  ++linenumber;
  linestart();
}

/* At the start of a line: interpret directive lines and skip the lines of a
   part whose condition is false. */
void LexState::linestart() {
  for (;;) {
    if (current == '$') pragma();
    else if (skipping()) {
      while (current != '\n' && current != EOZ) next();
    } else return;
    if (current == EOZ) return;
    next();
    ++linenumber;
  }
}

std::string LexState::readword() {
  while (current == ' ' || current == '\t' || current == '\r') next();
  std::string w;
  while (current != EOZ && current != '\n' && current != ' ' && current != '\t' && current != '\r') {
    w.push_back((char)current);
    next();
  }
  return w;
}

void LexState::pragma() {
  next();   /* skip '$' */
  while (current == ' ' || current == '\t') next();
  std::string name;
  while (current != EOZ && (isalnum(current) || current == '_')) {
    name.push_back((char)current);
    next();
  }
  static const char *const names[] = {"debug", "nodebug", "endinput", "end", "ifnot", "if", "else"};
  int which = -1;
  for (int i = 0; i < 7; i++)
    if (name == names[i]) which = i;
  if (which < 0) error("unknown pragma", name);
  bool skip = skipping();
  switch (which) {
    case 0: case 1: {
      std::string extra = readword();
      if (!extra.empty()) error("invalid pragma format", extra);
      if (!skip) L->debug = which == 0;
      break;
    }
    case 2:
      if (!skip) {
        endinput = true;
        p = end;
        current = EOZ;
        return;
      }
      break;
    case 3:
      if (ifs.empty()) error("unmatched $end", name);
      ifs.pop_back();
      break;
    case 4: case 5: {
      std::string cond = readword();
      bool value;
      if (cond == "nil") value = false;
      else if (cond == "1") value = true;
      else if (!cond.empty() && (isalpha((unsigned char)cond[0]) || cond[0] == '_')) {
        for (char c : cond)
          if (!isalnum((unsigned char)c) && c != '_') error("invalid $if condition", cond);
        value = luaS_newlstr(L, cond.data(), cond.size())->gval.tt != TNIL;
      } else error("invalid $if condition", cond);
      std::string extra = readword();
      if (!extra.empty()) error("invalid pragma format", extra);
      if (which == 4) value = !value;
      ifs.push_back({skip || !value, false, skip});
      break;
    }
    case 6:
      if (ifs.empty() || ifs.back().elsedone) error("unmatched $else", name);
      ifs.back().elsedone = true;
      ifs.back().skip = ifs.back().parentskip || !ifs.back().skip;
      break;
  }
  while (current != '\n' && current != EOZ) next();
}

void LexState::read_number(bool dot) {
  if (!dot) {
    while (isdigit(current)) save_next();
    if (current == '.') {
      save_next();
      if (current == '.') {
        save('.');
        error("ambiguous syntax (decimal point x string concatenation)");
      }
    }
  }
  while (isdigit(current)) save_next();
  if (current == 'e' || current == 'E') {
    save_next();
    if (current == '+' || current == '-') {
      save_next();
      if (!isdigit(current)) error("invalid numeric format");
    } else if (!isdigit(current)) {
      save(current == EOZ ? 0xFF : current);
      error("invalid numeric format");
    }
    while (isdigit(current)) save_next();
  }
}

void LexState::read_string(int del, Token &tk) {
  save_next();
  while (current != del) {
    switch (current) {
      case EOZ: case '\n':
        error("unfinished string");
      case '\\': {
        next();
        int c;
        switch (current) {
          case 'a': c = '\a'; break;
          case 'b': c = '\b'; break;
          case 'f': c = '\f'; break;
          case 'n': c = '\n'; break;
          case 'r': c = '\r'; break;
          case 't': c = '\t'; break;
          case 'v': c = '\v'; break;
          case '\n': save('\n'); inclinenumber(); continue;
          case EOZ: continue;
          default:
            if (isdigit(current)) {
              c = 0;
              int i = 0;
              do {
                c = 10 * c + (current - '0');
                next();
              } while (++i < 3 && isdigit(current));
              if (c > 255) error("escape sequence too large");
              save(c);
              continue;
            }
            c = current;
        }
        save(c);
        next();
        break;
      }
      default:
        save_next();
    }
  }
  save_next();
  tk.str = luaS_newlstr(L, buff.data() + 1, buff.size() - 2);
}

void LexState::read_long_string(Token &tk) {
  save('[');
  save_next();   /* second '[' */
  int level = 1;
  for (;;) {
    switch (current) {
      case EOZ:
        error("unfinished long string");
      case '[':
        save_next();
        if (current == '[') { level++; save_next(); }
        break;
      case ']':
        save_next();
        if (current == ']') {
          save_next();
          if (--level == 0) {
            tk.str = luaS_newlstr(L, buff.data() + 2, buff.size() - 4);
            return;
          }
        }
        break;
      case '\n':
        save('\n');
        inclinenumber();
        break;
      default:
        save_next();
    }
  }
}

void LexState::lex(Token &tk) {
  buff.clear();
  for (;;) {
    switch (current) {
      case '\n': inclinenumber(); continue;
      case ' ': case '\t': case '\r': next(); continue;
      case '-':
        next();
        if (current != '-') { tk.t = '-'; tk.text.assign(1, '-'); goto done; }
        while (current != '\n' && current != EOZ) next();
        continue;
      case '[':
        next();
        if (current != '[') { tk.t = '['; tk.text.assign(1, '['); goto done; }
        read_long_string(tk);
        tk.t = TK_STRING;
        tk.text = buff;
        goto done;
      case '=': case '<': case '>': case '~': {
        int c = current;
        next();
        if (current != '=') { tk.t = c; tk.text.assign(1, (char)c); goto done; }
        next();
        tk.t = c == '=' ? TK_EQ : c == '<' ? TK_LE : c == '>' ? TK_GE : TK_NE;
        tk.text.assign(1, (char)c);
        tk.text.push_back('=');
        goto done;
      }
      case '"': case '\'':
        read_string(current, tk);
        tk.t = TK_STRING;
        tk.text = buff;
        goto done;
      case '.':
        save_next();
        if (current == '.') {
          save_next();
          if (current == '.') { save_next(); tk.t = TK_DOTS; }
          else tk.t = TK_CONC;
          tk.text = buff;
          goto done;
        }
        if (!isdigit(current)) { tk.t = '.'; tk.text.assign(1, '.'); goto done; }
        read_number(true);
        tk.t = TK_NUMBER;
        tk.num = strtod(buff.c_str(), nullptr);
        tk.text = buff;
        goto done;
      case EOZ:
        if (!endinput && !ifs.empty()) error("input ends inside a $if", "<eof>");
        tk.t = TK_EOS;
        tk.text = "<eof>";
        goto done;
      default:
        if (isdigit(current)) {
          read_number(false);
          tk.t = TK_NUMBER;
          tk.num = strtod(buff.c_str(), nullptr);
          tk.text = buff;
          goto done;
        }
        if (isalpha(current) || current == '_') {
          do save_next(); while (current != EOZ && (isalnum(current) || current == '_'));
          TString *ts = luaS_newlstr(L, buff.data(), buff.size());
          tk.t = ts->reserved ? TK_AND + (int)ts->reserved - 1 : TK_NAME;
          tk.str = ts;
          tk.text = buff;
          goto done;
        }
        if (current < 32 || current == 127) {
          char hex[8];
          snprintf(hex, sizeof hex, "0x%02X", current);
          error("invalid control char", hex);
        }
        tk.t = current;
        tk.text.assign(1, (char)current);
        next();
        goto done;
    }
  }
done:
  tk.line = linenumber;
}

}  // namespace lua32
