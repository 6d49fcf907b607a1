# Two libraries that do not link each other; angled/angled.cpp includes a
# header of "high" in angle brackets.
set(DMX_TYPE_angled "STATIC_LIBRARY")
set(DMX_DIR_angled "${ROOT}/angled")
set(DMX_DEPS_angled "")
set(DMX_SOURCES_angled "${ROOT}/angled/angled.cpp")
set(DMX_TYPE_high "STATIC_LIBRARY")
set(DMX_DIR_high "${ROOT}/high")
set(DMX_DEPS_high "")
set(DMX_SOURCES_high "${ROOT}/high/high.cpp")
set(DMX_TARGETS "angled;high")
