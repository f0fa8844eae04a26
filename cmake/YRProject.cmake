# Shared build rules: warnings, sanitizers, one static library per subsystem,
# one test program per test source.

add_compile_options(-Wall -Wextra)
# Times and file offsets are 64-bit also on the 32-bit ARM targets.
add_compile_definitions(_FILE_OFFSET_BITS=64 _TIME_BITS=64)

if(YR_SANITIZE STREQUAL "address")
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
elseif(YR_SANITIZE STREQUAL "thread")
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
elseif(NOT YR_SANITIZE STREQUAL "")
  message(FATAL_ERROR "YR_SANITIZE must be empty, 'address' or 'thread'")
endif()

# A fuzz build gives every library libFuzzer's coverage instrumentation; only
# the fuzz targets link its driver (tests/fuzz).
if(YR_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang" OR NOT YR_SANITIZE STREQUAL "address")
    message(FATAL_ERROR "YR_FUZZ needs clang and YR_SANITIZE=address")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# What each subsystem's library needs of the others. The pieces call each other
# in both directions (the element model reads parse nodes, the parser builds
# elements), which static libraries allow.
set(YR_NEEDS_foundation)
set(YR_NEEDS_model foundation parser css framework)
set(YR_NEEDS_css foundation model parser)
set(YR_NEEDS_parser foundation model css)
set(YR_NEEDS_net foundation model framework)
set(YR_NEEDS_framework foundation model net css parser)
set(YR_NEEDS_checker foundation model net css parser framework)

# yr_add_subsystem(<folder> [EXCLUDE <file>...] [LIBS <lib>...])
# Builds every .cpp of the folder into the static library yr<folder>.
function(yr_add_subsystem folder)
  cmake_parse_arguments(ARG "" "" "EXCLUDE;LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(excluded IN LISTS ARG_EXCLUDE)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  add_library(yr${folder} STATIC ${sources})
  target_include_directories(yr${folder} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(yr${folder} PUBLIC Threads::Threads ${ARG_LIBS})
  # The libraries need each other in a cycle; a symbol pulled in late may need
  # a library that the linker has already passed, so the cycle is listed again.
  set_property(TARGET yr${folder} PROPERTY LINK_INTERFACE_MULTIPLICITY 3)
  if(YR_WITH_TLS)
    target_compile_definitions(yr${folder} PUBLIC YR_WITH_TLS=1)
  endif()
  if(YR_WITH_X11)
    target_compile_definitions(yr${folder} PUBLIC YR_WITH_X11=1)
  endif()
endfunction()

function(yr_link_subsystems)
  foreach(subsystem IN LISTS YR_SUBSYSTEMS)
    if(TARGET yr${subsystem})
      foreach(needed IN LISTS YR_NEEDS_${subsystem})
        if(TARGET yr${needed})
          target_link_libraries(yr${subsystem} PUBLIC yr${needed})
        endif()
      endforeach()
    endif()
  endforeach()
endfunction()

# Helpers that a test folder takes from other folders' tests (paths below tests/).
set(YR_TEST_BORROWS_checker
    foundation/support/utf16_bytes.cpp
    framework/support/browser_tools.cpp framework/support/child_process.cpp
    framework/support/exchange.cpp
    framework/support/fake_programs.cpp
    framework/support/form_page.cpp framework/support/raw_http.cpp
    framework/support/resident_memory.cpp
    framework/support/scratch_directory.cpp framework/support/test_server.cpp
    framework/support/text_search.cpp
    net/support/fakehttpserver.cpp net/support/refusing_port.cpp
    net/support/tlscertificate.cpp
    parser/support/site_page.cpp)

# Test programs that need many cores or GBs at once (large uploads and
# answers, memory checks, browsers, load). ctest runs none of them beside
# another (RESOURCE_LOCK) and counts each as YR_HEAVY_TEST_PROCESSORS of its
# -j slots, so that `ctest -j` on a small machine does not starve them; their
# time-outs allow for minutes of waiting on a busy machine. A new heavy
# program joins this list by its name, <folder>_<file name>.
set(YR_HEAVY_TESTS
    checker_browser_test checker_checkercommand_test checker_checkerfetch_test
    checker_checkedencoding_test checker_checkermemory_test checker_checkmemory_test
    checker_console_program_test checker_framesinflight_test checker_keptresultsmemory_test
    checker_uploadsunderlimit_test
    framework_contextlimit_test framework_server_large_test framework_server_load_test
    framework_server_mixed_threads_test framework_server_pausing_reader_test
    framework_server_peers_threads_test framework_widgets_in_browser_test
    parser_parsememory_test parser_parsestop_threads_test parser_treememory_threads_test)
set(YR_HEAVY_TEST_PROCESSORS 4)

# Every tests/<folder>/*_test.cpp becomes its own test program, so a broken
# test file never hides the others. Files ending in _threads_test.cpp exercise
# threaded code and also run in the ThreadSanitizer build (ctest -L threads).
function(yr_add_tests folder)
  file(GLOB test_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*_test.cpp)
  file(GLOB helper_sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/support/*.cpp)
  foreach(borrowed IN LISTS YR_TEST_BORROWS_${folder})
    list(APPEND helper_sources ${CMAKE_SOURCE_DIR}/tests/${borrowed})
  endforeach()
  # The folder's helpers are compiled once into a library that every test
  # program of the folder links, not once per program: a build of every test
  # then needs a fraction of the disk and the time.
  set(support ${folder}_test_support)
  if(helper_sources)
    add_library(${support} STATIC ${helper_sources})
    set(scope PUBLIC)
  else()
    add_library(${support} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${support} ${scope} ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(${support} ${scope} GTest::gtest)
  foreach(subsystem IN LISTS YR_SUBSYSTEMS)
    if(TARGET yr${subsystem})
      target_link_libraries(${support} ${scope} yr${subsystem})
    endif()
  endforeach()
  target_compile_definitions(${support} ${scope}
    YR_TEST_SOURCE_DIR="${CMAKE_SOURCE_DIR}/tests/${folder}"
    YR_TEST_BINARY_DIR="${CMAKE_CURRENT_BINARY_DIR}")
  foreach(source IN LISTS test_sources)
    get_filename_component(name ${source} NAME_WE)
    set(target ${folder}_${name})
    add_executable(${target} ${source})
    target_link_libraries(${target} PRIVATE ${support} GTest::gtest_main)
    # One label per test: a label list would not survive test discovery.
    # "-L threads" matches "<folder>-threads", "-L <folder>" matches both.
    set(label ${folder})
    if(name MATCHES "_threads_test$")
      set(label ${folder}-threads)
    endif()
    set(properties LABELS ${label} TIMEOUT 300)
    if(target IN_LIST YR_HEAVY_TESTS)
      set(properties LABELS ${label} TIMEOUT 1500
          RESOURCE_LOCK yr_heavy PROCESSORS ${YR_HEAVY_TEST_PROCESSORS})
    endif()
    gtest_discover_tests(${target}
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      PROPERTIES ${properties}
      DISCOVERY_TIMEOUT 60)
  endforeach()
endfunction()
