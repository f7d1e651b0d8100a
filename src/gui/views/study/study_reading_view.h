// Study Mode's reading page: the session's documents in a scroll area under an
// information bar (name, progress), with a zoom bar for PDFs. It holds no session
// logic; the coordinator writes its labels, fills its content and zooms on request.
#pragma once

#include <QWidget>

#include "gui/kit/depth_widget_mixin.h"
#include "gui/kit/themed.h"

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace kestrova {

class StudyReadingView : public QWidget, public DepthWidgetMixin, public Themed {
    Q_OBJECT
public:
    explicit StudyReadingView(QWidget* parent = nullptr);

    // Replaces whatever the content area holds (deleted later by the event loop)
    // by `widget`.
    void set_doc_content(QWidget* widget);

    QLabel* doc_name_label() const { return doc_name_label_; }
    QProgressBar* study_progress_bar() const { return study_progress_bar_; }
    QFrame* pdf_zoom_frame() const { return pdf_zoom_frame_; }
    QLabel* pdf_zoom_label() const { return pdf_zoom_label_; }
    QScrollArea* scroll_area() const { return scroll_area_; }
    QWidget* content_widget() const { return content_widget_; }
    QPushButton* zoom_in_button() const { return zoom_in_btn_; }
    QPushButton* zoom_out_button() const { return zoom_out_btn_; }

    void update_theme() override;

Q_SIGNALS:
    void zoom_in_clicked();
    void zoom_out_clicked();

protected:
    // Ctrl with the wheel over the document zooms instead of scrolling.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* build_info_bar();
    QFrame* build_zoom_bar();

    QFrame* doc_frame_ = nullptr;
    QLabel* doc_name_label_ = nullptr;
    QProgressBar* study_progress_bar_ = nullptr;
    QLabel* page_counter_label_ = nullptr;
    QScrollArea* scroll_area_ = nullptr;
    QWidget* content_widget_ = nullptr;
    QVBoxLayout* content_layout_ = nullptr;
    QFrame* pdf_zoom_frame_ = nullptr;
    QLabel* zoom_caption_ = nullptr;
    QPushButton* zoom_out_btn_ = nullptr;
    QLabel* pdf_zoom_label_ = nullptr;
    QPushButton* zoom_in_btn_ = nullptr;
    QLabel* page_info_label_ = nullptr;
};

}  // namespace kestrova
