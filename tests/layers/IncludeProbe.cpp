// Compiled with one library's include path only (tests/CMakeLists.txt, "Layers"): a header of a
// layer above that library must not be found, a header of its own must.
#include LAYER_PROBE_HEADER
