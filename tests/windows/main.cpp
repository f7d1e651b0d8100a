// The Windows test program. Without arguments it runs the console cases; with
// --window-cases the cases that need a desktop; --case NAME runs one case of the
// group. "child MODE ..." is how the cases start copies of this program.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "children.h"
#include "harness.h"

int wmain(int argc, wchar_t** argv) {
    using namespace kestrova::wintest;
    std::vector<std::wstring> arguments(argv + 1, argv + argc);
    if (!arguments.empty() && arguments[0] == L"child") {
        return run_child(std::vector<std::wstring>(arguments.begin() + 1, arguments.end()));
    }
    // The cases read what the code prints; a run that silences console lines
    // (inherited from the shell through Wine) would hide them.
    _wputenv_s(L"KESTROVA_QUIET", L"");
    Group group = Group::console;
    std::string only;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == L"--window-cases") {
            group = Group::window;
        } else if (arguments[i] == L"--case" && i + 1 < arguments.size()) {
            only = utf8(arguments[++i]);
        } else {
            std::printf("usage: kestrova_windows_tests [--window-cases] [--case NAME]\n");
            return 2;
        }
    }
    return run_group(group, only) == 0 ? 0 : 1;
}
