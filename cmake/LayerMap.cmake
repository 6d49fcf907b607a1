# The layer map: once every folder is configured, write each target's kind, folder,
# sources and direct dependencies (linked, or loaded at run time) to ${CMAKE_BINARY_DIR}/layer_map.cmake, and
# register the ctest check (cmake/check_includes.cmake) that reads it and fails when
# a source file includes a header of a library its target does not link, directly or
# through its dependencies.

function(dmx_collect_targets dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    dmx_collect_targets(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(dmx_write_layer_map)
  dmx_collect_targets(${CMAKE_SOURCE_DIR} targets)
  set(text "# Written by cmake/LayerMap.cmake at configure time.\n")
  set(kept "")
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|INTERFACE_LIBRARY|EXECUTABLE)$")
      continue()
    endif()
    get_target_property(dir ${t} SOURCE_DIR)
    # Direct dependencies that are targets of this project.
    if(type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(links ${t} INTERFACE_LINK_LIBRARIES)
    else()
      get_target_property(links ${t} LINK_LIBRARIES)
    endif()
    set(deps "")
    foreach(l IN LISTS links)
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" l "${l}")
      if(TARGET "${l}")
        get_target_property(imported ${l} IMPORTED)
        if(NOT imported)
          list(APPEND deps ${l})
        endif()
      endif()
    endforeach()
    # A shared library that a program loads at run time (declared with
    # add_dependencies) counts as a dependency: the program includes its exported
    # interface.
    get_target_property(loads ${t} MANUALLY_ADDED_DEPENDENCIES)
    foreach(l IN LISTS loads)
      if(TARGET "${l}")
        get_target_property(ltype ${l} TYPE)
        if(ltype MATCHES "^(SHARED|MODULE)_LIBRARY$")
          list(APPEND deps ${l})
        endif()
      endif()
    endforeach()
    # Sources inside the repository (generated ones, in the build folder, are left out).
    set(files "")
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(srcs ${t} SOURCES)
      foreach(s IN LISTS srcs)
        if(s MATCHES "\\$<")
          continue()
        endif()
        get_filename_component(s "${s}" ABSOLUTE BASE_DIR "${dir}")
        string(FIND "${s}" "${CMAKE_SOURCE_DIR}/" at)
        string(FIND "${s}" "${CMAKE_BINARY_DIR}/" generated)
        if(at EQUAL 0 AND NOT generated EQUAL 0 AND EXISTS "${s}")
          list(APPEND files "${s}")
        endif()
      endforeach()
    endif()
    list(APPEND kept ${t})
    string(APPEND text "set(DMX_TYPE_${t} \"${type}\")\n")
    string(APPEND text "set(DMX_DIR_${t} \"${dir}\")\n")
    string(APPEND text "set(DMX_DEPS_${t} \"${deps}\")\n")
    string(APPEND text "set(DMX_SOURCES_${t} \"${files}\")\n")
  endforeach()
  string(APPEND text "set(DMX_TARGETS \"${kept}\")\n")
  file(WRITE ${CMAKE_BINARY_DIR}/layer_map.cmake "${text}")
endfunction()

# Runs when the top folder has been read whole, so every target is known.
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL dmx_write_layer_map)

add_test(NAME layers.IncludesFollowLinkedLibraries
  COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_SOURCE_DIR} -DMAP=${CMAKE_BINARY_DIR}/layer_map.cmake
          -P ${CMAKE_SOURCE_DIR}/cmake/check_includes.cmake)

# The check itself, on a two-library tree: an include of the higher library from
# the lower one is reported with its file and line, an include in angle brackets
# as well, and a cycle is refused.
set(DMX_LAYER_FIXTURE ${CMAKE_SOURCE_DIR}/tests/data/layer_check)
add_test(NAME layers.CheckReportsAnIncludeOfAHigherLibrary
  COMMAND ${CMAKE_COMMAND} -DROOT=${DMX_LAYER_FIXTURE} -DMAP=${DMX_LAYER_FIXTURE}/layer_map.cmake
          -P ${CMAKE_SOURCE_DIR}/cmake/check_includes.cmake)
set_tests_properties(layers.CheckReportsAnIncludeOfAHigherLibrary PROPERTIES
  PASS_REGULAR_EXPRESSION "low/low.cpp:3: includes \"high/high.h\" of high, which low does not link.*1 include\\(s\\) outside")
add_test(NAME layers.CheckReadsAngledIncludesOfProjectHeaders
  COMMAND ${CMAKE_COMMAND} -DROOT=${DMX_LAYER_FIXTURE} -DMAP=${DMX_LAYER_FIXTURE}/angled_map.cmake
          -P ${CMAKE_SOURCE_DIR}/cmake/check_includes.cmake)
set_tests_properties(layers.CheckReadsAngledIncludesOfProjectHeaders PROPERTIES
  PASS_REGULAR_EXPRESSION "angled/angled.cpp:2: includes \"high/high.h\" of high, which angled does not link.*1 include\\(s\\) outside")
add_test(NAME layers.CheckRefusesACycle
  COMMAND ${CMAKE_COMMAND} -DROOT=${DMX_LAYER_FIXTURE} -DMAP=${DMX_LAYER_FIXTURE}/cycle_map.cmake
          -P ${CMAKE_SOURCE_DIR}/cmake/check_includes.cmake)
set_tests_properties(layers.CheckRefusesACycle PROPERTIES
  PASS_REGULAR_EXPRESSION "depends on itself through its dependencies")
