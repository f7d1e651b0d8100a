// The peek of the recall phase on the recall page: while the peek key is held the page
// shows the session's documents again. The session counts the seconds held.
#pragma once

#include <QPointer>
#include <QString>
#include <cstdint>
#include <map>
#include <vector>

#include "gui/study_session/session_document.h"

class QScrollArea;

namespace kestrova {

class StudyRecallView;

class StudyPeek {
public:
    explicit StudyPeek(StudyRecallView& recall_view);

    // `alt`, `ctrl` or `shift`; anything else means Alt. Rewrites the instructions.
    void set_binding(const QString& binding);
    const QString& binding() const { return binding_; }
    Qt::Key key() const { return key_; }

    // A new session: no tabs, the penalty label hidden.
    void reset(const std::vector<SessionDocument>* documents, int pdf_limit_pages);
    // The tabs, once per session, so that the first peek shows at once.
    void build_tabs();
    void start();
    // Back to the editor, showing the session's seconds of peeking so far.
    void end(std::int64_t total_seconds);
    // The wheel over the recall page scrolls the current tab while peeking.
    void scroll(int angle_delta_y);
    // Closes the PDF viewers of the tabs.
    void cleanup();

    bool active() const { return active_; }
    const std::map<std::int64_t, QPointer<QScrollArea>>& widgets() const { return widgets_; }

private:
    StudyRecallView& recall_view_;
    QString binding_ = QStringLiteral("alt");
    Qt::Key key_ = Qt::Key_Alt;
    const std::vector<SessionDocument>* documents_ = nullptr;
    int pdf_limit_pages_ = 10;
    bool active_ = false;
    std::map<std::int64_t, QPointer<QScrollArea>> widgets_;
};

}  // namespace kestrova
