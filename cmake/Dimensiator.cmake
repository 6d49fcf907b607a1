# dmx_library(<name> DEPS <libs...>)
# One static library made of every .cpp in the calling folder (not its sub-folders).
function(dmx_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
    if(ARG_DEPS)
      target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    endif()
  else()
    # A folder whose code is all in headers (or not written yet).
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_SOURCE_DIR})
    if(ARG_DEPS)
      target_link_libraries(${name} INTERFACE ${ARG_DEPS})
    endif()
  endif()
endfunction()

# dmx_test(<name> DEPS <libs...>)
# One GoogleTest program made of every .cpp in the calling test folder.  Each of its processes
# runs with HOME, XDG_CONFIG_HOME, XDG_DOCUMENTS_DIR and TMPDIR in a folder of its own,
# test-home/<name>.XXXXXX of the build tree: the program's main (tests/support/main) makes it and
# sets them, under ctest and when run directly alike (gtest_discover_tests passes one variable
# through ENVIRONMENT whole).  Under ctest the check "caller_home_untouched" runs after them all.
# The program is listed in test-programs.txt of the build tree.
function(dmx_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} dmx_test_support dmx_test_main GTest::gtest)
  target_compile_definitions(${name} PRIVATE DMX_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES
      ENVIRONMENT "DMX_TEST_DATA=${CMAKE_SOURCE_DIR}/tests/data"
      FIXTURES_REQUIRED caller_home)
  set_property(GLOBAL APPEND PROPERTY DMX_TEST_PROGRAMS "$<TARGET_FILE:${name}>")
endfunction()
