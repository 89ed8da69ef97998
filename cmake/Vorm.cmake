# Build helpers shared by every folder of the tree.

set(VORM_WARNINGS -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)
# Every build treats a warning as an error, so none slips in unnoticed. A
# false positive is silenced where it stands, with a comment saying why.
# A compiler newer than the ones the tree is built with (GCC 12, clang 14)
# may warn where these do not: VORM_WERROR=OFF builds with it meanwhile.
option(VORM_WERROR "Treat compiler warnings as errors" ON)
if(VORM_WERROR)
  list(APPEND VORM_WARNINGS -Werror)
endif()
# GCC 12, when it optimises at -O2 and above (the release build), reports
# -Wrestrict inside the standard library's own string code for ordinary
# concatenations and inserts: known false positives that would bury a real
# warning. The builds that optimise less never see them and keep the check.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_GREATER_EQUAL 12
   AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  list(APPEND VORM_WARNINGS $<$<NOT:$<CONFIG:Debug>>:-Wno-restrict>)
endif()
# The window classes of platform/mfc each give Create their own arguments,
# hiding CWnd's, as the classes they stand in for do.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  list(APPEND VORM_WARNINGS -Wno-overloaded-virtual)
endif()

if(VORM_SANITIZE)
  set(VORM_SANITIZER_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  # Line tables only: sanitizer reports keep their files and lines at a
  # fraction of the compile time of full debug information.
  add_compile_options(-O1 -g1)
  add_compile_options(${VORM_SANITIZER_FLAGS})
  add_link_options(${VORM_SANITIZER_FLAGS})
  # `make test` builds with clang (the Makefile says why). The word processor
  # calls an add-in's commands and a library's exports through one pointer
  # type, as the add-in interface is defined; clang's check of the function
  # type behind a call (GCC has none) would stop every such call, so it is
  # left out and the sanitizers check the same as GCC's.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    add_compile_options(-fno-sanitize=function)
  endif()
endif()

# The programs that run the word processor in their own process (its host,
# the launcher, the benchmarks of the report road) take their heap from
# jemalloc. A report's model, its copies and the data's objects are millions
# of small blocks made and let go in turn; there glibc's heap spends a tenth
# of a run sorting and merging free blocks, and a run takes 10-15% longer.
# The library is linked into the program itself (a library that brought it
# would find the C library's heap already chosen) and kept even where the
# program calls no allocation of its own. The sanitizer and fuzzing builds
# keep their sanitizers' heap.
function(vorm_word_processor_heap target)
  if(VORM_SANITIZE OR VORM_FUZZ)
    return()
  endif()
  find_library(VORM_JEMALLOC NAMES jemalloc REQUIRED)
  target_link_libraries(${target} PRIVATE -Wl,--push-state,--no-as-needed ${VORM_JEMALLOC} -Wl,--pop-state)
  target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/platform/heapoptions.cpp)
endfunction()

