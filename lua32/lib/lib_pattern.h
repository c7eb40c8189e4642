/* The pattern matcher shared by strfind and gsub. */
#ifndef LUA32_LIB_PATTERN_H
#define LUA32_LIB_PATTERN_H

constexpr int kMaxCaptures = 32;

/* One single-character item of a pattern (`.', a character, `%x' or a set),
   decoded. */
struct PatternItem {
  enum Kind : unsigned char { kAny, kChar, kClass, kZero, kSet } kind;
  bool negate;           // kClass, kZero: an upper-case letter
  unsigned char ch;      // kChar
  unsigned short mask;   // kClass: the classes, as bits of the classification table
  const char *set;       // kSet: the `['
  const char *set_end;   // kSet: the closing `]'
  const unsigned char *answers;  // kSet: a bit per byte value once worked out, else nullptr
};

/* The answers of a set for all 256 byte values, worked out once a search has
   decoded the set often enough to be worth it. */
struct PatternSetAnswers {
  const char *set = nullptr;  // the `[' of the set; nullptr while the entry is free
  int uses = 0;
  bool ready = false;
  unsigned char bits[32];
};

struct PatternMatch {
  const char *subject;      // start of the subject
  const char *subject_end;  // one past its last byte
  int level = 0;            // captures opened so far
  const unsigned short *classes = nullptr;  // the C library's classification table while a search runs
  // What pattern_find worked out about the first item of the pattern first_of.
  const char *first_of = nullptr;
  bool first_required = false;
  PatternItem first{};
  PatternSetAnswers sets[2];
  bool sets_stale = false;  // an interrupt hook ran: the locale may have changed
  struct {
    const char *start;
    long len;               // kCaptureOpen while not yet closed
  } capture[kMaxCaptures];
};

constexpr long kCaptureOpen = -1;

/* Tries the pattern p (a C string, without a leading `^') at s; returns the end of
   the match or nullptr. */
const char *pattern_match(PatternMatch &ms, const char *s, const char *p);

/* The leftmost match of p (a C string, without a leading `^') that starts at s
   or after it, up to the end of the subject: returns its start and stores its
   end in *match_end, or returns nullptr. Start positions whose first byte
   cannot begin a match are passed over without trying the whole pattern. */
const char *pattern_find(PatternMatch &ms, const char *s, const char *p, const char **match_end);

/* Pushes capture i (0-based) as a string; raises on an unfinished capture. */
void pattern_push_capture(const PatternMatch &ms, int i);

/* Checks that capture index i (0-based) is closed, raising `invalid capture index'. */
void pattern_check_capture(const PatternMatch &ms, int i);

#endif
