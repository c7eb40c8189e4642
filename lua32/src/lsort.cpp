/* The quicksort behind `sort'. Programs observe its exact sequence of
   comparisons through an order function (and through `lt' methods), so the
   algorithm is fixed: median of three, the pivot moved next to the upper end,
   a partition that stops on equal keys, recursion into the smaller part. It
   works on the table's slots directly. No value stays in a C variable across
   a call that can run Lua code except as a copy whose original is still
   reachable: operands are read again for each comparison, the pivot waits on
   the stack where the collector sees it. */
#include "lsort.h"
#include "ldo.h"
#include "ltable.h"
#include "lvm.h"

namespace lua32 {

namespace {

class Sorter {
 public:
  Sorter(lua_State *L, Table *t, const TValue *comp) : L_(L), t_(t), comp_(*comp) {}

  void sort(int l, int u) {
    while (l < u) {
      if (lt(get(u), get(l))) swap(l, u);
      if (u - l == 1) return;
      int m = (l + u) / 2;
      if (lt(get(m), get(l)))
        swap(m, l);
      else if (lt(get(u), get(m)))
        swap(m, u);
      if (u - l == 2) return;
      room(1);
      TValue *pivot = L_->top++;
      *pivot = get(m);
      swap(m, u - 1);
      int i = l;
      int j = u - 1;
      for (;;) {
        while (lt(get(++i), *pivot))
          if (i > u) luaD_error(L_, "invalid order function for sorting");
        while (lt(*pivot, get(--j)))
          if (j < l) luaD_error(L_, "invalid order function for sorting");
        if (j < i) break;
        swap(i, j);
      }
      L_->top = pivot;
      swap(u - 1, i);
      if (i - l < u - i) {
        sort(l, i - 1);
        l = i + 1;
      } else {
        sort(i + 1, u);
        u = i - 1;
      }
    }
  }

 private:
  TValue get(int i) { return *luaH_getnum(t_, i); }

  void set(int i, const TValue &v) {
    TValue key;
    setnum(&key, i);
    *luaH_set(L_, t_, &key) = v;
  }

  void swap(int i, int j) {
    TValue a = get(i);
    TValue b = get(j);
    set(i, b);
    set(j, a);
  }

  void room(int n) {
    if (L_->stack_last - L_->top < n) luaD_error(L_, "Lua2C - C2Lua overflow");
  }

  /* a < b by the order function (its first result, nil when it gives none)
     or by Lua's `<'. */
  bool lt(const TValue &a, const TValue &b) {
    if (comp_.tt == TNIL) {
      if (a.tt == TNUMBER && b.tt == TNUMBER) return a.v.n < b.v.n;   /* what `<' gives two numbers */
      return luaV_compare(L_, &a, &b, EV_LT);
    }
    room(3);
    TValue *func = L_->top;
    func[0] = comp_;
    func[1] = a;
    func[2] = b;
    L_->top = func + 3;
    luaD_call(L_, func, 1);
    bool r = func->tt != TNIL;
    L_->top = func;
    return r;
  }

  lua_State *L_;
  Table *t_;
  const TValue comp_;   /* the caller's argument: reachable for the whole sort */
};

}  // namespace

void luaH_sortlist(lua_State *L, Table *t, int n, const TValue *comp) {
  Sorter(L, t, comp).sort(1, n);
}

}  // namespace lua32
