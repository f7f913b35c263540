// The rich-text editor's spell checking: words are checked by the script function that a
// script hands to doSpellCheck or doSpellCheckHighlighting; an error the function raises leaves
// through the script engine's error road (the pass changes nothing then, see spell_check.cpp).
#include "editors/richtext_editor.h"

namespace {

// A script function in a variant: an object of the function kind.
bool is_script_function(const tool::value& v) {
    return v.type() == tool::type_object && v.units() == 4 && v.get_object();
}

} // namespace

int richtext_editor::spell_check(const tool::ustring& word) {
    if (!is_script_function(spell_callback_)) return -1;
    tool::value callback = spell_callback_; // the function may replace the editor's callback
    tool::value argument = tool::value::make_string(word);
    tool::value answer;
    if (!callback.get_object()->invoke(tool::value(), 1, &argument, answer)) return -1;
    return answer.get_bool() ? 1 : 0;
}

void richtext_editor::spell_check_method(bool highlighting, const tool::value& argument,
                                         tool::value& result) {
    bool function = is_script_function(argument);
    bool answer;
    if (!highlighting) {
        // A function becomes the callback and the run goes on; anything else ends the run.
        spell_callback_ = function ? argument : tool::value();
        answer = execute(771, function ? 0 : 1, 0);
    } else if (function) {
        spell_callback_ = argument;
        answer = mark_misspelled_words();
    } else {
        answer = clear_word_marks();
        spell_callback_ = tool::value();
    }
    result = tool::value::make_bool(answer);
}
