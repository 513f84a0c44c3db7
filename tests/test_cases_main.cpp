// The main of a test executable that holds the test cases of one folder: the first argument
// names the case, the others go to it as its own arguments. Each case runs alone in its process,
// as it would in an executable of its own.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "test_cases.h"

namespace {

// A case that starts its executable again (the screenshot tests under xvfb) passes only its own
// arguments; the case it is stays in the environment.
constexpr const char* kCaseVariable = "HEK_TEST_CASE";

const hek_test_case* find_case(const char* name)
{
    if (!name)
        return nullptr;
    for (int i = 0; i < hek_test_case_count; ++i)
        if (std::strcmp(hek_test_cases[i].name, name) == 0)
            return &hek_test_cases[i];
    return nullptr;
}

}  // namespace

int main(int argc, char** argv)
{
    const hek_test_case* test = find_case(argc > 1 ? argv[1] : nullptr);
    int skip = 1;
    if (!test) {
        test = find_case(std::getenv(kCaseVariable));
        skip = 0;
    }
    if (!test) {
        std::fprintf(stderr, "usage: %s <case> [test arguments]; the cases:\n", argv[0]);
        for (int i = 0; i < hek_test_case_count; ++i)
            std::fprintf(stderr, "  %s\n", hek_test_cases[i].name);
        return 2;
    }
    setenv(kCaseVariable, test->name, 1);
    if (test->run_plain)
        return test->run_plain();
    // The program name stays first; the case's name is taken out.
    argv[skip] = argv[0];
    return test->run(argc - skip, argv + skip);
}
