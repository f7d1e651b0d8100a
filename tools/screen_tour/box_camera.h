// Pictures the modal boxes the tour raises: each box is shown as the window would
// show it, saved beside the screens as <screen>_<state>_box.png, and answered as a
// person who agrees would answer it. Afterwards the same boxes can be taken again
// in the other themes.
#pragma once

#include <QDir>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

#include "gui/dialogs/message_box.h"
#include "gui/shell/main_window.h"

namespace kestrova::tour {

class BoxCamera {
public:
    BoxCamera(MainWindow& window, const QDir& output) : window_(window), output_(output) {}

    // The shot whose boxes come next ("<screen>_<state>").
    void set_shot(const QString& name) {
        shot_ = name;
        boxes_in_shot_ = 0;
    }

    // Pictures the box unless an earlier state raised the same one, then answers
    // it: Yes where offered, else OK.
    QMessageBox::StandardButton answer(const MessageBoxRequest& request);

    // Every box pictured so far again in each theme of `themes`, as
    // <screen>_<state>_<theme>_box.png; returns how many were written.
    int retake_in_themes(const QStringList& themes);

    int written() const { return written_; }
    int failed() const { return failed_; }

private:
    void picture(const MessageBoxRequest& request, const QString& name);

    MainWindow& window_;
    QDir output_;
    QString shot_;
    int boxes_in_shot_ = 0;
    int written_ = 0;
    int failed_ = 0;
    std::vector<std::pair<QString, MessageBoxRequest>> taken_;
};

}  // namespace kestrova::tour
