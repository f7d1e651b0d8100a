// The peek of the recall phase: while the peek key is held the recall page shows the
// session's documents again, and every whole second held costs a point.
#pragma once

#include <QPointer>
#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "gui/views/study/session_document.h"

class QScrollArea;

namespace kestrova {

class StudyRecallView;

class StudyPeek {
public:
    using Clock = std::chrono::steady_clock;

    StudyPeek(StudyRecallView& recall_view, std::function<Clock::time_point()> clock);

    // `alt`, `ctrl` or `shift`; anything else means Alt. Rewrites the instructions.
    void set_binding(const QString& binding);
    const QString& binding() const { return binding_; }
    Qt::Key key() const { return key_; }

    // A new session: nothing peeked yet, no tabs, the penalty label hidden.
    void reset(const std::vector<SessionDocument>* documents, int pdf_limit_pages);
    // The tabs, once per session, so that the first peek shows at once.
    void build_tabs();
    void start();
    // Adds the peek's whole seconds to the session's total and shows it.
    void end();
    // The wheel over the recall page scrolls the current tab while peeking.
    void scroll(int angle_delta_y);
    // Closes the PDF viewers of the tabs.
    void cleanup();

    bool active() const { return active_; }
    std::int64_t seconds() const { return seconds_; }
    const std::map<std::int64_t, QPointer<QScrollArea>>& widgets() const { return widgets_; }

private:
    StudyRecallView& recall_view_;
    std::function<Clock::time_point()> clock_;
    QString binding_ = QStringLiteral("alt");
    Qt::Key key_ = Qt::Key_Alt;
    const std::vector<SessionDocument>* documents_ = nullptr;
    int pdf_limit_pages_ = 10;
    bool active_ = false;
    std::optional<Clock::time_point> start_time_;
    std::int64_t seconds_ = 0;
    std::map<std::int64_t, QPointer<QScrollArea>> widgets_;
};

}  // namespace kestrova
