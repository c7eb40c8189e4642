// The double-linked list of caller-owned item pointers.
#include "velmorakit.h"

#include <cstdlib>

extern "C" {

utlDList *utlCreateDList(void)
{
  utlDList *list = static_cast<utlDList *>(malloc(sizeof(utlDList)));
  list->count = 0;
  list->head = nullptr;
  list->tail = nullptr;
  return list;
}

// Appends through the tail pointer without walking the list and returns the new count, so the
// first item yields 1.
int utlDListInsertBottom(utlDList *list, void *data)
{
  utlDListNode *node = static_cast<utlDListNode *>(malloc(sizeof(utlDListNode)));
  node->data = data;
  node->next = nullptr;
  node->previous = list->tail;
  if (list->tail)
    list->tail->next = node;
  else
    list->head = node;
  list->tail = node;
  return ++list->count;
}

// Hands each data pointer to release from head to tail, then frees the nodes and the list itself;
// release must not be null.
void utlKillDList(utlDList *list, void (*release)(void *data))
{
  utlDListNode *node = list->head;
  while (node) {
    // Read before free, as the node's memory is gone afterwards.
    utlDListNode *next = node->next;
    release(node->data);
    free(node);
    node = next;
  }
  free(list);
}

} // extern "C"
