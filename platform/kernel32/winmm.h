// Multimedia timers: timeGetTime and one-shot or periodic timer events whose callbacks run on
// a timer thread of their own, on the platform clock. On the manual clock an event's callback
// runs as the clock passes its time, while the thread moving the clock runs the messages sent
// to it (platform/host/host_clock.h).
#pragma once

#include "platform/kernel32/win32_types.h"

typedef UINT MMRESULT;

#define MMSYSERR_NOERROR 0
#define MMSYSERR_ERROR 1
#define MMSYSERR_INVALPARAM 11
#define TIMERR_NOERROR 0
#define TIMERR_BASE 96
#define TIMERR_NOCANDO (TIMERR_BASE + 1)

#define TIME_ONESHOT 0x0000
#define TIME_PERIODIC 0x0001
#define TIME_CALLBACK_FUNCTION 0x0000
#define TIME_CALLBACK_EVENT_SET 0x0010
#define TIME_KILL_SYNCHRONOUS 0x0100

struct TIMECAPS {
    UINT wPeriodMin;
    UINT wPeriodMax;
};
typedef TIMECAPS* LPTIMECAPS;

typedef void(CALLBACK* LPTIMECALLBACK)(UINT uTimerID, UINT uMsg, DWORD_PTR dwUser, DWORD_PTR dw1,
                                       DWORD_PTR dw2);

// The platform clock's milliseconds, as GetTickCount.
DWORD timeGetTime();
// Periods of 1 to 1,000,000 milliseconds; TIMERR_NOCANDO for a null pointer or a size that is
// not the structure's.
MMRESULT timeGetDevCaps(LPTIMECAPS ptc, UINT cbtc);
// Accepted for periods within the capabilities (TIMERR_NOERROR), TIMERR_NOCANDO otherwise; the
// platform clock's resolution does not change.
MMRESULT timeBeginPeriod(UINT uPeriod);
MMRESULT timeEndPeriod(UINT uPeriod);
// An event uDelay milliseconds from now (then every uDelay for TIME_PERIODIC): the callback
// with (id, 0, dwUser, 0, 0), or with TIME_CALLBACK_EVENT_SET the event object lpTimeProc names
// is set. Answers the event's id (never reused), 0 for a delay outside the capabilities or a
// null callback.
MMRESULT timeSetEvent(UINT uDelay, UINT uResolution, LPTIMECALLBACK lpTimeProc, DWORD_PTR dwUser,
                      UINT fuEvent);
// Cancels the event; a callback already running finishes. TIMERR_NOCANDO for an id that is not
// pending.
MMRESULT timeKillEvent(UINT uTimerID);

// Sounds. PlaySoundA plays a wave image: with SND_MEMORY pszSound points to a whole RIFF
// "WAVE" image in memory (its length is the RIFF chunk's size plus 8). Here the platform has
// no sound device: the image goes to the host's sound hook (platform/host/host_sound.h), which
// plays or records it. FALSE for a null image, one that is not a RIFF WAVE image, a call
// without SND_MEMORY (files and aliases are not provided) and when no hook is set.
#define SND_SYNC 0x0000
#define SND_ASYNC 0x0001
#define SND_NODEFAULT 0x0002
#define SND_MEMORY 0x0004
#define SND_NOWAIT 0x2000

BOOL PlaySoundA(LPCSTR pszSound, HMODULE hmod, DWORD fdwSound);
