// Starting the program afresh after a change that only a new start applies fully
// (theme, language).
#pragma once

#include <functional>

namespace kestrova {

class AppRestart {
public:
    // Quits the application; once its windows have closed, a new instance of the
    // program is started as a separate process.
    static void restart();

    // Tests: while set, restart() calls the handler instead and nothing quits or
    // starts. nullptr restores the real restart.
    static void set_handler(std::function<void()> handler);
};

}  // namespace kestrova
