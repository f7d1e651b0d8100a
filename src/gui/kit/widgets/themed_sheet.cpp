/*
 * Replaces palette tokens in style-sheet text and turns palette entries into translucent rgba()
 * colours. themed_sheet copies the text between "@name" matches and writes each token's value in
 * its place.
 */
#include "gui/kit/widgets/themed_sheet.h"

#include <QColor>
#include <QRegularExpression>

#include "gui/kit/styles.h"

namespace kestrova {

QString themed_sheet(const QString& sheet, const QHash<QString, QString>& extra) {
    static const QRegularExpression token(QStringLiteral("@([a-z0-9_]+)"));
    QString result;
    qsizetype copied = 0;
    for (auto it = token.globalMatch(sheet); it.hasNext();) {
        const auto match = it.next();
        const QString key = match.captured(1);
        result += sheet.mid(copied, match.capturedStart() - copied);
        // A key in `extra` wins over the palette entry of the same name. For example, "a @x b"
        // becomes "a " + value + " b".
        result += extra.contains(key) ? extra.value(key) : COLORS[key];
        copied = match.capturedEnd();
    }
    result += sheet.mid(copied);
    return result;
}

// The result keeps the entry's own alpha scaled by `alpha`, with two decimals: an opaque colour at
// 0.5 gives "0.50".
QString translucent(const QString& key, double alpha) {
    const QColor color = palette_color(COLORS[key]);
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alphaF() * alpha, 0, 'f', 2);
}

}  // namespace kestrova
