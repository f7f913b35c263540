// Reference counts, handles, runs of handles, the dual-count life of host-held objects, streams.
#include "core/tool_resource.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using tool::handle;

// Reports its own deletion through a flag owned by the test.
struct probe : tool::resource {
    bool* deleted;
    // Lets one probe hold a reference to another; destroying the holder drops that reference.
    handle<probe> next;
    explicit probe(bool* flag) : deleted(flag) { *deleted = false; }
    ~probe() override { *deleted = true; }
};

// add_ref returns the count before the increase, release the count after the decrease. So a new
// object goes 0, 1, 2 while add_ref answers 0 and 1, and the last release answers 0 and deletes
// the object.
TEST(Resource, AddRefOnNewObjectReturnsZero) {
    bool deleted;
    probe* p = new probe(&deleted);
    EXPECT_EQ(p->ref_count(), 0);
    EXPECT_EQ(p->add_ref(), 0);
    EXPECT_EQ(p->ref_count(), 1);
    EXPECT_EQ(p->add_ref(), 1);
    EXPECT_EQ(p->release(), 1);
    EXPECT_FALSE(deleted);
    EXPECT_EQ(p->release(), 0);
    EXPECT_TRUE(deleted);
}

TEST(Resource, TypeIdIsNullUnlessAClassHasItsOwn) {
    struct recognised : tool::resource {
        // The address of the static marker serves as the id: it is unique to this class and the
        // same in each call, so comparing pointers is enough.
        static const void* id() {
            static const char marker = 0;
            return &marker;
        }
        const void* type_id() const override { return id(); }
    };
    bool deleted;
    handle<probe> plain(new probe(&deleted));
    handle<recognised> special(new recognised);
    EXPECT_EQ(plain->type_id(), nullptr);
    EXPECT_EQ(special->type_id(), recognised::id());
}

// Kept alive by its finalize, like a static data request; counts finalizations.
struct kept : tool::resource {
    int finalized = 0;
    // Deletes nothing, which is why a kept object may live on the stack and pass through zero
    // several times.
    void finalize() override { ++finalized; }
};

TEST(Resource, FinalizeRunsAtEveryZeroTransition) {
    kept k;
    // In each round the count goes 1, 2, 1, 0. Dropping b must not finalize; dropping a reaches
    // zero, so finalized rises from round - 1 to round.
    for (int round = 1; round <= 3; ++round) {
        handle<kept> a(&k);
        handle<kept> b(a);
        EXPECT_EQ(k.ref_count(), 2);
        b.release();
        EXPECT_EQ(k.finalized, round - 1);
        a.release();
        EXPECT_EQ(k.finalized, round);
    }
}

TEST(Handle, TakesAndDropsOneReference) {
    bool deleted;
    probe* p = new probe(&deleted);
    {
        handle<probe> a(p);
        EXPECT_EQ(p->ref_count(), 1);
        handle<probe> b(a);
        EXPECT_EQ(p->ref_count(), 2);
        // Moving hands the reference over: b becomes null and the count stays 2, for a and c.
        handle<probe> c(std::move(b));
        EXPECT_TRUE(b.is_null());
        EXPECT_EQ(p->ref_count(), 2);
        c.release();
        EXPECT_TRUE(c.is_null());
        EXPECT_EQ(p->ref_count(), 1);
    }
    EXPECT_TRUE(deleted);
}

// Dropping the old reference before taking the new one would bring the count from 1 to 0 and
// delete the very object that h is about to hold.
TEST(Handle, SelfAssignmentChangesNoCount) {
    bool deleted;
    handle<probe> h(new probe(&deleted));
    const handle<probe>& same = h;
    h = same;
    EXPECT_EQ(h->ref_count(), 1);
    h = h.ptr();
    EXPECT_EQ(h->ref_count(), 1);
    handle<probe> other(h);
    h = other;
    EXPECT_EQ(h->ref_count(), 2);
    EXPECT_FALSE(deleted);
}

// The second probe is held only by the first. Assignment has to take the new reference first
// (count 1 to 2) and then drop the old object, whose next brings it back to 1; the other order
// would delete the second probe too.
TEST(Handle, ObjectKeptOnlyByTheOldOneSurvivesAssignment) {
    bool old_deleted, new_deleted;
    handle<probe> h(new probe(&old_deleted));
    h->next = new probe(&new_deleted);
    EXPECT_EQ(h->next->ref_count(), 1);
    h = h->next.ptr(); // the old object, and with it its reference to next, goes
    EXPECT_TRUE(old_deleted);
    EXPECT_FALSE(new_deleted);
    EXPECT_EQ(h->ref_count(), 1);
    h.release();
    EXPECT_TRUE(new_deleted);
}

