/*
 * Tests the doubly linked list that ties handles to their records between a head and a tail node
 * owned by the fixture. Each test fills the list through AddToHandleList, then has Walk return the
 * handles in order while it checks the links.
 */
#include "engine/core/library/handle_list.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Record {
  HandleListNode node;
};

class HandleListTest : public testing::Test {
protected:
  void SetUp() override { InitHandleList(&head_, &tail_); }

  // The handles from head to tail, checking every backward link on the way.
  std::vector<int> Walk() const {
    std::vector<int> handles;
    const HandleListNode* before = &head_;
    for (const HandleListNode* node = head_.next; node != &tail_; node = node->next) {
      EXPECT_EQ(node->previous, before);
      EXPECT_EQ(static_cast<Record*>(node->record)->node.handle, node->handle);
      handles.push_back(node->handle);
      before = node;
    }
    // On an empty list the loop is skipped and before is still the head, so the tail has to point
    // back to the head.
    EXPECT_EQ(tail_.previous, before);
    return handles;
  }

  HandleListNode head_, tail_;
  Record records_[3];
};

TEST_F(HandleListTest, NewestNodeStandsRightBehindTheHead) {
  EXPECT_EQ(head_.handle, -1);
  EXPECT_EQ(tail_.record, nullptr);
  EXPECT_EQ(Walk(), std::vector<int>{});
  AddToHandleList(&head_, &records_[0].node, 10, &records_[0]);
  AddToHandleList(&head_, &records_[1].node, 11, &records_[1]);
  EXPECT_EQ(Walk(), (std::vector<int>{11, 10}));
  AddToHandleList(&head_, &records_[2].node, 12, &records_[2]);
  EXPECT_EQ(Walk(), (std::vector<int>{12, 11, 10}));
}

TEST_F(HandleListTest, RemovingANodeJoinsItsNeighboursWhereverItStands) {
  struct Case {
    int removed;  // index into records_: 0 last, 1 middle, 2 first
    std::vector<int> left;
  };
  for (const Case& c : {Case{1, {12, 10}}, Case{0, {12, 11}}, Case{2, {11, 10}}}) {
    SCOPED_TRACE(c.removed);
    // Linking the ends afresh drops the nodes left from the last round. The adds then give 12, 11,
    // 10, so removing index 1 leaves 12, 10.
    InitHandleList(&head_, &tail_);
    for (int i = 0; i < 3; ++i) AddToHandleList(&head_, &records_[i].node, 10 + i, &records_[i]);
    RemoveFromHandleList(&records_[c.removed].node);
    EXPECT_EQ(Walk(), c.left);
    // A second removal of the same node must not unlink its old neighbours.
    RemoveFromHandleList(&records_[c.removed].node);
    EXPECT_EQ(Walk(), c.left);
  }
}

}  // namespace
