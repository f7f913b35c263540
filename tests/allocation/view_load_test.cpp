// A document load that runs out of memory, through a windowless instance: whichever allocation
// of the load fails, the load answers and the instance then loads and lays out the next
// document as a fresh instance does.
#include "vantle_dom.h"
#include "vantle_pellik.h"

#include "tests/support/failing_allocator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using test_support::allocation_failed;
using test_support::allocations_of;
using test_support::failing_allocation_scope;
using test_support::walk_allocation_failures;

// Each run loads two documents; more than this and the walk takes every k-th allocation.
constexpr int64_t max_runs = 400;

const char first_page[] =
    "<html><head><style>p { margin: 4px } .wide { width: 120px }</style></head>"
    "<body><h1>Title</h1><p class=wide>Some <b>bold</b> text that wraps.</p>"
    "<ul><li>one<li>two</ul><table><tr><td>a<td>b</table></body></html>";
const char next_page[] = "<html><body style='margin:0'>"
                         "<div id=box style='width:50px; height:20px'></div></body></html>";

int load(HPELLIK instance, const char* markup) {
    return PellikLoadFromBytes(instance, u"file:///walk/page.htm",
                               reinterpret_cast<const uint8_t*>(markup),
                               unsigned(std::strlen(markup)));
}

int VANTLE_API first_match(HELEMENT e, void* param) {
    *static_cast<HELEMENT*>(param) = e;
    return 1;
}

// The content box of the next page's #box, as "width x height"; empty when it is not there.
std::string box_size(HPELLIK instance) {
    HELEMENT root = nullptr;
    HELEMENT box = nullptr;
    if (PellikGetRootElement(instance, &root) != PELLIK_OK || !root) return "";
    if (VantleSelectElements(root, "#box", first_match, &box) != RESULT_OK || !box) return "";
    VantleDomRect r{};
    if (VantleGetElementLocation(box, &r, VANTLE_CONTENT_BOX | VANTLE_VIEW_RELATIVE) != RESULT_OK)
        return "";
    return std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top);
}

TEST(AllocationWalk, ALoadThatRunsOutOfMemoryLeavesAViewThatLaysOutTheNext) {
    HPELLIK instance = PellikCreateInstance();
    ASSERT_NE(instance, nullptr);
    ASSERT_EQ(load(instance, first_page), PELLIK_OK); // fills the engine's tables once
    ASSERT_EQ(PellikReplace(instance, nullptr, 0, 0, 200, 100), PELLIK_OK);
    ASSERT_EQ(load(instance, next_page), PELLIK_OK);
    const std::string clean = box_size(instance);
    ASSERT_EQ(clean, "50x20");

    const int64_t total = allocations_of([&] { EXPECT_EQ(load(instance, first_page), PELLIK_OK); });
    ASSERT_GT(total, 10);
    RecordProperty("allocations", std::to_string(total));
    int64_t failures = 0;
    walk_allocation_failures(total, max_runs, [&](int64_t n) {
        {
            failing_allocation_scope failing(n);
            int answer = load(instance, first_page);
            if (!allocation_failed()) return; // a shorter run than the clean one
            (void)answer;                     // the load may absorb the failure or answer it
        }
        ++failures;
        EXPECT_EQ(load(instance, next_page), PELLIK_OK) << "allocation " << n;
        EXPECT_EQ(box_size(instance), clean) << "allocation " << n;
    });
    EXPECT_GT(failures, 0);
    EXPECT_EQ(PellikDestroyInstance(instance), PELLIK_OK);
}

} // namespace
