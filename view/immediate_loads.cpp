// The view's synchronous load of one request, for elements that must have their data before
// they go on (a PICTURE asking for its image).
#include "view/html_view.h"

#include "dom/html_tags.h"
#include "net/html_request.h"

namespace html {

bool view::load_data_now(pump::request& request) {
    tool::handle<pump::request> held(&request);
    block* requester = dynamic_cast<block*>(request.requester.ptr());
    tool::handle<block> keep(requester);
    if (requester) requester->behaviors_handle_request(this, request);
    request.synchronous = true;
    if (!request_data(request)) return false;
    if (requester && requester->class_number() != class_document) {
        if (!requester->get_view()) return false;
        return requester->on_data_arrived(this, request);
    }
    int delivered = 0;
    return on_data_arrived(held, delivered);
}

} // namespace html
