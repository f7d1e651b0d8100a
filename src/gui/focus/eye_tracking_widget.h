// A small camera view of a focus tracker with its status line: the frames the
// tracker sees and whether the user looks at the screen.
#pragma once

#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <opencv2/core.hpp>

class QFrame;
class QLabel;

namespace kestrova {

class FocusTracker;

class EyeTrackingWidget : public QWidget {
    Q_OBJECT

public:
    explicit EyeTrackingWidget(QWidget* parent = nullptr);
    ~EyeTrackingWidget() override;

    // Shows `tracker` from now on (nullptr: nothing).
    void watch(FocusTracker* tracker);
    QPixmap get_current_frame_pixmap() const;

private:
    void build_ui();
    void show_focus_state(bool focused);
    void show_frame(const cv::Mat& frame);

    QPointer<FocusTracker> tracker_;
    QFrame* camera_frame_ = nullptr;
    QLabel* video_label_ = nullptr;
    QLabel* status_dot_ = nullptr;
    QLabel* status_label_ = nullptr;
};

}  // namespace kestrova
