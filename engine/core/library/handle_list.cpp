#include "engine/core/library/handle_list.h"

int InitHandleList(HandleListNode* head, HandleListNode* tail) {
  *head = HandleListNode{-1, nullptr, nullptr, tail};
  *tail = HandleListNode{-1, nullptr, head, nullptr};
  return 0;
}

int AddToHandleList(HandleListNode* head, HandleListNode* node, int handle, void* record) {
  node->handle = handle;
  node->record = record;
  node->previous = head;
  node->next = head->next;
  head->next->previous = node;
  head->next = node;
  return 0;
}

int RemoveFromHandleList(HandleListNode* node) {
  // Both links are set while the node is in a list (sentinels stand at the ends).
  if (node->previous == nullptr || node->next == nullptr) return 0;
  node->previous->next = node->next;
  node->next->previous = node->previous;
  node->previous = node->next = nullptr;
  return 0;
}
