/*
 * Writes a down-pointing triangle SVG of the given colour into a temporary folder kept for the run
 * and returns its path, or an empty string on failure.
 */
#include "gui/kit/arrow_image.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace kestrova {

QString down_arrow_image(const QColor& colour) {
    static QTemporaryDir folder;
    if (!folder.isValid()) return QString();
    const QString name =
        QStringLiteral("arrow_down_%1.svg").arg(colour.name(QColor::HexArgb).mid(1));
    const QString path = folder.filePath(name);
    if (QFileInfo::exists(path)) return path;
    // Alpha goes to fill-opacity: 128 gives 0.502.
    const QByteArray svg =
        QStringLiteral(
            "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"5\" "
            "viewBox=\"0 0 10 5\"><path d=\"M0 0 L10 0 L5 5 Z\" fill=\"%1\" "
            "fill-opacity=\"%2\"/></svg>")
            .arg(colour.name(QColor::HexRgb))
            .arg(colour.alphaF(), 0, 'f', 3)
            .toUtf8();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(svg) != svg.size()) return QString();
    return path;
}

}  // namespace kestrova
