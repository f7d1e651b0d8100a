// The hover depth that cards, panels and dialogs share: a resting "surface" shadow,
// a lift to the "floating" shadow and the landing back, all from the active
// palette's depth record. A widget class inherits it next to its Qt base and hands
// itself over:
//   class Tile : public QFrame, public DepthWidgetMixin {
//       Tile() : DepthWidgetMixin(this) { apply_depth(); }
//       void enterEvent(QEnterEvent*) override { lift(); }
//       void leaveEvent(QEvent*) override { land(); }
//   };
#pragma once

#include <QString>

class QWidget;

namespace kestrova {

class DepthWidgetMixin {
public:
    // The palette's shadow of `level` on the widget itself; nothing when the palette
    // has no such level.
    void apply_depth(const QString& level = QStringLiteral("surface"));

    // Animates the shadow up to the "floating" level, when the palette has one.
    void lift();

    // Puts the resting "surface" shadow back at once, when the palette has one; this
    // also ends a lift that is still running.
    void land();

protected:
    explicit DepthWidgetMixin(QWidget* self) : self_(self) {}
    ~DepthWidgetMixin() = default;

private:
    QWidget* self_;
};

}  // namespace kestrova
