#include "screen_tour/box_camera.h"

#include <QPixmap>
#include <algorithm>
#include <iostream>

#include "gui/kit/styles.h"
#include "screen_tour/tour.h"

namespace kestrova::tour {

namespace {

// Long enough for the box to be laid out and drawn on a real display.
constexpr int BOX_SETTLE_MS = 150;

// "Pinky Pie" as "pinky_pie", for file names.
QString file_part(const QString& theme) {
    return theme.toLower().replace(QLatin1Char(' '), QLatin1Char('_'));
}

}  // namespace

QMessageBox::StandardButton BoxCamera::answer(const MessageBoxRequest& request) {
    std::cout << "[screen_tour] box \"" << request.title.toStdString()
              << "\": " << request.text.simplified().toStdString() << std::endl;
    // A box already pictured in an earlier state (the same title and text) is only
    // answered.
    const bool seen = std::any_of(taken_.begin(), taken_.end(), [&request](const auto& taken) {
        return taken.second.title == request.title && taken.second.text == request.text;
    });
    if (!shot_.isEmpty() && !seen) {
        ++boxes_in_shot_;
        // A second box of one state is numbered: <state>_box2.
        const QString name = shot_ + QStringLiteral("_box") +
                             (boxes_in_shot_ > 1 ? QString::number(boxes_in_shot_) : QString());
        picture(request, name);
        taken_.emplace_back(name, request);
    }
    return request.buttons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
}

int BoxCamera::retake_in_themes(const QStringList& themes) {
    const int before = written_;
    for (const QString& theme : themes) {
        window_.apply_theme(theme);
        Tour::settle(BOX_SETTLE_MS);
        for (const auto& [name, request] : taken_) {
            // "<screen>_<state>_box" becomes "<screen>_<state>_<theme>_box".
            QString themed = name;
            const qsizetype box_at = themed.lastIndexOf(QStringLiteral("_box"));
            themed.insert(box_at, QLatin1Char('_') + file_part(theme));
            picture(request, themed);
        }
    }
    return written_ - before;
}

void BoxCamera::picture(const MessageBoxRequest& request, const QString& name) {
    // Parented to the window as the screens' boxes are: the window's sheet and the
    // application palette of the theme reach it.
    QMessageBox box(request.icon, request.title, request.text, request.buttons, &window_);
    box.show();
    Tour::settle(BOX_SETTLE_MS);
    const QString path = output_.filePath(name + QStringLiteral(".png"));
    if (box.grab().save(path)) {
        std::cout << path.toStdString() << std::endl;
        ++written_;
    } else {
        std::cerr << "screen_tour: cannot write " << path.toStdString() << std::endl;
        ++failed_;
    }
    box.hide();
}

}  // namespace kestrova::tour