TEST(Handle, SwapChangesNoCount) {
    bool deleted_a, deleted_b;
    handle<probe> a(new probe(&deleted_a));
    handle<probe> b(new probe(&deleted_b));
    handle<probe> extra(b);
    probe* pa = a.ptr();
    probe* pb = b.ptr();
    swap(a, b);
    EXPECT_EQ(a.ptr(), pb);
    EXPECT_EQ(b.ptr(), pa);
    EXPECT_EQ(pa->ref_count(), 1);
    EXPECT_EQ(pb->ref_count(), 2);
}

// The resource part as a virtual base, shared by two branches, like behaviours and views.
struct behaviour_part : virtual tool::resource {};
struct view_part : virtual tool::resource {};
// Virtual inheritance leaves one resource part, and so one count, in the whole object. With two
// separate parts, each branch would count on its own and converting to tool::resource would be
// ambiguous.
struct joined : behaviour_part, view_part {
    bool* deleted;
    explicit joined(bool* flag) : deleted(flag) { *deleted = false; }
    ~joined() override { *deleted = true; }
};

TEST(Handle, ReachesAVirtualResourceBase) {
    bool deleted;
    joined* object = new joined(&deleted);
    {
        handle<joined> whole(object);
        handle<behaviour_part> as_behaviour(whole);
        handle<view_part> as_view(object);
        EXPECT_EQ(object->ref_count(), 3);
        whole.release();
        as_behaviour.release();
        EXPECT_FALSE(deleted);
    }
    EXPECT_TRUE(deleted);
}

// Lives while either its internal count or its host count is held, like an element.
struct element_like : tool::resource, tool::ext_resource {
    bool* deleted;
    explicit element_like(bool* flag) : deleted(flag) { *deleted = false; }
    ~element_like() override { *deleted = true; }
    // Runs when either count falls to zero and deletes only if the other is down too; deleting
    // without checking both would leave the other side with a dangling pointer.
    void finalize() override {
        if (ref_count() <= 0 && ext_ref_count() <= 0) delete this;
    }
};

TEST(ExtResource, LivesWhileEitherCountIsHeld) {
    enum class side { tree, host };
    const side orders[][2] = {{side::tree, side::host}, {side::host, side::tree}};
    for (const auto& order : orders) {
        bool deleted;
        element_like* e = new element_like(&deleted);
        handle<element_like> tree(e);                   // parent's child list
        // Both bases have an add_ref, so the cast picks the host's count; the handle above raised
        // the internal one.
        static_cast<tool::ext_resource*>(e)->add_ref(); // the host asks for it
        EXPECT_EQ(e->ref_count(), 1);
        EXPECT_EQ(e->ext_ref_count(), 1);

        auto drop = [&](side s) {
            if (s == side::tree)
                tree.release();
            else
                static_cast<tool::ext_resource*>(e)->release();
        };
        drop(order[0]);
        ASSERT_FALSE(deleted);
        EXPECT_EQ(e->ref_count() + e->ext_ref_count(), 1); // still usable by the other side
        drop(order[1]);
        EXPECT_TRUE(deleted);
    }
}

TEST(ExtResource, ReferencedAgainAfterDetaching) {
    bool deleted;
    element_like* e = new element_like(&deleted);
    // The host's count of 1 carries the object through the block below, where the internal count
    // goes 0, 1, 0 and finalize runs without deleting.
    static_cast<tool::ext_resource*>(e)->add_ref();
    { handle<element_like> first_parent(e); }
    EXPECT_FALSE(deleted);
    handle<element_like> second_parent(e); // re-inserted while the host held it
    EXPECT_EQ(static_cast<tool::ext_resource*>(e)->release(), 0);
    EXPECT_FALSE(deleted);
    second_parent.release();
    EXPECT_TRUE(deleted);
}

TEST(Resource, CountsAreExactAcrossThreads) {
    bool deleted;
    handle<probe> h(new probe(&deleted));
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            // Each copy adds one and removes one, 40000 pairs over four threads. A lost update
            // would leave a count other than 1 or delete the probe early.
            for (int i = 0; i < 10000; ++i) {
                handle<probe> copy(h);
                copy.release();
            }
        });
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(h->ref_count(), 1);
    EXPECT_FALSE(deleted);
}

