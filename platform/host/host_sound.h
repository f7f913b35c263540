// What a host or a test sets to hear the sounds PlaySoundA is asked to play.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

// Receives the bytes of a wave image and the PlaySoundA flags; answers whether it was
// played. An empty function removes the hook (PlaySoundA then answers FALSE).
typedef std::function<bool(const uint8_t* bytes, size_t count, uint32_t flags)> host_sound_hook;
void host_set_sound_hook(host_sound_hook hook);
