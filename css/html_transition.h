// The transition record of a style: per property id, the easing functions, durations and
// delays of the change in (the new style arriving) and out, and the sounds to play.
#pragma once

#include "core/tool_array.h"
#include "core/tool_hash.h"
#include "core/tool_resource.h"
#include "core/tool_string.h"
#include "css/style_script_services.h"

#include <cstdint>

namespace html {

// The timings of one property's transition, in milliseconds. A spec without either easing
// function describes no transition.
struct transition_spec {
    easing_function easing_in = nullptr;
    int32_t duration_in = 0;
    int32_t delay_in = 0;
    easing_function easing_out = nullptr;
    int32_t duration_out = -1; // -1: not given
    int32_t delay_out = -1;    // -1: not given

    bool describes_transition() const { return easing_in || easing_out; }
    bool operator==(const transition_spec& o) const {
        return easing_in == o.easing_in && duration_in == o.duration_in && delay_in == o.delay_in &&
               easing_out == o.easing_out && duration_out == o.duration_out &&
               delay_out == o.delay_out;
    }
    bool operator!=(const transition_spec& o) const { return !(*this == o); }
};

// The sounds of a transition: their names, and the sounds' bytes once loaded.
struct transition_sounds {
    tool::string sound_in;
    tool::string sound_out;
    tool::array<uint8_t> sound_in_bytes;
    tool::array<uint8_t> sound_out_bytes;
};

// Shared by styles through counted references; filled while a declaration is read and not
// changed once a style holds it.
class transition_record : public tool::resource {
public:
    // Property id -> its transition.
    tool::dictionary<uint32_t, transition_spec> specs{36};
    tool::string sound_in;
    tool::string sound_out;
    tool::array<uint8_t> sound_in_bytes;
    tool::array<uint8_t> sound_out_bytes;

    // The settings stored under the property id; false when none is.
    bool find(int property_id, transition_spec& out) const {
        return property_id >= 0 && specs.get(uint32_t(property_id), out);
    }
};

} // namespace html
