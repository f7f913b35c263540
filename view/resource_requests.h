// Data requests that a view serves itself rather than through its loader: "res:" URLs from the
// engine module's resources, with the check that the document asking may read them; and the
// count of requests a host promised to answer later. The window view and the windowless view
// share them.
#pragma once

#include "net/html_pump.h"

namespace html {

class view;

// The picture types that "res:" URLs reach besides the "htm" and "css" files: the window view
// also serves "jpg", the windowless view only "png" and "gif".
enum class res_pictures { png_gif, png_gif_jpg };

// Whether the request's URL has the scheme "res".
bool is_res_request(const pump::request& r);

// A sub-resource that the requesting element's document may not load (a local URL asked by a
// document that came over the network). A request without a requester is the view's own (a new
// document), which the document it replaces does not restrict.
bool refused_to_requester(pump::request& r);

// Serves a "res:" request from the engine module: refused (status ERROR_ACCESS_DENIED) to a
// document from the network; then the resource named by the URL's file name, "htm" and "css"
// files as RT_HTML, pictures under a type named by their extension (compared without regard to
// case). Its bytes are copied into the request: true. False for another extension, a missing
// or empty resource.
bool load_res_request(pump::request& r, res_pictures pictures);

// The host will deliver the request's data later: the request counts as pending for the
// document it belongs to (its requester's, else the view's), so that the document is not
// complete before the data comes.
void count_request_held_for_host(view& v, pump::request& r);

} // namespace html
