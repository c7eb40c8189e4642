// The double-linked list.
#include <gtest/gtest.h>

#include <vector>

#include "velmorakit.h"

namespace {

// Checks a double-linked list through its return values, its node links and the order in which
// items are released. The release callback can only append to this shared vector, so a test clears
// it just before killing a list and then compares the contents.
std::vector<void *> released;
void recordRelease(void *data)
{
  released.push_back(data);
}

// Checks the invariants: count, both directions, head/tail ends.
void expectConsistent(const utlDList *list, const std::vector<void *> &items)
{
  // A failed assertion leaves only this helper; the calling test goes on.
  ASSERT_EQ(list->count, static_cast<int>(items.size()));
  std::vector<void *> forward, backward;
  for (utlDListNode *n = list->head; n; n = n->next) {
    forward.push_back(n->data);
    if (n->next) {
      // Checks the back link of each pair while walking forward, so a broken one is reported where
      // it occurs.
      EXPECT_EQ(n->next->previous, n);
    }
  }
  for (utlDListNode *n = list->tail; n; n = n->previous)
    backward.insert(backward.begin(), n->data);
  EXPECT_EQ(forward, items);
  EXPECT_EQ(backward, items);
  EXPECT_EQ(list->head == nullptr, list->tail == nullptr);
  if (list->head) {
    EXPECT_EQ(list->head->previous, nullptr);
    EXPECT_EQ(list->tail->next, nullptr);
  }
}

TEST(UtlDList, NewListIsEmpty)
{
  utlDList *list = utlCreateDList();
  EXPECT_EQ(list->count, 0);
  EXPECT_EQ(list->head, nullptr);
  EXPECT_EQ(list->tail, nullptr);
  released.clear();
  utlKillDList(list, recordRelease);
  EXPECT_TRUE(released.empty());
}

TEST(UtlDList, InsertAppendsAtTheBottom)
{
  int a, b, c;
  utlDList *list = utlCreateDList();
  EXPECT_EQ(utlDListInsertBottom(list, &a), 1);
  // With one item, head and tail are the same node and both of its links are null.
  EXPECT_EQ(list->head, list->tail);
  EXPECT_EQ(list->head->next, nullptr);
  EXPECT_EQ(list->head->previous, nullptr);
  expectConsistent(list, {&a});

  EXPECT_EQ(utlDListInsertBottom(list, &b), 2);
  EXPECT_EQ(list->head->next, list->tail);
  EXPECT_EQ(list->tail->previous, list->head);
  expectConsistent(list, {&a, &b});

  // A null item is stored and counted like the others: the count goes from 2 to 3.
  EXPECT_EQ(utlDListInsertBottom(list, nullptr), 3);
  EXPECT_EQ(utlDListInsertBottom(list, &c), 4);
  expectConsistent(list, {&a, &b, nullptr, &c});

  released.clear();
  utlKillDList(list, recordRelease);
  // Every item, also a NULL one, oldest first.
  EXPECT_EQ(released, (std::vector<void *>{&a, &b, nullptr, &c}));
}

TEST(UtlDList, KillWithFreeReleasesHeapItems)
{
  utlDList *list = utlCreateDList();
  for (const char *s : {"one", "two", "three"})
    utlDListInsertBottom(list, utlStrDup(s));
  EXPECT_STREQ(static_cast<char *>(list->tail->data), "three");
  utlKillDList(list, free); // the leak checker sees any item left behind
}

} // namespace
