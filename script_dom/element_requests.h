// Script data requests: the record that `Element.request` makes, the conversion of a response
// to a script value, and the member itself.
#pragma once

#include "net/html_request.h"
#include "script/vm/vm.h"

namespace qrl {

// A raw-data request with the script's completion function pinned in it (empty without one).
// Its completion, on the view's thread, marks it arrived and, unless the script stopped
// waiting for it (a synchronous call that timed out), calls the function.
class xrequest : public html::pump::request {
public:
    explicit xrequest(const tool::string& url);
    ~xrequest() override;

    pinned_value callback;
    bool arrived = false;
    bool abandoned = false;
};

// The response as a script value by its content type: a script type evaluated (for a local
// document's request only), JSON read as a data literal, text as a Stream, anything else as
// Bytes with its type and final URL.
value response_to_script(VM& vm, html::pump::request& r);

// `request` of `Element` "V=*VV=S|V=".
value element_request(VM& vm);

} // namespace qrl
