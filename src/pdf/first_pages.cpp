/*
 * Reads a PDF's page count and the text of its first pages, and turns that result, or the failure
 * that ended it, into compact JSON and back so that another process can answer with it;
 * decode_first_pages throws a failure again as its own kind.
 */
#include "pdf/first_pages.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

#include "core/error.h"
#include "pdf/document.h"

namespace kestrova::pdf {

namespace {

// Keys and error kinds shared by the encoders and decode_first_pages, so both sides must use the
// same strings.
const QString PAGE_COUNT = QStringLiteral("page_count");
const QString TEXTS = QStringLiteral("texts");
const QString ERROR_KIND = QStringLiteral("error_kind");
const QString ERROR_TEXT = QStringLiteral("error");
const QString PASSWORD = QStringLiteral("password");
const QString TOO_LARGE = QStringLiteral("too_large");
const QString OTHER = QStringLiteral("other");

}  // namespace

FirstPages read_first_pages(const QByteArray& bytes, int pages, const std::atomic<bool>* stop) {
    Document document(bytes);
    if (stop) document.watch_stop_flag(*stop);
    FirstPages first;
    first.page_count = document.page_count();
    // page_count has already thrown past MAX_PAGES; with pages 3 and a two-page document only
    // pages 0 and 1 are read, and pages of zero or less read none.
    for (int index = 0; index < std::min(pages, first.page_count); ++index) {
        first.texts.push_back(document.page_text(index));
    }
    return first;
}

QByteArray encode_first_pages(const FirstPages& pages) {
    QJsonArray texts;
    for (const std::string& text : pages.texts) texts.append(QString::fromStdString(text));
    return QJsonDocument(QJsonObject{{PAGE_COUNT, pages.page_count}, {TEXTS, texts}})
        .toJson(QJsonDocument::Compact);
}

QByteArray encode_failure(const std::exception& error) {
    QString kind = OTHER;
    // Any other exception, Stopped included, keeps the kind other and comes back from decoding as
    // a plain Error.
    if (dynamic_cast<const PasswordRequired*>(&error)) kind = PASSWORD;
    if (dynamic_cast<const PageTooLarge*>(&error)) kind = TOO_LARGE;
    return QJsonDocument(
               QJsonObject{{ERROR_KIND, kind}, {ERROR_TEXT, QString::fromUtf8(error.what())}})
        .toJson(QJsonDocument::Compact);
}

FirstPages decode_first_pages(const QByteArray& answer) {
    // Bytes that are not a JSON object give an empty object, which has neither an error kind nor
    // the page fields and so ends in the no-readable-answer error below.
    const QJsonObject object = QJsonDocument::fromJson(answer).object();
    if (object.contains(ERROR_KIND)) {
        const std::string text = object.value(ERROR_TEXT).toString().toStdString();
        const QString kind = object.value(ERROR_KIND).toString();
        if (kind == PASSWORD) throw PasswordRequired(text);
        if (kind == TOO_LARGE) throw PageTooLarge(text);
        throw Error(text);
    }
    if (!object.value(PAGE_COUNT).isDouble() || !object.value(TEXTS).isArray()) {
        throw Error("The PDF reader gave no readable answer");
    }
    FirstPages pages;
    pages.page_count = object.value(PAGE_COUNT).toInt();
    for (const QJsonValue& text : object.value(TEXTS).toArray()) {
        pages.texts.push_back(text.toString().toStdString());
    }
    return pages;
}

}  // namespace kestrova::pdf