# The targets of a folder and of every folder below it.
function(_vorm_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    _vorm_targets_below(${subdir} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# In a sanitizer build every program carries the sanitizer options of
# platform/sanitizeroptions.cpp: test programs, the programs they start and
# those a user runs. Called once, after every folder has added its targets.
function(vorm_sanitizer_options)
  if(NOT VORM_SANITIZE)
    return()
  endif()
  _vorm_targets_below(${PROJECT_SOURCE_DIR} targets)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_sources(${target} PRIVATE ${PROJECT_SOURCE_DIR}/platform/sanitizeroptions.cpp)
    endif()
  endforeach()
endfunction()

if(VORM_FUZZ)
  if(VORM_SANITIZE)
    message(FATAL_ERROR "VORM_FUZZ brings its own sanitizers: configure it without VORM_SANITIZE")
  endif()
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "VORM_FUZZ needs clang (libFuzzer); configure with CMAKE_CXX_COMPILER=clang++-14")
  endif()
  # Every library carries the fuzzer's coverage instrumentation and the
  # sanitizers; only the harness programs link libFuzzer itself.
  set(VORM_SANITIZER_FLAGS -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_compile_options(-O1 -g -fsanitize=fuzzer-no-link ${VORM_SANITIZER_FLAGS})
  add_link_options(${VORM_SANITIZER_FLAGS})
endif()

# Shared libraries resolve every name when they are linked, except when
# clang builds with sanitizers (the fuzzing build, and the test build of
# `make test`): clang's sanitizer and coverage runtimes are linked into the
# program, and a shared library finds them there when it is loaded.
if(VORM_FUZZ OR (VORM_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang"))
  set(VORM_NO_UNDEFINED "")
else()
  set(VORM_NO_UNDEFINED -Wl,--no-undefined)
endif()

# Unity builds: most of a source's compile time goes into the same project,
# library and GoogleTest headers, so merging a few sources into one
# translation unit parses them once per batch instead of once per file.
# Test programs merge batches of 8 (about two fifths less compile time; 4
# saved less, 16 little more while merging more sources that clash).
# Library sources are lighter than their headers: batches of 8 halved their
# compile time, and 16 saved a third of what was left.
# The release build keeps one translation unit per source, so a source that
# only compiles beside its neighbours' includes is still caught there.
option(VORM_UNITY "Compile test programs and libraries as unity builds" ${VORM_SANITIZE})
set(VORM_UNITY_BATCH_SIZE 8 CACHE STRING "Test sources merged into one unity translation unit")
set(VORM_LIBRARY_UNITY_BATCH_SIZE 16 CACHE STRING "Library sources merged into one unity translation unit")

# Puts a target into the unity build (unless VORM_UNITY is off or the
# target opted out) in batches of <batch>; the <skip> sources compile on
# their own.
function(_vorm_unity name no_unity batch skip)
  if(NOT VORM_UNITY OR no_unity)
    return()
  endif()
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch})
  set_property(GLOBAL APPEND PROPERTY VORM_UNITY_TARGETS ${name})
  # A merged source counts as an included file, so GCC warns about every
  # class in an anonymous namespace that a merged neighbour derives from or holds.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  endif()
  if(skip)
    set_source_files_properties(${skip} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endif()
endfunction()

# A unity batch hides a source that compiles only beside its neighbours'
# includes, and the release build, which compiles every source alone, has no
# tests. So a unity build also compiles the sources of one of its unity
# targets one by one, without linking them (vorm_alone_check): the target
# that the commit being built picks, so that successive commits go through
# them all at the cost of one target a build. VORM_ALONE_CHECK names
# another target, or OFF for none.
set(VORM_ALONE_CHECK "" CACHE STRING "Unity target whose sources are also compiled one by one (empty: chosen by the commit; OFF: none)")

function(vorm_alone_check)
  get_property(targets GLOBAL PROPERTY VORM_UNITY_TARGETS)
  if(NOT targets OR VORM_ALONE_CHECK STREQUAL "OFF")
    return()
  endif()
  set(target ${VORM_ALONE_CHECK})
  if(NOT target)
    execute_process(COMMAND git rev-parse HEAD WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
      OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
    list(LENGTH targets count)
    set(index 0)
    if(NOT failed AND commit MATCHES "^[0-9a-f]+$")
      string(SUBSTRING ${commit} 0 7 head)
      math(EXPR index "0x${head} % ${count}")
    endif()
    list(GET targets ${index} target)
  endif()
  get_target_property(sources ${target} SOURCES)
  get_target_property(folder ${target} SOURCE_DIR)
  set(files "")
  foreach(source ${sources})
    get_filename_component(source ${source} ABSOLUTE BASE_DIR ${folder})
    if(source MATCHES "\\.cpp$")
      list(APPEND files ${source})
    endif()
  endforeach()
  # The target's own flags, include folders and definitions, with those its
  # libraries give it.
  add_library(vorm_alone_check OBJECT ${files})
  foreach(property INCLUDE_DIRECTORIES COMPILE_DEFINITIONS COMPILE_OPTIONS)
    set_property(TARGET vorm_alone_check PROPERTY ${property} "$<TARGET_PROPERTY:${target},${property}>")
  endforeach()
  message(STATUS "Compiled one by one as well: the sources of ${target}")
endfunction()

# vorm_library(<name> [OBJECT] [NO_UNITY] SOURCES ... [DEPS ...] [UNITY_SKIP ...])
# A static layer or subsystem library, position-independent, with the tree's
# root on its include path (headers are included as "platform/win/registry.h").
# OBJECT makes it an object library instead, whose objects every user takes
# whole (units that register themselves and that nothing else names).
# NO_UNITY and UNITY_SKIP as for vorm_test below.
function(vorm_library name)
  cmake_parse_arguments(ARG "OBJECT;NO_UNITY" "" "SOURCES;DEPS;PRIVATE_DEPS;UNITY_SKIP" ${ARGN})
  if(ARG_OBJECT)
    add_library(${name} OBJECT ${ARG_SOURCES})
  else()
    add_library(${name} STATIC ${ARG_SOURCES})
  endif()
  _vorm_unity(${name} "${ARG_NO_UNITY}" ${VORM_LIBRARY_UNITY_BATCH_SIZE} "${ARG_UNITY_SKIP}")
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${VORM_WARNINGS})
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
  if(ARG_PRIVATE_DEPS)
    target_link_libraries(${name} PRIVATE ${ARG_PRIVATE_DEPS})
  endif()
endfunction()

# vorm_interface(<name> HEADERS ... [DEPS ...])
# A contract kept in headers alone (the COM interfaces a server answers, with
# their inline wrappers), which its clients compile against without linking
# the server; or helpers kept in headers alone (platform/text). The headers
# are its sources, so they have an owner that the clients declare as a
# dependency, like any other layer.
function(vorm_interface name)
  cmake_parse_arguments(ARG "" "" "HEADERS;DEPS" ${ARGN})
  add_library(${name} INTERFACE ${ARG_HEADERS})
  target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
  if(ARG_DEPS)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# A module GCC builds is never unloaded: the unique symbols of its inline
# functions' statics keep it (platform/com/tests builds one without them, to
# watch it go). Built by clang it would be unloaded when the last of its
# objects goes, and the leak check at exit, which no longer sees its data,
# would take what that data holds for leaks. Modules stay loaded in clang's
# sanitizer build too, as they do in every other build.
if(VORM_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(VORM_MODULE_STAYS_LOADED -Wl,-z,nodelete)
else()
  set(VORM_MODULE_STAYS_LOADED "")
endif()

# vorm_module(<name> [NO_UNITY] SOURCES ... [DEPS ...] [UNITY_SKIP ...])
# A shared library loaded at run time (a COM server, a domain library). The
# static libraries it links stay private to it: only its own exports are seen
# by the process, so two deliverables never share each other's copies.
# NO_UNITY and UNITY_SKIP as for vorm_test below. Its file carries the
# project's version (libX.so.VERSION, libX.so linking to it).
function(vorm_module name)
  cmake_parse_arguments(ARG "NO_UNITY" "OUTPUT_NAME" "SOURCES;DEPS;UNITY_SKIP" ${ARGN})
  add_library(${name} SHARED ${ARG_SOURCES})
  _vorm_unity(${name} "${ARG_NO_UNITY}" ${VORM_LIBRARY_UNITY_BATCH_SIZE} "${ARG_UNITY_SKIP}")
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${VORM_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  target_link_options(${name} PRIVATE -Wl,--exclude-libs,ALL ${VORM_NO_UNDEFINED} ${VORM_MODULE_STAYS_LOADED})
  if(ARG_OUTPUT_NAME)
    set_target_properties(${name} PROPERTIES OUTPUT_NAME ${ARG_OUTPUT_NAME})
  endif()
  set_target_properties(${name} PROPERTIES VERSION ${PROJECT_VERSION})
endfunction()

# The flags of test code, shared by the test programs and the test libraries
# they link, so a library's objects are built as the programs' own would be.
function(_vorm_test_flags name)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE ${VORM_WARNINGS})
  if(VORM_SANITIZE)
    # Test sources are heavy on macros and light on work: optimising them
    # costs more build time than it saves at run time.
    target_compile_options(${name} PRIVATE -O0)
  endif()
endfunction()

# vorm_test_library(<name> [OBJECT] SOURCES ... [DEPS ...])
# Test code that several test programs share (fixtures, test domains, the
# word processor's entry point): compiled once, with the test programs'
# flags, and linked by each program that names it in DEPS. A static library
# gives a program only the objects it uses; an OBJECT library puts all of
# its objects into every program, for code that nothing in the program calls
# (an entry point found at run time). A test program that still lists one of
# these sources links the library instead of compiling the source again.
function(vorm_test_library name)
  if(NOT VORM_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "OBJECT" "" "SOURCES;DEPS" ${ARGN})
  if(ARG_OBJECT)
    add_library(${name} OBJECT ${ARG_SOURCES})
  else()
    add_library(${name} STATIC ${ARG_SOURCES})
  endif()
  _vorm_test_flags(${name})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} vorm_testsupport GTest::gtest GTest::gmock)
  foreach(source ${ARG_SOURCES})
    get_filename_component(source ${source} ABSOLUTE)
    set_property(GLOBAL PROPERTY VORM_TEST_LIBRARY_OF:${source} ${name})
  endforeach()
endfunction()

# vorm_test(<name> [NO_UNITY] SOURCES ... [DEPS ...] [UNITY_SKIP ...])
# One GoogleTest program per subsystem or layer. Its main gives each test
# process a registry folder and a user-data folder of its own and a scripted
# dialog driver, so no test ever touches the user's settings or waits on a dialog.
# Code shared with other test programs belongs in a vorm_test_library; a test
# that runs the word processor in its process links vorm_word_dispatch (the
# entry point the add-in looks up), vorm_word_host and vorm_word_testsupport.
# Sources that do not compile or behave differently when merged (helpers of
# the same name in anonymous namespaces, local macros, using-directives) are
# listed in UNITY_SKIP (they are also in SOURCES) and compile on their own;
# NO_UNITY keeps the whole program out of the unity build.
function(vorm_test name)
  if(NOT VORM_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "NO_UNITY" "" "SOURCES;DEPS;UNITY_SKIP" ${ARGN})
  set(sources "")
  set(shared "")
  foreach(source ${ARG_SOURCES})
    get_filename_component(path ${source} ABSOLUTE)
    get_property(library GLOBAL PROPERTY VORM_TEST_LIBRARY_OF:${path})
    if(library)
      list(APPEND shared ${library})
    else()
      list(APPEND sources ${source})
    endif()
  endforeach()
  list(REMOVE_DUPLICATES shared)
  if(shared AND ARG_DEPS)
    # An OBJECT library linked twice would bring its objects twice.
    list(REMOVE_ITEM shared ${ARG_DEPS})
  endif()
  add_executable(${name} ${sources})
  _vorm_test_flags(${name})
  target_link_libraries(${name} PRIVATE ${shared} ${ARG_DEPS} vorm_testsupport GTest::gtest GTest::gmock)
  # Every test is a process of its own, and a position-independent program
  # relocates its whole data (with the sanitizers' descriptors of every
  # global) at each start; a program at a fixed address starts about a
  # quarter faster.
  target_link_options(${name} PRIVATE -no-pie)
  _vorm_unity(${name} "${ARG_NO_UNITY}" ${VORM_UNITY_BATCH_SIZE} "${ARG_UNITY_SKIP}")
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 300)
endfunction()

# vorm_fuzzer(<name> SOURCES ... [DEPS ...] [REPLAY <file or folder>...])
# A fuzzing harness (LLVMFuzzerTestOneInput) with its seed corpus in
# fuzz/corpus/<name>. The fuzzing build (VORM_FUZZ) links it with libFuzzer
# as fuzz_<name>; the test build links it with a main that replays the seed
# corpus and the REPLAY inputs once, as the ctest test fuzz_<name>, so every
# input that ever broke a reader stays a regression test without clang.
function(vorm_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;REPLAY" ${ARGN})
  if(VORM_FUZZ)
    add_executable(fuzz_${name} ${ARG_SOURCES})
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    add_dependencies(fuzzers fuzz_${name})
  elseif(VORM_TESTS)
    add_executable(fuzz_${name} ${ARG_SOURCES})
    target_link_libraries(fuzz_${name} PRIVATE vorm_fuzzreplay)
    add_test(NAME fuzz_${name} COMMAND fuzz_${name} ${PROJECT_SOURCE_DIR}/fuzz/corpus/${name} ${ARG_REPLAY})
    set_tests_properties(fuzz_${name} PROPERTIES TIMEOUT 300)
  else()
    return()
  endif()
  target_include_directories(fuzz_${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(fuzz_${name} PRIVATE ${VORM_WARNINGS})
  target_link_libraries(fuzz_${name} PRIVATE ${ARG_DEPS} vorm_fuzzsupport)
endfunction()

# The layering check: every "#include" of the tree must name a file of the
# including target or of a target it declares as a dependency (directly, or
# through what those declare public), and neither an include nor a declared
# dependency may point up the layers' order (README's diagram). The targets,
# the folders declaring them, their sources and their declared dependencies
# are taken from CMake here, once every folder has
# added its targets, and written to layering/targets.txt in the build
# folder; scripts/layering.py reads them with the tree's includes and says
# which include crosses a layer it may not (the rule of ownership is
# written there). A ctest test, run by `make test`.
function(vorm_layering_check)
  if(NOT VORM_TESTS)
    return()
  endif()
  find_package(Python3 REQUIRED COMPONENTS Interpreter)
  _vorm_targets_below(${PROJECT_SOURCE_DIR} targets)
  set(lines "")
  foreach(target ${targets})
    # It compiles another target's sources with that target's flags.
    if(target STREQUAL "vorm_alone_check")
      continue()
    endif()
    get_target_property(type ${target} TYPE)
    get_target_property(folder ${target} SOURCE_DIR)
    string(APPEND lines "target\t${target}\t${type}\t${folder}\n")
    get_target_property(sources ${target} SOURCES)
    foreach(source ${sources})
      if(source AND NOT source MATCHES "^\\$<")
        get_filename_component(source ${source} ABSOLUTE BASE_DIR ${folder})
        string(APPEND lines "source\t${source}\n")
      endif()
    endforeach()
    foreach(kind LINK_LIBRARIES INTERFACE_LINK_LIBRARIES MANUALLY_ADDED_DEPENDENCIES)
      get_target_property(deps ${target} ${kind})
      foreach(dep ${deps})
        if(dep)
          string(APPEND lines "${kind}\t${dep}\n")
        endif()
      endforeach()
    endforeach()
  endforeach()
  file(WRITE ${CMAKE_BINARY_DIR}/layering/targets.txt "${lines}")
  add_test(NAME layering
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/layering.py
            ${CMAKE_BINARY_DIR}/layering/targets.txt ${PROJECT_SOURCE_DIR})
  set_tests_properties(layering PROPERTIES TIMEOUT 120)
  # The check itself, on a small tree of its own: it fails on an upward
  # include and on an upward declared dependency.
  add_test(NAME layering_check COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/tests/layering_test.py)
  set_tests_properties(layering_check PROPERTIES TIMEOUT 120)
endfunction()
