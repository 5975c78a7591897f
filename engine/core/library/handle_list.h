// Handle lists: small doubly linked lists of the objects of one kind that a
// part of the library must visit (the stream sounds whose buffers the
// message pump refills). A list is a head and a tail sentinel (handle -1, no
// record); the nodes of live objects are embedded in their records. A walk
// runs from head->next while the node is not the tail.
#pragma once

struct HandleListNode {
  int handle = -1;
  void* record = nullptr;  // the record that embeds the node
  HandleListNode* previous = nullptr;
  HandleListNode* next = nullptr;
};

// An empty list: head -> tail. Returns 0.
int InitHandleList(HandleListNode* head, HandleListNode* tail);
// Fills the node and links it directly behind the head, so the newest node
// comes first. Returns 0.
int AddToHandleList(HandleListNode* head, HandleListNode* node, int handle, void* record);
// Links the node's neighbours to each other and clears the node's links; a
// node already out of its list changes nothing. Returns 0.
int RemoveFromHandleList(HandleListNode* node);
