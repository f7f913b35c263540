// More ABI types.
#pragma once
