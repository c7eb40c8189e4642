/* The pattern matcher shared by strfind and gsub. */
#ifndef LUA32_LIB_PATTERN_H
#define LUA32_LIB_PATTERN_H

constexpr int kMaxCaptures = 32;

struct PatternMatch {
  const char *subject;      // start of the subject
  const char *subject_end;  // one past its last byte
  int level = 0;            // captures opened so far
  const unsigned short *classes = nullptr;  // the C library's classification table while a search runs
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
