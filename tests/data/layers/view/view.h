// The highest subsystem's header.
#pragma once
