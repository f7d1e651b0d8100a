// A heading that keeps its whole text in view: at its full size when the window
// is wide enough, smaller (down to a floor) when it is not, instead of being cut.
#pragma once

#include <QLabel>

namespace kestrova {

class FittingHeading : public QLabel {
    Q_OBJECT

public:
    explicit FittingHeading(const QString& text, QWidget* parent = nullptr);

    // The style sheet without a font size; the heading adds the size that fits,
    // from `largest_px` down to `smallest_px`.
    void set_heading_style(const QString& sheet, int largest_px, int smallest_px);
    int current_pixel_size() const { return current_px_; }

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void fit();

    QString sheet_;
    int largest_px_ = 32;
    int smallest_px_ = 16;
    int current_px_ = 0;
};

}  // namespace kestrova
