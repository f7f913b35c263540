// What a host or a test sets to hear the sounds PlaySoundA is asked to play and the system
// sounds of MessageBeep.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

// Receives the bytes of a wave image and the PlaySoundA flags; answers whether it was
// played. An empty function removes the hook (PlaySoundA then answers FALSE).
typedef std::function<bool(const uint8_t* bytes, size_t count, uint32_t flags)> host_sound_hook;
void host_set_sound_hook(host_sound_hook hook);

// Receives the MessageBeep type (MB_ICONEXCLAMATION ...) of each system sound; an empty
// function removes the hook.
typedef std::function<void(uint32_t type)> host_beep_hook;
void host_set_beep_hook(host_beep_hook hook);
