# The same two libraries, each depending on the other.
include(${ROOT}/layer_map.cmake)
set(DMX_DEPS_low "high")
