// The base of the engine's singly linked records (command-line options,
// scroll listeners, per-book lists). Nodes are heap objects deleted through
// their virtual destructor.
#pragma once

class ListNode {
 public:
  ListNode() = default;
  virtual ~ListNode() = default;
  ListNode(const ListNode&) = delete;
  ListNode& operator=(const ListNode&) = delete;

  // Clears next, then becomes the head of an empty list or follows its last node.
  void AppendTo(ListNode** head);
  // Takes the node out wherever it stands; a node not in the list changes nothing.
  void UnlinkFrom(ListNode** head);

  ListNode* next = nullptr;
};

// Deletes every node from `first` on.
void DeleteList(ListNode* first);
