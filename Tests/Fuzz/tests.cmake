# Builds and runs the expression fuzzer for a bounded time; any crash or sanitizer report fails.
find_program(NOTELARK_CLANG14 clang++-14)
if(NOTELARK_CLANG14)
  add_test(NAME fuzz_expr
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/fuzz.sh ${PROJECT_SOURCE_DIR}
                   ${CMAKE_BINARY_DIR}/fuzz-expr 50)
  set_tests_properties(fuzz_expr PROPERTIES TIMEOUT 240 LABELS fuzz)
endif()
