// Comparing document positions by their paths of child indexes, and the character at a
// position.
#include "dom/html_element.h"

#include <algorithm>

namespace html {

void bookmark::path(tool::array<int>& out) const {
    if (!element) return;
    element->position_path(out);
    out.push(position);
}

namespace {

struct path_pair {
    tool::array<int> a;
    tool::array<int> b;
    int common = 0;

    path_pair(const bookmark& left, const bookmark& right) {
        left.path(a);
        right.path(b);
        common = std::min(a.size(), b.size());
    }
    bool same_length() const { return a.size() == b.size(); }
};

} // namespace

// Indexes before the last common one decide lexicographically; the last common one decides
// strictly when the paths are equally long and inclusively when one is longer.
bool bookmark::less(const bookmark& left, const bookmark& right) {
    path_pair p(left, right);
    if (p.common == 0) return false;
    for (int k = 0; k < p.common - 1; ++k)
        if (p.a[k] != p.b[k]) return p.a[k] < p.b[k];
    int x = p.a[p.common - 1], y = p.b[p.common - 1];
    return p.same_length() ? x < y : x <= y;
}

bool bookmark::greater(const bookmark& left, const bookmark& right) {
    path_pair p(left, right);
    if (p.common == 0) return false;
    for (int k = 0; k < p.common - 1; ++k)
        if (p.a[k] != p.b[k]) return p.a[k] > p.b[k];
    int x = p.a[p.common - 1], y = p.b[p.common - 1];
    return p.same_length() ? x > y : x >= y;
}

bool bookmark::greater_or_equal(const bookmark& left, const bookmark& right) {
    path_pair p(left, right);
    for (int k = 0; k < p.common; ++k)
        if (p.a[k] != p.b[k]) return p.a[k] > p.b[k];
    return true;
}

bool bookmark::less_or_equal(const bookmark& left, const bookmark& right) {
    path_pair p(left, right);
    for (int k = 0; k < p.common; ++k)
        if (p.a[k] != p.b[k]) return p.a[k] < p.b[k];
    return true;
}

bool bookmark::between(const bookmark& from, const bookmark& to) const {
    return greater_or_equal(*this, from) && less(*this, to);
}

char16_t bookmark::char_at() const {
    if (!element || position < 0 || position >= element->text.size()) return 0;
    return element->text[position];
}

} // namespace html
