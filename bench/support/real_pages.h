// Real HTML pages for the parsing benchmarks: the HTML manuals that Debian packages install
// (found with dpkg), a fixed sample of each package's files and their concatenation.
#pragma once

#include <string>
#include <vector>

namespace bench_support {

struct page_set {
    std::string package;
    std::vector<std::string> pages; // the bytes of each file, in the order of their paths
    std::string concatenated;       // all pages, one after the other
    size_t bytes = 0;               // the bytes of all pages
};

// About budget bytes of a package's HTML files, taken at an even stride through its sorted
// file list so that the sample spans the whole manual. Empty when the package is not installed.
const page_set& real_pages(const std::string& package, size_t budget = 8u << 20);

// A package's largest HTML file: its path and its bytes, both empty when the package is not
// installed. Read once for the process.
struct largest_page {
    std::string path;
    std::string bytes;
};
const largest_page& largest_page_of(const std::string& package);

// Start tags in the bytes outside comments: "<" and a letter. Element and tag counts of a
// parse stay near it (tree builders add implied elements and drop stray ones).
size_t count_start_tags(const std::string& text);

// The packages whose manuals the benchmarks read (tools/install-deps.sh --bench installs them).
const std::vector<std::string>& page_packages();

} // namespace bench_support
