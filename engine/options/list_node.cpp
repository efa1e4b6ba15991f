/*
 * Edits singly linked lists through the address of each link, so the head pointer and a node's
 * next are changed by the same code.
 */
#include "options/list_node.h"

void ListNode::AppendTo(ListNode** head) {
  next = nullptr;
  if (!head) return;
  ListNode** link = head;
  while (*link) link = &(*link)->next;
  *link = this;
}

void ListNode::UnlinkFrom(ListNode** head) {
  if (!head) return;
  for (ListNode** link = head; *link; link = &(*link)->next) {
    if (*link == this) {
      *link = next;
      next = nullptr;
      return;
    }
  }
}

void DeleteList(ListNode* first) {
  while (first) {
    // Read first, because the node is gone after the delete.
    ListNode* after = first->next;
    delete first;
    first = after;
  }
}
