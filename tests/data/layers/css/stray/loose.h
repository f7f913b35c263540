// A header of an inner folder that the inner order does not name.
#pragma once
