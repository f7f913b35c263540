// A foundation service that the platform's sources may call.
#pragma once
