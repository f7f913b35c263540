// Loading and evaluating source: the scope records that the loading operations use, the VM's
// default loader and the helpers that the loading globals and the function table share.
#pragma once

#include "core/tool_string.h"
#include "script/vm/loader.h"
#include "script/vm/value.h"

namespace qrl {

class VM;
class stream;

// Makes a URL the VM's current file URL for its scope (relative includes resolve against it).
class url_scope {
public:
    url_scope(VM& vm, const tool::ustring& url);
    ~url_scope();
    url_scope(const url_scope&) = delete;
    url_scope& operator=(const url_scope&) = delete;

private:
    VM& vm_;
    tool::ustring saved_;
};

// Closes a stream when the scope ends, also when a script error passes.
class stream_closer {
public:
    explicit stream_closer(stream* s = nullptr) : stream_(s) {}
    ~stream_closer();
    stream_closer(const stream_closer&) = delete;
    stream_closer& operator=(const stream_closer&) = delete;
    void reset(stream* s) { stream_ = s; }

private:
    stream* stream_;
};

// Resolves names by combining them with the base as relative URLs are combined and opens local
// files through the file-stream opener ("ru" for text, "rb" otherwise).
class default_loader final : public loader {
public:
    tool::ustring resolve(VM& vm, const tool::ustring& base, const tool::ustring& name) override;
    stream* open(VM& vm, const tool::ustring& url, bool as_text) override;
};
default_loader& default_loader_instance();

// The stream of a script Stream object, or null for any other value.
stream* stream_of_value(VM& vm, value v);

// The name of a stream, or the empty text.
tool::ustring name_of_stream(const stream& s);

} // namespace qrl
