/* The sizes and field offsets of the windowless records, one table for the C host program and
   the C++ test: each language expands it with its own compiler, and the test compares them. */
#ifndef VANTLE_TESTS_WINDOWLESS_RECORD_LAYOUT_H
#define VANTLE_TESTS_WINDOWLESS_RECORD_LAYOUT_H

#include "vantle_pellik.h"

#include <stddef.h>

/* Calls X once per expression, in the order listed and with no separator, so X has to supply its
   own: with WINDOWLESS_RECORD_ENTRY the table becomes "sizeof(HPELLIK), sizeof(VantleMouseInput),
   ..." and can fill an array of size_t. The expressions are compile-time constants, so two such
   arrays can be compared position by position, and an entry added here reaches both sides once
   they are rebuilt. The offsets are needed beside the sizes because two members of equal size can
   change places without altering sizeof. A line other than the last must end in a backslash, or
   the table stops there. */
#define WINDOWLESS_RECORD_LAYOUT(X)                                                                \
    X(sizeof(HPELLIK))                                                                             \
    X(sizeof(VantleMouseInput))                                                                    \
    X(offsetof(VantleMouseInput, target))                                                          \
    X(offsetof(VantleMouseInput, pos))                                                             \
    X(offsetof(VantleMouseInput, pos_view))                                                        \
    X(offsetof(VantleMouseInput, button_state))                                                    \
    X(offsetof(VantleMouseInput, alt_state))                                                       \
    X(sizeof(VantleKeyInput))                                                                      \
    X(offsetof(VantleKeyInput, target))                                                            \
    X(offsetof(VantleKeyInput, key_code))                                                          \
    X(offsetof(VantleKeyInput, alt_state))                                                         \
    X(sizeof(PellikTimerInput))                                                                    \
    X(sizeof(PellikNotification))                                                                  \
    X(offsetof(PellikNotification, window))                                                        \
    X(sizeof(PellikLoadDataNotification))                                                          \
    X(offsetof(PellikLoadDataNotification, url))                                                   \
    X(offsetof(PellikLoadDataNotification, out_data))                                              \
    X(offsetof(PellikLoadDataNotification, out_data_size))                                         \
    X(offsetof(PellikLoadDataNotification, data_type))                                             \
    X(offsetof(PellikLoadDataNotification, request))                                               \
    X(offsetof(PellikLoadDataNotification, requester))                                             \
    X(offsetof(PellikLoadDataNotification, initiator))                                             \
    X(sizeof(PellikDataLoadedNotification))                                                        \
    X(offsetof(PellikDataLoadedNotification, data))                                                \
    X(offsetof(PellikDataLoadedNotification, data_size))                                           \
    X(offsetof(PellikDataLoadedNotification, status))                                              \
    X(sizeof(PellikAttachBehaviorNotification))                                                    \
    X(offsetof(PellikAttachBehaviorNotification, element))                                         \
    X(offsetof(PellikAttachBehaviorNotification, behavior_name))                                   \
    X(offsetof(PellikAttachBehaviorNotification, element_proc))                                    \
    X(offsetof(PellikAttachBehaviorNotification, element_tag))                                     \
    X(sizeof(PellikInvalidateRectNotification))                                                    \
    X(offsetof(PellikInvalidateRectNotification, area))                                            \
    X(sizeof(PellikSetTimerNotification))                                                          \
    X(offsetof(PellikSetTimerNotification, timer_id))                                              \
    X(offsetof(PellikSetTimerNotification, elapse))                                                \
    X(sizeof(PellikSetCursorNotification))                                                         \
    X(offsetof(PellikSetCursorNotification, cursor_id))

/* One entry of an initializer list. */
#define WINDOWLESS_RECORD_ENTRY(expression) expression,

#endif
