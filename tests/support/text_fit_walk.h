// The text-fit check over every screen and theme of a window of one size: as the
// window opens, in the theme it was built with, then after each theme switch.
#pragma once

#include <QStringList>
#include <QTest>

#include "gui/kit/styles.h"
#include "support/screen_walk.h"
#include "support/text_fit.h"

namespace kestrova::test {

inline void check_every_screen_in_every_theme(QSize size) {
    ScreenWalk walk(size);
    QVERIFY(walk.exposed);
    QStringList cuts;
    const QStringList themes = QStringList{QString()} + THEMES.keys();
    for (const QString& theme : themes) {
        if (!theme.isEmpty()) walk.window->apply_theme(theme);
        walk.each_screen([&](ScreenIndex index, QWidget*) {
            for (const QString& cut : cut_texts(walk.window.get())) {
                cuts << QStringLiteral("%1, %2: %3")
                            .arg(theme.isEmpty() ? QStringLiteral("at start") : theme,
                                 screen_name(index), cut);
            }
        });
    }
    cuts.removeDuplicates();
    for (const QString& cut : cuts) qWarning("%s", qPrintable(cut));
    QVERIFY2(cuts.isEmpty(), qPrintable(QStringLiteral("%1 cut texts").arg(cuts.size())));
}

}  // namespace kestrova::test
