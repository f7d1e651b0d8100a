// Seven bars of the last seven days with their labels underneath; the bars scale to
// the largest value.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <optional>

namespace kestrova {

class ProBarChart : public QWidget {
    Q_OBJECT
public:
    // Without a colour the bars take the active palette's accent_cyan.
    explicit ProBarChart(const std::optional<QString>& bar_color = std::nullopt,
                         QWidget* parent = nullptr);

    // Labels may be fewer than the values, or none.
    void set_values(QList<double> values, QStringList labels = {});
    void set_bar_color(const QString& color);

    const QList<double>& values() const { return values_; }
    const QStringList& labels() const { return labels_; }
    const QString& bar_color() const { return bar_color_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString bar_color_;  // a palette colour text
    QList<double> values_;
    QStringList labels_;
};

}  // namespace kestrova
