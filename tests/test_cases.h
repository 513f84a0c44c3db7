#pragma once

// One test case of an executable that holds several: the main of its source, renamed when
// compiled (tests/CMakeLists.txt). A source whose main takes no arguments has run_plain.
struct hek_test_case
{
    const char* name;
    int (*run)(int argc, char** argv);
    int (*run_plain)();
};

extern const hek_test_case hek_test_cases[];
extern const int hek_test_case_count;