// Five handles over three objects {0, 1, 2}, some places null.
class HandleRun : public ::testing::Test {
protected:
    // The fixture holds one reference to each object, the 1 that the counts in the tests start
    // from.
    void SetUp() override {
        for (int i = 0; i < 3; ++i)
            objects[i] = new probe(&deleted[i]);
    }
    handle<probe> objects[3];
    bool deleted[3];
    int index_of(const handle<probe>& h) const {
        for (int i = 0; i < 3; ++i)
            if (h == objects[i]) return i;
        return -1;
    }
};

TEST_F(HandleRun, ReleaseSkipsNullsAndLeavesAllNull) {
    handle<probe> run[5] = {objects[0], nullptr, objects[1], nullptr, objects[0]};
    EXPECT_EQ(objects[0]->ref_count(), 3);
    tool::release_run(run, 5);
    for (const handle<probe>& h : run)
        EXPECT_TRUE(h.is_null());
    EXPECT_EQ(objects[0]->ref_count(), 1);
    EXPECT_EQ(objects[1]->ref_count(), 1);
}

// Places that were moved from and not filled again end null. In the third case places 0 and 1 go
// to 2 and 3, so object 2 loses its place and drops to the fixture's single reference.
TEST_F(HandleRun, MoveBetweenOverlappingPlaces) {
    struct move_case {
        int dst, src, count;
        int expected[5]; // index of the object in each place, -1 for null
    } cases[] = {
        {0, 1, 4, {1, -1, 2, 0, -1}}, // toward the front
        {1, 0, 4, {-1, 0, 1, -1, 2}}, // toward the back
        {2, 0, 2, {-1, -1, 0, 1, 0}}, // without overlap
        {1, 1, 3, {0, 1, -1, 2, 0}},  // onto itself
    };
    for (const move_case& c : cases) {
        handle<probe> run[5] = {objects[0], objects[1], nullptr, objects[2], objects[0]};
        tool::move_run(run + c.dst, run + c.src, c.count);
        int held[3] = {0, 0, 0};
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(index_of(run[i]), c.expected[i]) << c.dst << "<-" << c.src << " at " << i;
            if (run[i]) ++held[index_of(run[i])];
        }
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(objects[i]->ref_count(), 1 + held[i]);
    }
}

TEST_F(HandleRun, CopyAssignsEveryPlace) {
    handle<probe> from[3] = {objects[2], nullptr, objects[1]};
    handle<probe> to[3] = {objects[0], objects[0], nullptr};
    // Overwriting drops what was there: object 0 falls from 3 to 1, while objects 1 and 2 end with
    // fixture, from and to, that is 3 each.
    tool::copy_run(to, from, 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(to[i], from[i]);
    EXPECT_EQ(objects[0]->ref_count(), 1);
    EXPECT_EQ(objects[1]->ref_count(), 3);
    EXPECT_EQ(objects[2]->ref_count(), 3);
}

TEST_F(HandleRun, PairsSwapHandleAndWord) {
    tool::handle_word<probe> a{objects[0], 5};
    tool::handle_word<probe> b{objects[1], 9};
    swap(a, b);
    EXPECT_EQ(a.object, objects[1]);
    EXPECT_EQ(a.word, 9);
    EXPECT_EQ(b.object, objects[0]);
    EXPECT_EQ(b.word, 5);
    EXPECT_EQ(objects[0]->ref_count(), 2);
    EXPECT_EQ(objects[1]->ref_count(), 2);
}

TEST(Stream, BaseReadsNothingAndRefusesWrites) {
    struct bytes_in : tool::stream {
        const char* text;
        int at = 0;
        explicit bytes_in(const char* t) : text(t) {}
        // The cast keeps byte 0xFF at 255; as a signed char it would become -1 and look like the
        // end. The position stays on the closing zero, so further reads keep giving -1.
        int read() override { return text[at] ? (unsigned char)text[at++] : -1; }
        void rewind() override { at = 0; }
    };
    tool::stream base;
    EXPECT_EQ(base.read(), -1);
    EXPECT_FALSE(base.write('x'));
    base.rewind();

    bytes_in in("a\xff");
    tool::stream& s = in;
    EXPECT_EQ(s.read(), 'a');
    EXPECT_EQ(s.read(), 0xFF);
    EXPECT_EQ(s.read(), -1);
    s.rewind();
    EXPECT_EQ(s.read(), 'a');
    EXPECT_FALSE(s.write('x'));
}

} // namespace
