// Test helper: sets TZ for the life of the object and restores the earlier setting.
#pragma once

#include <cstdlib>
#include <ctime>
#include <string>

class time_zone_scope {
public:
    explicit time_zone_scope(const char* zone) {
        const char* old = std::getenv("TZ");
        had_zone_ = old != nullptr;
        if (old) old_zone_ = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~time_zone_scope() {
        if (had_zone_)
            setenv("TZ", old_zone_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    time_zone_scope(const time_zone_scope&) = delete;
    time_zone_scope& operator=(const time_zone_scope&) = delete;

private:
    bool had_zone_ = false;
    std::string old_zone_;
};
