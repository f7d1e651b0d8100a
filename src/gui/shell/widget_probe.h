// A read-only view of the windows for journey tests: with KESTROVA_JOURNEY_PROBE
// set to a socket name, the program answers every connection on that local socket
// with one JSON snapshot of what is on the screen (each visible widget's class,
// object and accessible name, text, state and place on the screen, and the rows
// of item views). It never acts on a widget: a journey clicks and types through
// the X server like a person. Without the variable nothing listens.
#pragma once

#include <QObject>
#include <nlohmann/json_fwd.hpp>

class QLocalServer;

namespace kestrova {

class WidgetProbe : public QObject {
    Q_OBJECT

public:
    // Starts listening when the variable names a socket; the probe lives with `parent`.
    static void start_if_asked(QObject* parent);

    // The snapshot a connection receives.
    static nlohmann::json snapshot();

private:
    WidgetProbe(QLocalServer* server, QObject* parent);
    void answer();

    QLocalServer* server_;
};

}  // namespace kestrova
