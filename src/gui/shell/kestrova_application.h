// The Qt application object. A failure that escapes an event handler ends the
// event loop with code 1 after the crash report, instead of tearing through Qt.
#pragma once

#include <QApplication>

namespace kestrova {

class KestrovaApplication : public QApplication {
    Q_OBJECT

public:
    KestrovaApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace kestrova
