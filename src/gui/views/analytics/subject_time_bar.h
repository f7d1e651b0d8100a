// The share of study time per subject as one horizontal bar of coloured segments.
#pragma once

#include <QString>
#include <QWidget>
#include <vector>

namespace kestrova {

struct SubjectSegment {
    double percentage = 0;  // 0-100 of the bar's width
    QString color;          // a palette colour text
};

class SubjectTimeBar : public QWidget {
    Q_OBJECT
public:
    explicit SubjectTimeBar(QWidget* parent = nullptr);

    void set_data(std::vector<SubjectSegment> segments);
    const std::vector<SubjectSegment>& segments() const { return segments_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<SubjectSegment> segments_;
};

}  // namespace kestrova
