// A narrow platform header.
#pragma once
