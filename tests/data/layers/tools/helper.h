// A file of the tree outside the engine's folders.
#pragma once
