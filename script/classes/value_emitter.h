// The source-form emitter: writes a script value as text in the literal syntax of the language
// (objects as {key:value,...}, arrays as [...], strings quoted with escapes), compact or laid
// out over lines with tab indentation.
#pragma once

#include "core/tool_array.h"
#include "platform/kernel32/kernel32.h"
#include "script/vm/value.h"
#include "script/vm/vm.h"

namespace qrl {

class stream;

// The objects and arrays already written in one emission: 36 buckets chosen by the low word of
// the value. The set is a root holder, so the collector rewrites its entries when objects move;
// the buckets are then sorted again.
class emitted_set : public root_holder {
public:
    explicit emitted_set(VM& vm);
    ~emitted_set();
    emitted_set(const emitted_set&) = delete;
    emitted_set& operator=(const emitted_set&) = delete;

    // True when the value was in the set; otherwise adds it and answers false.
    bool test_and_add(value v);
    void copy_roots(VM& vm) override;

private:
    static constexpr uint32_t bucket_count = 36;

    VM& vm_;
    tool::array<value> buckets_[bucket_count];
    CRITICAL_SECTION lock_;
};

// Writes the value to the stream when constructed. A value met a second time anywhere in the
// same emission (not only inside itself) is written "<recursive reference!>".
class value_emitter {
public:
    value_emitter(VM& vm, stream& out, value v, bool pretty);
    value_emitter(const value_emitter&) = delete;
    value_emitter& operator=(const value_emitter&) = delete;

    // Whether every write succeeded.
    bool ok() const { return ok_; }

private:
    enum class position { value, key };

    void emit(value v, position where, int depth);
    void emit_string(value s);
    void emit_symbol(value v, position where);
    void emit_array(value array, int depth);
    void emit_object(value object, int depth);
    void new_line();
    bool put(int character);
    bool text(const char16_t* units);
    bool text(const char16_t* begin, const char16_t* end);

    VM& vm_;
    stream& out_;
    bool pretty_;
    int level_ = 0;
    bool ok_ = true;
    emitted_set emitted_;
};

} // namespace qrl
