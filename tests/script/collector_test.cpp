// The VM's construction, its heap and the copying collector: roots (pinned values, temporary
// roots, holders, the value stack and its frames, saved states), growth, finalisation, the
// array growth into a MovedVector and the property table's conversion.
#include "script/io/stream.h"
#include "script/vm/heap_layouts.h"
#include "script/vm/symbols.h"
#include "script/vm/vm.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace qrl;

namespace {

// The single heap figure is passed for both size arguments. The tests measure 16 times it as the
// reservation, so the default 0x800000 reserves 128 MiB and 0x10000 reserves 1 MiB.
std::unique_ptr<VM> make_vm(size_t heap = 0x800000) {
    return std::make_unique<VM>(feature_all, heap, heap);
}

// The units are copied out, so the result stays usable after a later collection moves the string.
// The value must refer to a string, since its type is not checked here.
std::u16string text_of(value string) {
    const string_layout* s = object_of<string_layout>(string);
    return std::u16string(s->units(), s->length);
}

// Finalisations per probe id; a probe instance carries id + 1 as its native pointer.
std::vector<int>* finalized = nullptr;
// Reads the id back from the native pointer. finalized must point at a live vector whenever a
// probe can be finalised, teardown of the VM included, so the tests clear it only after their VM
// is gone.
void count_finalization(VM&, value instance) {
    size_t id = size_t(object_of<native_instance_layout>(instance)->native_pointer()) - 1;
    // A null pointer would wrap to SIZE_MAX here and fail the check instead of writing out of
    // bounds. The assertion returns from this function alone; the test goes on.
    ASSERT_LT(id, finalized->size());
    ++(*finalized)[id];
}

// The pointer is a number in disguise and is not dereferenced. Adding 1 keeps probe 0 apart from
// an instance with payload 0, which the collector does not finalise.
value make_probe(VM& vm, const type_record& type, size_t id) {
    return vm.new_native_object(type, reinterpret_cast<void*>(id + 1));
}

TEST(VirtualMachine, ConstructionMakesTheGlobalNamespace) {
    auto vm = make_vm();
    EXPECT_TRUE(vm->is_valid());
    value global = vm->global_namespace();
    ASSERT_TRUE(is_heap_reference(global));
    EXPECT_EQ(type_of_object(global), &object_type);
    // Each of the four literals is a member of the global namespace whose key and value are the
    // same immediate.
    for (value name : {undefined_value, nothing_value, true_value, false_value}) {
        value tuple = vm->find_property(global, name);
        ASSERT_FALSE(is_null_reference(tuple));
        EXPECT_EQ(object_of<property_tuple_layout>(tuple)->member, name);
    }
    // Beside them, the built-in classes made so far and the global functions.
    const char* classes[] = {"Object",
                             "Class",
                             "Type",
                             "Function",
                             "Property",
                             "Array",
                             "Symbol",
                             "String",
                             "Integer",
                             "Color",
                             "Length",
                             "Bytes",
                             "Float",
                             "CObject",
                             "CMethod",
                             "CProperty",
                             "CompiledCode",
                             "Environment",
                             "StackEnvironment",
                             "MovedEnvironment",
                             "Error",
                             "RegExp",
                             "Date",
                             "Storage",
                             "Index",
                             "Stream",
                             "stdin",
                             "stdout",
                             "stderr",
                             "System",
                             "XMLScanner",
                             "hash",
                             "symbol",
                             "rand",
                             "gc",
                             "toInteger",
                             "toFloat",
                             "dumpScopes",
                             "missed",
                             "crackUrl",
                             "membersOf",
                             "px",
                             "pt",
                             "pc",
                             "in",
                             "em",
                             "ex",
                             "pr",
                             "flex",
                             "mm",
                             "cm",
                             "dip",
                             "color",
                             "length",
                             "load",
                             "eval",
                             "parseData",
                             "emit",
                             "compile",
                             "loadbc",
                             "store",
                             "fetch",
                             "inspectCode",
                             "Math"};
    for (const char* name : classes)
        EXPECT_FALSE(is_null_reference(vm->find_property(global, symbol_value_from_cstr(name))))
            << name;
    // The 4 stands for the literals checked above. The total is exact, so a global added to the VM
    // fails here until its name joins the list.
    EXPECT_EQ(object_of<object_layout>(global)->property_count, int(4 + std::size(classes)));
    EXPECT_EQ(vm->accumulator(), undefined_value);
    EXPECT_EQ(vm->this_value, undefined_value);
    // The value stack grows downwards: empty means sp equals stack_top, and stack_limit lies the
    // whole stack's size below it.
    EXPECT_EQ(vm->sp, vm->stack_top);
    EXPECT_EQ(size_t(vm->stack_top - vm->stack_limit), value_stack_bytes / sizeof(value));
    EXPECT_EQ(&vm->current_namespace_scope(), &vm->root_scope);
    VM::heap_statistics stats = vm->heap_stats();
    // The reported size leaves out the header of the space, although the header is part of the
    // committed memory.
    EXPECT_EQ(stats.space_size, initial_heap_commit - heap_space_header);
    EXPECT_EQ(stats.other_space_size, stats.space_size);
    EXPECT_EQ(vm->reservation_size, size_t(16) * 0x800000);
}

TEST(VirtualMachine, OnlyTheFirstVmOfAThreadBecomesCurrent) {
    // The current VM belongs to a thread, so a fresh thread is used: it surely starts with none,
    // whatever other tests have left on the runner's thread.
    std::thread([] {
        EXPECT_EQ(VM::current(), nullptr);
        auto first = make_vm();
        EXPECT_EQ(VM::current(), first.get());
        {
            // The second VM neither replaces the current one when it is made nor clears it when it
            // is destroyed at the end of this block.
            auto second = make_vm();
            EXPECT_EQ(VM::current(), first.get());
        }
        EXPECT_EQ(VM::current(), first.get());
        // Destroyed by hand, before the lambda ends, so that the next check can see the thread
        // without a current VM.
        first.reset();
        EXPECT_EQ(VM::current(), nullptr);
    }).join();
}

TEST(VirtualMachine, RunsTasksOnlyOnItsOwnThread) {
    struct counting_task : task {
        int runs = 0;
        void run(VM&) override { ++runs; }
    } t;
    std::unique_ptr<VM> vm;
    // The VM is made on the worker but owned outside it, so it outlives that thread and is
    // destroyed on the test's own.
    std::thread([&] {
        vm = make_vm();
        EXPECT_TRUE(vm->run_task(t));
    }).join();
    // A refused task is not queued for later: run_task returns false and the run count stays at
    // the 1 from the worker.
    EXPECT_FALSE(vm->run_task(t)); // this thread's current VM is another one (or none)
    EXPECT_EQ(t.runs, 1);
}

TEST(VirtualMachine, IsReferenceCountedThroughItsResource) {
    // The handle takes the first reference, which makes the count 1. From then on the VM must not
    // be deleted directly.
    tool::handle<VM> held = new VM(feature_all, 0x100000, 0);
    EXPECT_EQ(held->ref_count(), 1);
    held.release(); // deletes the VM; ASan reports any leak of its heap or stack
}

TEST(Collector, SurvivesMixedAllocationsAndForcedCollections) {
    // Ids 0 to 19999 go to the probes dropped in the loop, one in every five of its 100000 turns;
    // id 20000 is the pinned probe.
    std::vector<int> counts(20001);
    finalized = &counts;
    {
        auto vm = make_vm();
        type_record* probe = vm->new_native_type_record("Probe", nullptr);
        probe->finalizer = count_finalization;

        pinned_value pinned(vm.get(), vm->new_string_from_cstr("pinned text"));
        value rooted = vm->new_array(0);
        // The root is tied to the variable itself: the collector rewrites rooted when the array
        // moves, which is why the loop can go on using it.
        temporary_root keep_rooted(*vm, rooted);
        pinned_value kept_probe(vm.get(), make_probe(*vm, *probe, 20000));
        pinned_value released(vm.get(), vm->new_string_from_cstr("released"));
        // A cleared pin gives back the default value and no longer keeps its string alive.
        released.clear();
        EXPECT_TRUE(released.is_empty());
        EXPECT_EQ(released.get(), value());

        const void* first_address = reference_address(pinned.get());
        bool moved = false;
        int forced = 0;
        size_t probes = 0;
        std::vector<std::u16string> expected;
        for (int i = 0; i < 100000; ++i) {
            switch (i % 5) {
            case 0: {
                // Length and letter follow from i, so the contents can be checked later. For i =
                // 100 it is 26 times 'w' (100 % 37 = 26, 100 % 26 = 22); for i = 0 it is empty.
                std::u16string s(size_t(i % 37), char16_t(u'a' + i % 26));
                value v = vm->new_string(s.data(), uint32_t(s.size()));
                if (i % 100 == 0) { // every 20th string joins the rooted array
                    int32_t n = vm->array_length(rooted);
                    // Resizing may allocate and so collect. Without this root v would still hold
                    // the string's old address when it is stored in the next step.
                    temporary_root keep(*vm, v);
                    // The length is raised first, because the slot at index n exists only once the
                    // array has n + 1 items.
                    vm->array_resize(rooted, n + 1);
                    vm->array_set(rooted, n, v);
                    expected.push_back(s);
                }
                break;
            }
            case 1:
                vm->new_bytes_zeroed(uint32_t(i % 300));
                break;
            case 2:
                vm->new_array(i % 20);
                break;
            case 3:
                vm->new_structure(structure_type);
                break;
            case 4:
                // The instance is dropped at once, so the next collection should finalise it.
                make_probe(*vm, *probe, probes++);
                break;
            }
            // True on turns 1999, 3999 and so on up to 99999, which makes 50 forced collections.
            if (i % 2000 == 1999) {
                vm->collect_garbage();
                ++forced;
                // With two spaces a string can return to its first address after an even number of
                // collections, so one difference seen at any check is enough.
                moved = moved || reference_address(pinned.get()) != first_address;
                ASSERT_EQ(text_of(pinned.get()), u"pinned text");
            }
        }
        EXPECT_EQ(forced, 50);
        EXPECT_TRUE(moved);
        EXPECT_EQ(text_of(pinned.get()), u"pinned text");
        // The loop adds a string whenever i is a multiple of 100, so 1000 are expected, in the
        // order they were made.
        ASSERT_EQ(vm->array_length(rooted), int32_t(expected.size()));
        // After collections the array is its storage again, not a MovedVector.
        EXPECT_EQ(type_of_object(rooted), &array_type);
        for (size_t k = 0; k < expected.size(); ++k)
            ASSERT_EQ(text_of(vm->array_get(rooted, int32_t(k))), expected[k]) << k;

        // The loop's last turn has already collected after making the last probe. This further
        // collection would show as a count of 2 if a dead probe were finalised again.
        vm->collect_garbage();
        ASSERT_EQ(probes, size_t(20000));
        for (size_t id = 0; id < probes; ++id)
            ASSERT_EQ(counts[id], 1) << "probe " << id;
        EXPECT_EQ(counts[20000], 0); // pinned: alive
        EXPECT_EQ(object_of<native_instance_layout>(kept_probe.get())->native_pointer(),
                  reinterpret_cast<void*>(20001));
    }
    // The pin is declared after the VM and so is destroyed before it. Teardown then finds the
    // probe still on the heap and finalises it.
    EXPECT_EQ(counts[20000], 1); // finalised once at teardown
    for (size_t id = 0; id < 20000; ++id)
        ASSERT_EQ(counts[id], 1);
    // The vector is local to this test, so the global must not go on pointing at it.
    finalized = nullptr;
}

// An allocation collects when the room left is too small for it, or always in a stress build, so
// the two builds expect different counts.
TEST(Collector, CollectsWhenAnAllocationDoesNotFit) {
    auto vm = make_vm();
    uint32_t before = vm->collection_count;
    for (int i = 0; i < 10; ++i)
        vm->new_string(u"x", 1);
#if VANTLE_GC_STRESS
    EXPECT_EQ(vm->collection_count - before, 10u); // every allocation collects
#else
    EXPECT_EQ(vm->collection_count, before); // they fit: no collection
    // Small garbage fills the space. The loop stops at 64 bytes of room or less, and a filler must
    // still fit whenever more is left, or the loop itself would collect.
    while (vm->heap_stats().room > 64)
        vm->new_bytes_zeroed(32);
    // A buffer of 64 bytes needs its header as well, so it cannot fit in the 64 bytes at most that
    // remain. Exactly one collection follows.
    vm->new_bytes_zeroed(64);
    EXPECT_EQ(vm->collection_count, before + 1);
#endif
}

TEST(Collector, InteriorReferencesKeepTheirTagAndIndex) {
    auto vm = make_vm();
    value s = vm->new_string(u"inner", 5);
    // The index 9 is beyond the five units of the string. It is carried as a plain number, so the
    // collector has to keep it and change only the address.
    vm->push_value(make_interior(reference_address(s), 9));
    vm->collect_garbage();
    value moved = vm->sp[0];
    EXPECT_TRUE(is_interior(moved));
    EXPECT_EQ(interior_index(moved), 9u);
    // s is not a root and still holds the old address. It serves for this comparison alone and
    // must not be read through after the collection.
    EXPECT_NE(interior_object(moved), s);
    EXPECT_EQ(text_of(interior_object(moved)), u"inner");
    vm->sp = vm->stack_top;
}

TEST(Collector, OpenStoragesAreFollowedNotKept) {
    auto vm = make_vm();
    // Pinned because making the second object below may collect, and being listed in open_storages
    // does not keep an object alive.
    pinned_value live(vm.get(), vm->new_object(undefined_value));
    vm->open_storages.push(live.get());
    vm->open_storages.push(vm->new_object(undefined_value)); // nothing else holds it
    vm->collect_garbage();
    // The dead entry is removed from the list, not left as null, and the live one is rewritten to
    // the object's new address.
    ASSERT_EQ(vm->open_storages.size(), 1);
    EXPECT_EQ(vm->open_storages[0], live.get());
}

TEST(VirtualMachine, TeardownClosesTheStandardStreamsOnce) {
    struct counted : stream {
        int* finished;
        bool finish() override {
            ++*finished;
            return true;
        }
    };
    // The counter and the stream are declared outside the VM's block because the VM's teardown
    // still calls finish() on them.
    int finished = 0;
    counted out;
    out.finished = &finished;
    {
        auto vm = make_vm();
        // One stream fills both roles. Teardown has to notice this, or finish() would run twice
        // and the count would be 2.
        vm->std_output = vm->std_error = &out;
    }
    EXPECT_EQ(finished, 1);
}

TEST(Collector, PinnedValuesOutliveTheirVmEmpty) {
    // Declared before the VM, so that it outlives it. Teardown must empty the pin, as its value
    // would otherwise refer to a heap that is gone.
    pinned_value outside;
    {
        auto vm = make_vm();
        outside.set(vm.get(), vm->new_string_from_cstr("x"));
        EXPECT_FALSE(outside.is_empty());
        // The copy is a pin of its own. Both are updated by the collection and so still agree on
        // the new address.
        pinned_value copy(outside);
        vm->collect_garbage();
        EXPECT_EQ(copy.get(), outside.get());
        EXPECT_EQ(text_of(copy.get()), u"x");
    }
    EXPECT_TRUE(outside.is_empty());
    // Clearing a pin that teardown has already emptied must not touch the destroyed VM.
    outside.clear();
}

TEST(Collector, PinsFromAnotherThread) {
    auto vm = make_vm();
    value s = vm->new_string_from_cstr("shared");
    std::vector<std::unique_ptr<pinned_value>> pins;
    // The thread is joined before the collection starts, so s, which is not a root, is held by all
    // hundred pins by the time its object moves.
    std::thread([&] {
        for (int i = 0; i < 100; ++i)
            pins.push_back(std::make_unique<pinned_value>(vm.get(), s));
    }).join();
    vm->collect_garbage();
    for (auto& p : pins)
        EXPECT_EQ(text_of(p->get()), u"shared");
    std::thread([&] { pins.clear(); }).join();
    // An empty ring is a head linked to itself. Removal on the other thread must have unlinked
    // every pin, or next would point at a freed one.
    EXPECT_EQ(vm->pinned_ring.next, &vm->pinned_ring);
}

TEST(Collector, RootHoldersAndListeners) {
    auto vm = make_vm();
    struct listener : collection_listener {
        std::vector<int>* order;
        int id;
        void after_collection(VM&) override { order->push_back(id); }
    };
    std::vector<int> order;
    listener first, second;
    first.order = second.order = &order;
    first.id = 1;
    second.id = 2;
    vm->add_collection_listener(&first);
    vm->add_collection_listener(&second);
    int hook_calls = 0;
    // The hook gets the pointer registered with it, which gives a captureless lambda access to the
    // local counter.
    vm->set_collector_hook([](VM&, void* p) { ++*static_cast<int*>(p); }, &hook_calls);
    // Taken after the registrations and before the first allocation, so that a stress build's
    // extra collection is counted on both sides of the comparison.
    uint32_t collections = vm->collection_count;
    {
        value_list list(*vm);
        // The list registers with the VM as a root holder, so the string needs no root of its own
        // while it is in there. The list's destruction takes it out of root_holders again.
        list.values().push(vm->new_string_from_cstr("held"));
        vm->collect_garbage();
        EXPECT_EQ(text_of(list.values()[0]), u"held");
    }
    EXPECT_EQ(vm->root_holders.size(), 0);
    // Every collection (one here, more when every allocation collects) tells the newest first.
    uint32_t made = vm->collection_count - collections;
    ASSERT_GE(made, 1u);
    // One pair for each collection: two collections give 2, 1, 2, 1.
    std::vector<int> expected;
    for (uint32_t i = 0; i < made; ++i)
        expected.insert(expected.end(), {2, 1});
    EXPECT_EQ(order, expected);
    EXPECT_EQ(hook_calls, int(made));
    // Both listeners and the counter are destroyed before the VM, so the VM must stop referring to
    // them first.
    vm->remove_collection_listener(&first);
    vm->remove_collection_listener(&second);
    vm->set_collector_hook(nullptr, nullptr);
}

TEST(Collector, ImmediatesAndStaticObjectsStayPut) {
    auto vm = make_vm();
    // An object in static storage, outside both spaces. The collector must leave such a reference
    // alone: it neither copies the object nor changes the address.
    alignas(8) static const object_header static_row = {&native_function_type};
    value statics[] = {make_integer(5), make_float(2.5),   make_symbol(sym_this),
                       make_color(1),   make_length(3, 7), make_reference(&static_row)};
    for (value v : statics)
        vm->push_value(v);
    vm->collect_garbage();
    // The stack grows downwards, so the last value pushed is sp[0] and the first of the six is
    // sp[5].
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(vm->sp[5 - i], statics[i]);
    vm->sp = vm->stack_top;
}

// Frames on the value stack: the collector copies what a frame saved and its slots.
const frame_descriptor test_call_descriptor = {nullptr, scan_call_frame, frame_kind::call};
// A frame names its descriptor in its header, and the descriptor supplies the scan function for
// that layout. The kind and the function must match the structure laid over the stack.
const frame_descriptor test_block_descriptor = {nullptr, scan_block_frame, frame_kind::block};

TEST(Collector, WalksTheValueStackThroughItsFrames) {
    auto vm = make_vm();
    // Everything the frames hold is made first: a frame half built must not meet a collection.
    const char* texts[] = {"below the frames", "slot 0",  "slot 1", "saved this",
                           "callee",           "between", "local"};
    // Each text is pinned as soon as it is made, because making the next may collect and move it.
    std::vector<std::unique_ptr<pinned_value>> made;
    for (const char* t : texts)
        made.push_back(std::make_unique<pinned_value>(vm.get(), vm->new_string_from_cstr(t)));
    // Reads through the pin each time, so the address is current even after collections during the
    // setup.
    auto text = [&](int i) { return made[size_t(i)]->get(); };

    vm->push_value(text(0)); // a plain slot: the callee slot of the call frame
    // A call frame with two environment slots.
    vm->sp -= 2 + call_frame_slots;
    call_frame* call = reinterpret_cast<call_frame*>(vm->sp);
    // Clears the fixed part and both slots, so that no leftover stack contents can be taken for
    // values.
    std::memset(static_cast<void*>(call), 0, sizeof(call_frame) + 2 * sizeof(value));
    call->header.descriptor = &test_call_descriptor;
    // Link 0 ends the chain: this is the outermost frame.
    call->header.caller_link = 0;
    call->saved_environment = undefined_value;
    call->saved_namespace = vm->global_namespace();
    call->saved_this = text(3);
    call->saved_code = null_reference;
    call->callee = text(4);
    // The environment object lies inside the frame, not on the heap. Its count of 2 has to agree
    // with the slots reserved above.
    call->environment = {&stack_environment_type, 2, 0};
    call->slots()[0] = text(1);
    call->slots()[1] = text(2);
    value* call_at = vm->sp;
    vm->push_value(text(5)); // a temporary above the call frame
    // A block frame with one slot, its caller the call frame.
    vm->sp -= 1 + block_frame_slots;
    block_frame* block = reinterpret_cast<block_frame*>(vm->sp);
    std::memset(static_cast<void*>(block), 0, sizeof(block_frame) + sizeof(value));
    block->header.descriptor = &test_block_descriptor;
    // The link is computed relative to stack_top; caller_of turns it back into the address, as
    // checked below.
    block->header.caller_link = caller_link_of(vm->stack_top, call_at);
    block->saved_environment = make_reference(&call->environment); // a stack environment
    block->environment = {&stack_environment_type, 1, 0};
    block->slots()[0] = text(6);
    // The walk starts from the newest frame, so fp is set only once both frames are complete.
    vm->fp = vm->sp;
    EXPECT_EQ(caller_of(vm->stack_top, &block->header), call_at);
    made.clear(); // the stack alone keeps them now

    vm->collect_garbage();
    // The second collection works from the addresses the first one wrote, so a slot that was
    // missed or updated wrongly would show up here.
    vm->collect_garbage();
    EXPECT_EQ(text_of(block->slots()[0]), u"local");
    // The stack does not move, so a reference to an environment inside a frame has to come through
    // unchanged.
    EXPECT_EQ(block->saved_environment, make_reference(&call->environment));
    EXPECT_EQ(text_of(call->slots()[0]), u"slot 0");
    EXPECT_EQ(text_of(call->slots()[1]), u"slot 1");
    EXPECT_EQ(text_of(call->saved_this), u"saved this");
    EXPECT_EQ(text_of(call->callee), u"callee");
    EXPECT_EQ(call->saved_namespace, vm->global_namespace());
    // The first value pushed lies directly below stack_top. It belongs to no frame, yet it has to
    // be followed too.
    EXPECT_EQ(text_of(vm->stack_top[-1]), u"below the frames");
    // The block has one slot, so index 1 is the stack position just above the frame, which holds
    // the temporary pushed before it.
    EXPECT_EQ(text_of(block->slots()[1]), u"between");
    // Both registers go back together, or fp would still name a frame on a stack that counts as
    // empty.
    vm->sp = vm->fp = vm->stack_top;
}

TEST(Collector, KeepsTheProgramCounterOnItsInstruction) {
    auto vm = make_vm();
    value code = vm->new_vector(compiled_code_type, 5);
    // Makes the vector reachable from the VM before the next allocation. That allocation may move
    // it, so the code below goes through vm->code and no longer uses the local.
    vm->code = code;
    const unsigned char bytecode[] = {49, 2, 0, 7, 8, 9, 10};
    value bytes = vm->new_bytes(bytecode, sizeof bytecode);
    object_of<vector_layout>(vm->code)->values()[0] = bytes;
    // code_start and pc are raw addresses into the buffer. They are set after the last allocation,
    // since before the buffer is stored in the code nothing would keep them right.
    vm->code_start = object_of<bytes_layout>(bytes)->data();
    vm->pc = vm->code_start + 5;
    const unsigned char* before = vm->code_start;
    vm->collect_garbage();
    // The buffer has moved. pc must be rebuilt from its offset 5 in the new copy, where it again
    // reads the byte 9.
    EXPECT_NE(vm->code_start, before);
    EXPECT_EQ(vm->pc - vm->code_start, 5);
    EXPECT_EQ(*vm->pc, 9);
    // The code is detached along with the two pointers, so that nothing later takes them for
    // positions in a running program.
    vm->code = null_reference;
    vm->pc = vm->code_start = nullptr;
}

TEST(Collector, SavedStatesAreRootsAndRestoreTheMachine) {
    auto vm = make_vm();
    value name = vm->new_string_from_cstr("ns this");
    vm->this_value = name;
    value* sp_before = vm->sp;
    {
        saved_state saved(*vm);
        // After this the saved state is the only thing that holds the string, so the collection
        // tests it as a root.
        vm->this_value = undefined_value;
        vm->push_value(make_integer(1));
        vm->environment = make_integer(2);
        vm->collect_garbage();
        EXPECT_EQ(text_of(saved.this_value), u"ns this");
        saved.restore();
        // Restoring also unlinks the state from the VM's list, so its destructor afterwards finds
        // nothing left to do to the machine.
        EXPECT_EQ(vm->saved_states, nullptr);
    }
    EXPECT_EQ(vm->sp, sp_before);
    EXPECT_EQ(vm->environment, undefined_value);
    EXPECT_EQ(text_of(vm->this_value), u"ns this");

    // Only the newest state restores; an older one does nothing.
    saved_state outer(*vm);
    // The states form a stack: inner is the newest, so the first outer.restore() below leaves
    // this_value at 9.
    saved_state inner(*vm);
    vm->this_value = make_integer(9);
    outer.restore();
    EXPECT_EQ(vm->this_value, make_integer(9));
    // Drops inner without restoring anything. outer thereby becomes the newest, and its restore
    // takes effect.
    inner.unlink();
    outer.restore();
    EXPECT_EQ(text_of(vm->this_value), u"ns this");
    vm->this_value = undefined_value;
}

TEST(Collector, NamespaceScopesAreRootsAndNest) {
    auto vm = make_vm();
    value outer_ns = vm->new_object(undefined_value);
    {
        // Entering a scope makes its namespace the current this and keeps the previous one in
        // saved_this; leaving puts it back.
        namespace_scope outer(*vm, outer_ns);
        EXPECT_EQ(vm->this_value, outer_ns);
        {
            namespace_scope inner(*vm, vm->new_object(undefined_value));
            EXPECT_EQ(&vm->current_namespace_scope(), &inner);
            EXPECT_EQ(inner.saved_this, outer.namespace_value);
            vm->collect_garbage();
            // The two fields refer to one object and are updated separately, so they must still
            // agree after the move.
            EXPECT_EQ(inner.saved_this, outer.namespace_value);
        }
        EXPECT_EQ(vm->this_value, outer.namespace_value);
        // outer_ns is a plain local that no root follows, so it keeps the old address and is good
        // only for this comparison.
        EXPECT_NE(outer.namespace_value, outer_ns); // it moved
        EXPECT_EQ(vm->this_or_namespace(), outer.namespace_value);
    }
    EXPECT_EQ(vm->this_value, undefined_value);
    EXPECT_EQ(vm->this_or_namespace(), vm->global_namespace());
    // Only the VM's own root scope is left.
    EXPECT_EQ(vm->scopes.size(), 1);
}

TEST(Collector, ArrayGrowthKeepsItsIdentity) {
    auto vm = make_vm();
    value a = vm->new_array(0);
    temporary_root root(*vm, a);
    // Two variables hold the same reference. Growth must be visible through both, although only a
    // is passed to the resize.
    value alias = a;
    temporary_root alias_root(*vm, alias);
    struct step {
        int32_t length, capacity;
    };
    // Growth by half the length, at least 8 and at most 128 slots.
    const step steps[] = {{1, 8}, {8, 8}, {9, 16}, {10, 16}, {17, 18}, {1000, 1000}, {1001, 1128}};
    // Going from 10 to 17 adds the minimum of 8 to the old length, giving 18; 1000 exceeds 17 + 8
    // and is taken exactly; from 1000 to 1001, half would be 500, so the limit of 128 gives 1128.
    for (const step& s : steps) {
        vm->array_resize(a, s.length);
        vm->array_set(a, s.length - 1, make_integer(s.length));
        EXPECT_EQ(vm->array_length(alias), s.length);
        const array_layout* storage = object_of<array_layout>(a);
        // A grown array stays at its address as a MovedVector that points to the new storage.
        // Repeated growth can chain these, hence a loop.
        while (storage->type == &moved_vector_type)
            storage = object_of<array_layout>(storage->moved_to);
        EXPECT_EQ(storage->capacity, s.capacity) << s.length;
        EXPECT_EQ(vm->array_get(alias, s.length - 1), make_integer(s.length));
    }
    EXPECT_EQ(type_of_object(a), &moved_vector_type);
    // The collection replaces references to a MovedVector by the storage behind it, so both
    // variables end up at the same plain array.
    vm->collect_garbage();
    EXPECT_EQ(a, alias);
    EXPECT_EQ(type_of_object(a), &array_type);
    EXPECT_EQ(vm->array_get(a, 999), make_integer(1000));
    // Index 5 was never written: each step sets only its last item, and slots gained by growth
    // read as undefined.
    EXPECT_EQ(vm->array_get(a, 5), undefined_value);

    value clone = vm->array_clone(a);
    // A clone takes just the length of 1001 and not the spare slots of its source, whose capacity
    // is 1128.
    EXPECT_EQ(object_of<array_layout>(clone)->capacity, 1001);
    EXPECT_EQ(vm->array_get(clone, 1000), make_integer(1001));
    vm->array_set(clone, 0, nothing_value);
    // Storing nothing in an array item leaves undefined there.
    EXPECT_EQ(vm->array_get(clone, 0), undefined_value);
    vm->array_resize(clone, 2);
    EXPECT_EQ(vm->array_length(clone), 2);
}

// The growth cases are measured from a collected heap, so that they hold whether or not every
// allocation collects.
TEST(Collector, AnAllocationLargerThanTheSpaceGrowsByTheRequest) {
    auto vm = make_vm();
    vm->collect_garbage();
    size_t size = vm->heap_stats().space_size;
    // More than the whole space, so no collection could make it fit and the heap has to grow.
    uint32_t n = uint32_t(size + 100000);
    value big = vm->new_bytes_zeroed(n);
    EXPECT_EQ(vm->heap_stats().space_size, size + bytes_size(n));
    // Both spaces grow alike, because the next collection may have to copy everything live into
    // the other one.
    EXPECT_EQ(vm->heap_stats().other_space_size, size + bytes_size(n));
    EXPECT_EQ(object_of<bytes_layout>(big)->length, n);
    object_of<bytes_layout>(big)->data()[n - 1] = 7; // committed and writable
}

TEST(Collector, LittleRoomAfterACollectionDoublesBothSpaces) {
    auto vm = make_vm();
    vm->collect_garbage();
    size_t size = vm->heap_stats().space_size;
    // Live data leaving less than a quarter of its size free.
    pinned_value live(vm.get(), vm->new_bytes_zeroed(uint32_t(size * 85 / 100)));
    size_t grown = size;
    // The loop ends at the first change of size; the bound of 100000 only stops it if the heap
    // never grows.
    for (int i = 0; i < 100000 && grown == size; ++i) {
        vm->new_bytes_zeroed(64); // garbage
        grown = vm->heap_stats().space_size;
    }
    EXPECT_EQ(grown, 2 * size);
    EXPECT_EQ(vm->heap_stats().other_space_size, 2 * size);
}

TEST(Collector, GrowthPastTheReservationFailsAndLeavesTheHeap) {
    auto vm = make_vm(0x10000); // 1 MiB reserved: at most 512 KiB a space
    value kept = vm->new_string_from_cstr("still here");
    temporary_root root(*vm, kept);
    vm->collect_garbage();
    VM::heap_statistics before = vm->heap_stats();
    try {
        // Half of the 1 MiB reservation is 524288 bytes, so a request for 600000 cannot be met
        // even by a space grown to its limit.
        vm->new_bytes_zeroed(600000);
        FAIL() << "no error";
    } catch (const error_event& e) {
        EXPECT_EQ(e.code, qrl_error::out_of_memory);
    }
    VM::heap_statistics after = vm->heap_stats();
    // A failed growth must not leave one space larger than the other, and the heap has to stay
    // usable, as the small allocation below confirms.
    EXPECT_EQ(after.space_size, before.space_size);
    EXPECT_EQ(after.other_space_size, before.other_space_size);
    EXPECT_EQ(text_of(kept), u"still here");
    value fits = vm->new_bytes_zeroed(1000);
    EXPECT_EQ(object_of<bytes_layout>(fits)->length, 1000u);
}

TEST(Collector, FinalisesDeadInstancesOnceAndSurvivorsAtTeardown) {
    std::vector<int> counts(3);
    finalized = &counts;
    {
        auto vm = make_vm();
        type_record* probe = vm->new_native_type_record("Probe", nullptr);
        probe->finalizer = count_finalization;
        value survivor = make_probe(*vm, *probe, 0);
        temporary_root root(*vm, survivor);
        make_probe(*vm, *probe, 1);
        // If this were finalised after all, the callback would compute an id of SIZE_MAX and fail
        // its range check.
        value zero_payload = vm->new_native_instance(*probe); // payload 0: never finalised
        (void)zero_payload;
        value emptied = make_probe(*vm, *probe, 2);
        // Clearing the pointer withdraws the instance from finalisation, so its count stays 0.
        // This is done before the next allocation, as emptied is not a root.
        object_of<native_instance_layout>(emptied)->set_native_pointer(nullptr);
        vm->collect_garbage();
        EXPECT_EQ(counts, (std::vector<int>{0, 1, 0}));
        // The dead instance was finalised by the first collection; a second one must not raise its
        // count.
        vm->collect_garbage();
        EXPECT_EQ(counts, (std::vector<int>{0, 1, 0}));
        EXPECT_TRUE(is_native_class_instance(survivor));
        EXPECT_STREQ(type_of_object(survivor)->name, "Probe");
        EXPECT_EQ(type_of_object(survivor)->base, type_of_object(survivor));
        EXPECT_GT(vm->native_allocation_count, 0u);
    }
    // Teardown finalises the survivor and leaves the count of probe 1 as it was.
    EXPECT_EQ(counts, (std::vector<int>{1, 1, 0}));
    finalized = nullptr;
}

TEST(Collector, NativeAllocationsAreAccounted) {
    auto vm = make_vm();
    size_t bytes = vm->native_bytes, count = vm->native_allocation_count;
    void* a = vm->native_alloc(100);
    void* b = vm->native_alloc(28);
    EXPECT_EQ(vm->native_bytes, bytes + 128);
    EXPECT_EQ(vm->native_allocation_count, count + 2);
    std::memset(a, 1, 100);
    // No size is passed here, yet the byte total returns to its start, so the VM has to know the
    // size of each block it handed out.
    vm->native_free(a);
    vm->native_free(b);
    EXPECT_EQ(vm->native_bytes, bytes);
    EXPECT_EQ(vm->native_allocation_count, count);
    // A size this close to the maximum must be refused, not wrapped round to a small block by any
    // addition on the way.
    EXPECT_THROW(vm->native_alloc(SIZE_MAX - 4), std::bad_alloc);
}

TEST(Collector, StackOverflowRaisesErrorTwo) {
    auto vm = make_vm();
    string_stream errors;
    // This stream is destroyed before the VM, so std_error has to be set to another one before the
    // test ends.
    vm->std_error = &errors;
    int pushed = 0;
    try {
        for (;; ++pushed)
            vm->push_value(make_integer(pushed));
    } catch (const error_event& e) {
        EXPECT_EQ(e.code, qrl_error::stack_overflow);
    }
    // The counter rises only after a push that succeeded: 65536 values fit and the next one raises
    // the error.
    EXPECT_EQ(pushed, 65536);
    EXPECT_EQ(vm->accumulator(), null_value);
    EXPECT_EQ(errors.to_ustring(), tool::ustring(u"Stack overflow!\n"));
    // The error leaves the stack full, so sp is reset by hand. The whole stack can then be asked
    // for at once.
    vm->sp = vm->stack_top;
    EXPECT_NO_THROW(vm->ensure_stack(65536));
    vm->sp -= 10;
    // With 10 slots in use 65526 are left, 4 fewer than requested.
    EXPECT_THROW(vm->ensure_stack(65530), error_event);
    vm->sp = vm->stack_top;
    vm->std_error = blackhole_stream_instance();
}

TEST(PropertyTable, ChainTurnsIntoAHashTableAndGrows) {
    auto vm = make_vm();
    value o = vm->new_object(undefined_value);
    temporary_root root(*vm, o);
    // Gives the number of buckets, or 0 while the properties are still a chain. It reads through o
    // each time, as the table may have been replaced or moved.
    auto bucket_count = [&]() -> uint32_t {
        value p = object_of<object_layout>(o)->properties;
        return is_heap_reference(p) && type_of_object(p) == &hash_table_type
                   ? object_of<vector_layout>(p)->count
                   : 0;
    };
    for (int i = 0; i < 40; ++i) {
        std::string name = "member" + std::to_string(i);
        vm->add_property(o, symbol_value_from_cstr(name.c_str()), make_integer(i), 0);
        // Eight properties stay a chain and the ninth makes a table of 8 buckets. The table
        // doubles when the count passes twice the buckets: the 17th gives 16 and the 33rd gives
        // 32.
        uint32_t expected = i < 8 ? 0 : i < 16 ? 8 : i < 32 ? 16 : 32;
        EXPECT_EQ(bucket_count(), expected) << "after member " << i;
        // Collects at 0, 7, 14, 21, 28 and 35, so the chain and each table size are moved at least
        // once between insertions.
        if (i % 7 == 0) vm->collect_garbage();
    }
    EXPECT_EQ(object_of<object_layout>(o)->property_count, 40);
    for (int i = 0; i < 40; ++i) {
        std::string name = "member" + std::to_string(i);
        value t = vm->find_property(o, symbol_value_from_cstr(name.c_str()));
        ASSERT_FALSE(is_null_reference(t)) << name;
        EXPECT_EQ(object_of<property_tuple_layout>(t)->member, make_integer(i));
    }
    EXPECT_TRUE(is_null_reference(vm->find_property(o, symbol_value_from_cstr("absent"))));
}

TEST(PropertyTable, KeyEquality) {
    auto vm = make_vm();
    value o = vm->new_object(undefined_value);
    temporary_root root(*vm, o);
    vm->add_property(o, make_float(2.0), make_integer(1), 0);
    vm->add_property(o, make_integer(3), make_integer(2), 0);
    value key = vm->new_string_from_cstr("text key");
    // key is not a root and is handed over at once; from then on the object keeps the string
    // alive.
    vm->add_property(o, key, make_integer(3), 0);
    auto found = [&](value k) { return !is_null_reference(vm->find_property(o, k)); };
    EXPECT_TRUE(found(make_float(2.0)));
    EXPECT_TRUE(found(make_integer(2))); // a stored Float is found by an Integer
    EXPECT_TRUE(found(make_integer(3)));
    EXPECT_FALSE(found(make_float(3.0))); // a stored Integer is not found by a Float
    // A new string object with the same text finds the member, so strings are compared by content
    // and not by address.
    EXPECT_TRUE(found(vm->new_string_from_cstr("text key")));
    EXPECT_FALSE(found(vm->new_string_from_cstr("text ke")));
    object_of<object_layout>(o)->flags |= object_frozen;
    // Freezing blocks a new key, and the count below shows that nothing was added before the error
    // was raised.
    EXPECT_THROW(vm->add_property(o, make_integer(9), make_integer(9), 0), error_event);
    EXPECT_EQ(object_of<object_layout>(o)->property_count, 3);
}

TEST(HeapObjects, LayoutsAndSizes) {
    // Unrooted values below are used before a later allocation can move them. Only eight needs a
    // root, as it is compared after five has been made.
    auto vm = make_vm();
    value s = vm->new_string(u"abc", 3);
    EXPECT_EQ(type_of_object(s)->size(reference_address(s), 0), string_size(3));
    EXPECT_EQ(string_size(0) % 8, 0u);
    EXPECT_EQ(string_size(3) % 8, 0u);
    EXPECT_EQ(object_of<string_layout>(s)->units()[3], 0); // terminating zero

    value filled = vm->new_string_filled(u'z', 4);
    EXPECT_EQ(text_of(filled), u"zzzz");
    EXPECT_EQ(text_of(vm->new_string_from_object(filled)), u"zzzz");
    // The 3 counts bytes of UTF-8, of which the last two form one character, so the string has 2
    // units.
    EXPECT_EQ(text_of(vm->new_string_from_chars("h\xC3\xA9", 3)), u"h\u00e9");
    EXPECT_EQ(text_of(vm->new_string_from_wcstr(u"wide")), u"wide");
    EXPECT_EQ(value_to_ustring(symbol_value_from_cstr("sym")), tool::ustring(u"sym"));
    // Text is taken from strings and symbols here; an Integer gives an empty result and is not
    // formatted.
    EXPECT_TRUE(value_to_ustring(make_integer(1)).is_empty());

    // A buffer of 5 bytes takes the room of one of 8.
    value eight = vm->new_bytes_zeroed(8);
    temporary_root eight_root(*vm, eight);
    value five = vm->new_bytes("hello", 5);
    EXPECT_EQ(bytes_object_size(reference_address(five), 0),
              bytes_object_size(reference_address(eight), 0));
    EXPECT_EQ(object_of<bytes_layout>(five)->content_type, undefined_value);
    EXPECT_EQ(std::memcmp(object_of<bytes_layout>(five)->data(), "hello", 5), 0);

    value tuple = vm->new_vector(tuple_type, 3);
    EXPECT_EQ(object_of<vector_layout>(tuple)->values()[2], undefined_value);
    EXPECT_EQ(vector_object_size(reference_address(tuple), 0), vector_size(3));
    value structure = vm->new_structure(structure_type);
    EXPECT_EQ(object_of<structure_layout>(structure)->values()[3], undefined_value);
    // A structure is 8 bytes of header and four values, and a new one holds undefined in the last
    // of them.
    EXPECT_EQ(structure_object_size(reference_address(structure), 0), 8 + 4 * sizeof(value));

    vm->this_value = vm->new_namespace(symbol_value_from_cstr("N"), undefined_value);
    EXPECT_EQ(type_of_object(vm->this_value), &namespace_type);
    value cls = vm->new_class(symbol_value_from_cstr("C"), undefined_value);
    // The class takes its enclosing namespace from this_value, so that must be set before
    // new_class is called.
    EXPECT_EQ(object_of<class_layout>(cls)->enclosing, vm->this_value);
    EXPECT_EQ(object_of<class_layout>(cls)->name, symbol_value_from_cstr("C"));
    vm->this_value = undefined_value;
}

TEST(HeapObjects, CopiesOfHeapTextAreTakenBeforeTheyMove) {
    auto vm = make_vm();
    value s = vm->new_string(u"inside the heap", 15);
    temporary_root root(*vm, s);
    // The units given live in the heap itself; the allocation may move them.
    value copy = vm->new_string(object_of<string_layout>(s)->units(), 15);
    EXPECT_EQ(text_of(copy), u"inside the heap");
    value b = vm->new_bytes("heap bytes", 10);
    temporary_root bytes_root(*vm, b);
    // The same rule for bytes. The root keeps the source alive but does not help the raw pointer.
    value bytes_copy = vm->new_bytes(object_of<bytes_layout>(b)->data(), 10);
    EXPECT_EQ(std::memcmp(object_of<bytes_layout>(bytes_copy)->data(), "heap bytes", 10), 0);
}

} // namespace
