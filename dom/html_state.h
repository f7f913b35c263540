// The 64-bit element state word: the low word holds the states that scripts and the host set
// and that pseudo-classes test, the high word bits derived when the state is read.
#pragma once

#include <cstdint>

namespace html {

constexpr uint64_t STATE_LINK = 0x1;
constexpr uint64_t STATE_HOVER = 0x2;
constexpr uint64_t STATE_ACTIVE = 0x4;
constexpr uint64_t STATE_FOCUS = 0x8;
constexpr uint64_t STATE_VISITED = 0x10;
constexpr uint64_t STATE_CURRENT = 0x20;
constexpr uint64_t STATE_CHECKED = 0x40;
constexpr uint64_t STATE_DISABLED = 0x80;
constexpr uint64_t STATE_READONLY = 0x100;
constexpr uint64_t STATE_EXPANDED = 0x200;
constexpr uint64_t STATE_COLLAPSED = 0x400;
constexpr uint64_t STATE_INCOMPLETE = 0x800;
constexpr uint64_t STATE_ANIMATING = 0x1000;
constexpr uint64_t STATE_FOCUSABLE = 0x2000;
constexpr uint64_t STATE_ANCHOR = 0x4000;
constexpr uint64_t STATE_SYNTHETIC = 0x8000;
constexpr uint64_t STATE_OWNS_POPUP = 0x10000;
constexpr uint64_t STATE_TAB_FOCUS = 0x20000;
constexpr uint64_t STATE_EMPTY = 0x40000;
constexpr uint64_t STATE_BUSY = 0x80000;
constexpr uint64_t STATE_DRAG_OVER = 0x100000;
constexpr uint64_t STATE_DROP_TARGET = 0x200000;
constexpr uint64_t STATE_MOVING = 0x400000;
constexpr uint64_t STATE_COPYING = 0x800000;
constexpr uint64_t STATE_DRAG_SOURCE = 0x1000000;
constexpr uint64_t STATE_DROP_MARKER = 0x2000000;
// The main button went down on the element and has not come up or left it; no pseudo-class
// selects it and setting it never restyles.
constexpr uint64_t STATE_PRESSED = 0x4000000;
constexpr uint64_t STATE_POPUP = 0x8000000;
constexpr uint64_t STATE_IS_LTR = 0x10000000;
constexpr uint64_t STATE_IS_RTL = 0x20000000;
// Makes an element without "tabindex" a tab stop with index 0.
constexpr uint64_t STATE_TAB_STOP = 0x40000000;
// The exclusive partner of STATE_TAB_STOP.
constexpr uint64_t STATE_NO_TAB_STOP = 0x80000000;

// Derived bits of the high word, never stored by a setter.
constexpr uint64_t STATE_HAS_CHILDREN = 0x2000000000000000; // more than one child
constexpr uint64_t STATE_HAS_CHILD = 0x4000000000000000;    // exactly one child
constexpr uint64_t STATE_IS_DOCUMENT = 0x8000000000000000;  // the document element

class element_state {
public:
    constexpr element_state() = default;
    constexpr explicit element_state(uint64_t bits) : bits_(bits) {}

    // ORs the mask into the low word, then keeps the exclusive pairs exclusive: EXPANDED wins
    // over COLLAPSED and TAB_STOP over NO_TAB_STOP when a mask holds both. The high word is
    // not changed.
    void set(uint64_t mask);
    // Sets or clears the mask's bits as they are, with no pair rule (for code that writes a
    // state from its source, such as an attribute).
    void set_bits(uint64_t mask, bool on) { bits_ = on ? (bits_ | mask) : (bits_ & ~mask); }
    // Sets or clears IS_RTL as the flag says, and clears IS_LTR in either case.
    void set_rtl(bool rtl);
    // Sets IS_LTR and clears IS_RTL.
    void set_ltr();

    // Sets COLLAPSED and clears EXPANDED.
    void set_collapsed();
    // Clears the mask's low bits; a set EXPANDED among them leaves COLLAPSED set, else a set
    // COLLAPSED among them leaves EXPANDED set.
    void clear(uint64_t mask);
    // Every bit of the other word's low half is set in this word's low half.
    bool includes(const element_state& other) const;

    bool has(uint64_t mask) const { return (bits_ & mask) != 0; }
    uint64_t bits() const { return bits_; }

private:
    uint64_t bits_ = 0;
};

} // namespace html
