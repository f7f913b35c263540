// Reads the sampled HTML files of a package, and its largest file, once for the process.
#include "support/real_pages.h"

#include "tests/support/package_files.h"

#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

namespace bench_support {

namespace {

// Gathers the HTML files of an installed package into benchmark samples and counts the start tags
// of a text. real_pages and largest_page_of each keep a static map from package name to a heap
// object, fill an entry on its first request and return a reference to that entry from then on.
// The budget passed in the first call for a package therefore settles its sample.
bool read_file(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

} // namespace

const page_set& real_pages(const std::string& package, size_t budget) {
    static std::map<std::string, std::unique_ptr<page_set>> sets;
    std::unique_ptr<page_set>& set = sets[package];
    if (set) return *set;
    set = std::make_unique<page_set>();
    set->package = package;
    std::vector<std::string> files = test_support::html_files_of(package);
    std::vector<std::string> all(files.size());
    size_t total = 0;
    for (size_t i = 0; i < files.size(); ++i)
        if (read_file(files[i], all[i])) total += all[i].size();
    // One file in every `stride`, so that the sample holds about budget bytes.
    size_t stride = total > budget ? (total + budget - 1) / budget : 1;
    // A file that is empty or could not be read left an empty string and is skipped. With
    // 20,000,000 bytes and a budget of 8,388,608 the stride is 3: files 0, 3, 6 and so on.
    for (size_t i = 0; i < all.size(); i += stride) {
        if (all[i].empty()) continue;
        set->bytes += all[i].size();
        set->concatenated += all[i];
        // Moved last, since the two lines above still read the string.
        set->pages.push_back(std::move(all[i]));
    }
    return *set;
}

const largest_page& largest_page_of(const std::string& package) {
    static std::map<std::string, std::unique_ptr<largest_page>> pages;
    std::unique_ptr<largest_page>& page = pages[package];
    if (page) return *page;
    page = std::make_unique<largest_page>();
    for (const std::string& path : test_support::html_files_of(package)) {
        std::string bytes = test_support::read_file(path);
        // The first of equally large files stays, and an empty file never sets the path.
        if (bytes.size() <= page->bytes.size()) continue;
        page->path = path;
        page->bytes = std::move(bytes);
    }
    return *page;
}

size_t count_start_tags(const std::string& text) {
    size_t count = 0;
    const char* p = text.data();
    const char* end = p + text.size();
    while ((p = static_cast<const char*>(std::memchr(p, '<', size_t(end - p)))) != nullptr) {
        ++p;
        // The search for the end starts inside the opening, so "<!-->" is a whole comment; a
        // comment without an end stops the count.
        if (end - p >= 3 && std::memcmp(p, "!--", 3) == 0) {
            const char* close = static_cast<const char*>(memmem(p, size_t(end - p), "-->", 3));
            if (!close) break;
            p = close + 3;
        } else if (p < end && ((*p | 0x20) >= 'a' && (*p | 0x20) <= 'z')) {
            ++count;
        }
    }
    return count;
}

const std::vector<std::string>& page_packages() {
    static const std::vector<std::string> packages = {"python3.11-doc", "cmake-doc"};
    return packages;
}

} // namespace bench_support
